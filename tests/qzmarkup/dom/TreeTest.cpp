/*
 * Checks the life, structure, names, lookup and text of DOM trees. Most tests parse a small
 * document, edit it through raw node pointers or Refs, and compare written XML, list contents or
 * counts of live nodes. A Ref to a node keeps the whole tree above it alive, while a raw pointer
 * holds nothing, so the order in which Refs are taken and dropped matters in the lifetime tests.
 * Several of these drop the last Ref on a second thread, and join it before the locals it uses go
 * out of scope.
 */
#include <functional>
#include <memory>
#include <thread>

#include "Documents.h"
#include "Platform/rtl/Rtti.h"

namespace qz::test {
namespace {

// An element that counts its live instances, so that a test can see when a destructor has run.
// Tests compare the count with absolute numbers, so each one must end with no instance left. The
// count is a plain int: watched nodes must not be made or freed on two threads at once.
struct TWatched : TQzDOMElement {
  static inline int Alive = 0;
  TWatched() : TQzDOMElement("w") { ++Alive; }
  ~TWatched() override { --Alive; }
  QZ_CLASS(TWatched) { t.Name("Test.TWatched"); }
};

TEST(DOMLifetime, AHeldNodeKeepsItsAncestors) {
  auto document = TQzDOMDocument::CreateFromXML("<r><a><b id='5'/></a></r>");
  // The watched node hangs beside a, outside the path to the held node. Its count thus tells
  // whether the whole tree is alive, not just the ancestors of b.
  document->GetRootNode()->AddChild(TypeOf<TWatched>());
  Ref<IQzDOMElement> deep = document->GetRootNode()->FirstElement()->FirstElement();
  document.reset();
  // The key attribute is found whatever its case, and the path spells it as the caller did.
  EXPECT_EQ(deep->NodePath(false, "ID"), "/r/a/b[@ID=\"5\"]");
  EXPECT_EQ(deep->FirstAttribute()->NodePath(), "/r/a/b/@id");

  Ref<IQzDOMAttrList> list = deep->GetAttributes();
  deep.reset();
  // The attribute list alone now holds b, and through b the tree.
  EXPECT_EQ(TWatched::Alive, 1);
  list.reset();
  EXPECT_EQ(TWatched::Alive, 0);
}

TEST(DOMLifetime, RemovalFreesWhatNobodyHolds) {
  const auto root = Root("<r/>");
  root->AddChild(TypeOf<TWatched>());
  Ref<TQzDOMNode> held = root->AddChild(TypeOf<TWatched>());
  auto selection = root->CreateElementList("w", true);
  // This third node comes after the selection was made and has no Ref. Clear therefore frees it
  // alone: the selection holds the first two, and held also holds the second.
  root->AddChild(TypeOf<TWatched>());

  root->Clear();
  EXPECT_EQ(TWatched::Alive, 2);
  EXPECT_EQ(Names(selection), "w w");
  selection.reset();
  EXPECT_EQ(TWatched::Alive, 1);
  // A node that outlives its removal has no parent and no document, rather than pointers to what
  // it was removed from.
  EXPECT_EQ(held->ParentNode(), nullptr);
  EXPECT_EQ(held->GetDocument(), nullptr);
  held.reset();
  EXPECT_EQ(TWatched::Alive, 0);
}

// Every kind of node takes children, as an element does, though only elements and documents are written with theirs.
TEST(DOMLifetime, ANodeOfAnyKindHoldsChildren) {
  const auto root = Root("<r a='1'>t<!--c--><?p d?><![CDATA[x]]></r>");
  // Raw pointers are enough here, since root and free own the holders. The children of root
  // include its attribute.
  std::vector<TQzDOMNode*> holders;
  for (TQzDOMNode* child : root->EachChild()) holders.push_back(child);
  const auto free = MakeRef<TQzDOMNode>();
  holders.push_back(free.get());

  int kept = 0;
  for (TQzDOMNode* holder : holders) {
    SCOPED_TRACE(holder->GetNodeName());
    Ref<TQzDOMNode> held = holder->AddChild(TypeOf<TWatched>());
    // This second node goes in front of the held one and has no Ref, so removing the first child
    // below frees it at once. Clear then only detaches the held node, which goes with its Ref.
    holder->AddChild(TypeOf<TWatched>(), held.get(), rdpBefore);
    holder->AddChild(TypeOf<TQzDOMText>());
    EXPECT_EQ(Names(*holder->GetChildNodes()), "w w #text");
    EXPECT_EQ(holder->LastChild()->PreviousSibling(), held.get());
    EXPECT_EQ(holder->FirstChild()->NextSibling(), held.get());
    // The clone and its two watched nodes die with this statement, so the count below does not
    // include them.
    EXPECT_EQ(holder->CloneNode(true)->NodeCount(), 3);
    holder->RemoveChild(holder->FirstChild());
    EXPECT_EQ(TWatched::Alive, kept + 1);
    holder->Clear();
    EXPECT_FALSE(holder->HasChilds());
    EXPECT_EQ(held->ParentNode(), nullptr);
    held.reset();
    // One watched node stays in each holder, so kept grows by one with each round and shows that
    // no later holder disturbs an earlier one.
    holder->AddChild(TypeOf<TWatched>());
    EXPECT_EQ(TWatched::Alive, ++kept);
  }
  root->Clear();
  // The children of root went with the watched node in each of them. The one left belongs to the
  // free node, which goes at the end of the test.
  EXPECT_EQ(TWatched::Alive, 1);
}

// The sanitizers watch these: the held node is all that keeps the edited tree alive.
TEST(DOMLifetime, ATreeMayLoseItsLastHolderInMidEdit) {
  for (const auto edit : std::initializer_list<void (*)(TQzDOMElement*)>{
           [](auto* a) { a->ParentNode()->RemoveChild(a); },
           [](auto* a) { a->ParentNode()->Clear(); },
           [](auto* a) { a->ParentNode()->SetInnerXML("<c/>"); },
           [](auto* a) { a->ParentElement()->GetElements()->Clear(); },
           [](auto* a) { a->GetDocument()->LoadFromXML("<c/>"); },
           [](auto* a) { a->NextElement()->AppendChild(a); },
       }) {
    // Root's reference ends here, so a is the only holder. Once an edit takes a out of r, nothing
    // holds r any more, and r may go while one of its own methods is still running.
    const Ref<TQzDOMElement> a = Root("<r><a/><b/></r>")->FirstElement();
    edit(a.get());
    EXPECT_EQ(a->GetXML(), "<a />");
  }

  Ref<TQzDOMElement> survivor;
  {
    TQzDOMDocument onStack;
    survivor = onStack.CreateRootNode("r")->AddElement("a");
  }
  // The path has no leading slash, since the document on the stack is gone and r is now the top.
  EXPECT_EQ(survivor->NodePath(), "r/a");
}

// Most of a loaded tree is freed without destructors; what is held, and what owns memory of its own, must not be. What
// is held lives on, on any thread. The sanitizers watch this too.
TEST(DOMLifetime, ALoadedTreeFreesWhatOwnsMemoryAndKeepsWhatIsHeld) {
  Ref<TQzDOMNode> text, attribute;
  Ref<TQzDOMElement> c;
  {
    // Names and values here are longer than a short string, so a node that takes over or loses
    // their memory wrongly shows up under the sanitizers.
    const auto root = Root(R"(<r a="a value longer than a short string"><b>a text longer than a short string</b>)"
                           R"(<c><d/>t<!--x--></c><e/><?p data?></r>)");
    text = root->FirstElement()->FirstChild();
    attribute = root->FirstAttribute();
    c = root->FindElement("c");
    // These edits give nodes memory of their own: a new value in c, a list of children for its d,
    // and a long name for e. The first two must survive with c, and the last must be freed with
    // the tree.
    c->FirstChild()->NextSibling()->SetNodeValue("a value of its own that does not fit in place");
    c->FirstElement()->GetChildNodes();
    c->NextElement()->SetQualifiedName("a-name-of-its-own-that-does-not-fit-in-place");
    root->AddChild(TypeOf<TWatched>());
    for (TQzDOMNode* node : {text.get(), attribute.get(), static_cast<TQzDOMNode*>(c.get())}) {
      // The held nodes leave the tree before it goes. At the end of the block only e, the emptied
      // b and the watched node are still under the root.
      node->ParentNode()->RemoveChild(node);
    }
  }
  // The watched node was in the tree that went, so its destructor must have run although most
  // loaded nodes go without one.
  EXPECT_EQ(TWatched::Alive, 0);
  std::thread([&] {
    EXPECT_EQ(text->GetNodeValue(), "a text longer than a short string");
    EXPECT_EQ(attribute->GetNodeValue(), "a value longer than a short string");
    EXPECT_EQ(c->GetXML(), "<c><d />a value of its own that does not fit in place<!--x--></c>");
    text.reset();
    attribute.reset();
    c.reset();
  }).join();
}

// Whatever holds part of a loaded tree, a selection or a list included, holds it whole with its names and values after
// the document goes, on another thread too.
TEST(DOMLifetime, WhatHoldsPartOfALoadedTreeKeepsItUsable) {
  const std::string name(40, 'n'), value = "a value longer than a short string";
  // Each Hold takes one kind of holder from the tree and returns a function that reads through it.
  // The function owns the only Ref, so dropping the function drops the tree.
  const struct {
    std::function<std::string()> (*Hold)(TQzDOMElement& r);
    std::string Expected;
  } rows[] = {
      {[](auto& r) -> std::function<std::string()> {
         auto found = r.CreateNodeList("//b/@*");
         return [found] { return Names(found) + " " + found->Last()->GetNodeValue(); };
       },
       "x " + name + " " + value},
      {[](auto& r) -> std::function<std::string()> {
         Ref<TQzDOMNodeList> children = r.FirstElement()->FirstElement()->GetChildNodes();
         return [children] { return Names(*children) + " " + children->Last()->GetNodeValue(); };
       },
       "x " + name + " #text " + value},
      {[](auto& r) -> std::function<std::string()> {
         Ref<TQzDOMNode> text = r.FirstElement()->FirstElement()->FirstChild();
         return [text] { return text->ParentNode()->ParentNode()->GetXML(); };
       },
       Format("<a><b x=\"1\" %s=\"%s\">%s</b><%s /></a>", name, value, value, name)},
  };
  for (const auto& row : rows) {
    auto document = TQzDOMDocument::CreateFromXML(
        Format("<r><a><b x='1' %s='%s'>%s</b><%s/></a><!--c--></r>", name, value, value, name));
    // The reader must be made before the document is dropped, as its Ref is what keeps the tree
    // from then on.
    auto read = row.Hold(*document->GetRootNode());
    document.reset();
    std::thread([&] {
      EXPECT_EQ(read(), row.Expected);
      // Emptying the function destroys the Ref it captured, so the tree is freed on this thread
      // and not on the one that loaded it.
      read = nullptr;
    }).join();
  }
}

// A loaded tree that nothing pins goes back with its memory at once, without a walk. Each of these edits alone owns
// more than that memory, deep in the tree, and must have the tree walked; the sanitizers watch what they own.
TEST(DOMLifetime, AnyOneEditThatOwnsMemoryHasTheLoadedTreeWalked) {
  for (const auto edit : std::initializer_list<void (*)(TQzDOMElement&)>{
           [](auto& b) { b.SetQualifiedName("a-name-of-its-own-that-does-not-fit-in-place"); },
           [](auto& b) { b.FirstChild()->SetNodeValue("a value of its own that does not fit in place"); },
           [](auto& b) { b.FirstAttribute()->SetNodeValue("a value of its own that does not fit in place"); },
           [](auto& b) { b.GetChildNodes(); },
           [](auto& b) { b.AddChild(TypeOf<TWatched>()); },
           [](auto& b) { b.SetInnerXML("<c><?p data that is longer than a short string?></c>"); },
           [](auto& b) { b.ParentElement()->SetInnerXML("<c><?p data that is longer than a short string?></c>"); },
           [](auto& b) { b.ParentNode()->ParentNode()->SetInnerXML("<c/>"); },
           [](auto& b) { (void)Ref<TQzDOMNode>(b.FirstChild()); },
       }) {
    // Besides the nodes that get edited, the document holds a long element name and a long
    // processing instruction after the root, so that a walk meets loaded memory as well as memory
    // made by the edit.
    auto document = TQzDOMDocument::CreateFromXML(
        "<?xml version=\"1.0\"?><!--c--><r><a><b x='1'>t</b><an-element-name-longer-than-a-short-string/></a>"
        "</r><?q data that is longer than a short string?>");
    // One of the edits replaces the children of the root and so removes b itself. Nothing may use
    // b after this call.
    edit(*document->GetRootNode()->FirstElement()->FirstElement());
    document.reset();
    EXPECT_EQ(TWatched::Alive, 0);
  }
}

// What a node keeps aside goes with the node, wherever in a loaded tree it stands and however the tree goes: left
// behind, it would stay reachable, where no leak check sees it, for the next node at that address to find.
TEST(DOMLifetime, WhatALoadedNodeKeepsAsideGoesWithIt) {
  // Each edit stores a copy of the handler in a node at another place: an element, an attribute, a
  // text, a comment before the root, a node loaded later, and a node that moves to another
  // document. That other document is a temporary, and goes with b at the end of the statement.
  const std::initializer_list<void (*)(TQzDOMElement&, const TQzDOMParseError&)> edits = {
      [](auto& b, auto& watch) { b.OnParseError() = watch; },
      [](auto& b, auto& watch) { b.FirstAttribute()->OnParseWarning() = watch; },
      [](auto& b, auto& watch) { b.FirstChild()->NextSibling()->OnParseFatalError() = watch; },
      [](auto& b, auto& watch) { b.GetDocument()->FirstChild()->OnParseError() = watch; },
      [](auto& b, auto& watch) {
        b.SetInnerXML("<c>t</c>");
        b.FirstElement()->FirstChild()->OnParseError() = watch;
      },
      [](auto& b, auto& watch) {
        b.OnParseError() = watch;
        TQzDOMDocument::CreateFromXML("<o/>")->GetRootNode()->AppendChild(&b);
      },
  };
  for (const auto edit : edits) {
    auto watched = std::make_shared<int>();
    // The handler captures the shared pointer, so every stored copy of it keeps the int alive.
    // Once the local pointer is reset as well, this one expires only if no node left a copy
    // behind.
    const std::weak_ptr<int> gone = watched;
    auto document = TQzDOMDocument::CreateFromXML("<!--c--><r><a><b x='1'>t</b></a></r>");
    edit(*document->GetRootNode()->FirstElement()->FirstElement(), [watched](auto*, auto, bool&) {});
    document.reset();
    watched.reset();
    EXPECT_TRUE(gone.expired());
  }
}

// Dropping a Ref is all that another thread does here, which reading or editing the tree must not race with, short of
// moving the node or one of its ancestors.
TEST(DOMLifetime, AnotherThreadMayDropARefWhileTheTreeIsUsed) {
  // A race shows only with some timings, so the test repeats with a fresh tree each time.
  for (int round = 0; round < 100; ++round) {
    const auto root = Root("<r xmlns='u'><e><c/></e></r>");
    TQzDOMElement* const e = root->FirstElement();
    Ref<TQzDOMNode> c = e->FirstChild();
    // The node c stays a child of e, so dropping this Ref frees nothing. The main thread meanwhile
    // reads namespaces, makes a list and adds an attribute on the parent of c.
    std::thread other([&] { c.reset(); });
    EXPECT_EQ(e->GetNamespaceURI(), "u");
    e->GetChildNodes();
    e->SetPreseveSpace(true);
    EXPECT_EQ(e->GetNamespaceURI(), "u");
    // The thread uses c by reference, so it must end before c and root go out of scope.
    other.join();
  }
}

// Each thread frees, makes and reads the extras of nodes of its own tree, in every shard of the table they share.
TEST(DOMLifetime, ThreadsWithTreesOfTheirOwnShareTheTableOfExtras) {
  std::string xml = "<r>";
  for (int i = 0; i < 200; ++i) xml += "<a>t</a>";
  xml += "</r>";
  // Asking each element for its list of children makes the extras. The returned selection is all
  // that holds the tree, so resetting it frees the tree and all extras with it.
  const auto withExtras = [&] {
    auto all = Root(xml)->CreateElementList("a", true);
    for (TQzDOMElement* a : all) a->GetChildNodes();
    return all;
  };
  auto theirs = withExtras();
  // One tree is freed on this thread while the main thread builds another with as many extras. The
  // check at the end shows that the removals took none of the new entries.
  std::thread other([&] { theirs.reset(); });
  const auto ours = withExtras();
  other.join();
  for (TQzDOMElement* a : ours) EXPECT_EQ(Names(*a->GetChildNodes()), "#text");
}

// Each load into a node is a tree of its own, which goes with that node however many there are and wherever the node
// has gone since. The sanitizers watch that each goes.
TEST(DOMLifetime, ANodeLoadedIntoManyTimesFreesEachLoad) {
  const std::string name(40, 'n');
  const auto loadInto = [&](TQzDOMNode& target, int loads) {
    for (int i = 0; i < loads; ++i) {
      // The long name appears as element, text and processing instruction, so each load owns
      // memory that has to be freed.
      TMemoryStream stream(Format("<%s>%s<b/></%s><?q %s?>", name, name, name, name));
      target.LoadFromStream(stream, cpUTF8);
    }
  };
  // This element gets two loads while it stands alone and then moves into a loaded document. The
  // next load goes into a text node there. Dropping free afterwards releases nothing yet, because
  // the document owns the element by then.
  auto free = MakeRef<TQzDOMElement>("e");
  loadInto(*free, 2);
  auto document = TQzDOMDocument::CreateFromXML("<r><a>t</a></r>");
  document->GetRootNode()->FirstElement()->AppendChild(free.get());
  loadInto(*document->GetRootNode()->FirstElement()->FirstChild(), 1);
  free.reset();
  document.reset();

  auto many = MakeRef<TQzDOMElement>("e");
  loadInto(*many, 7);
  // The last child is the processing instruction of the last load, so this reaches the text in the
  // element before it. That text must keep its parent and the memory of its load after many is
  // dropped.
  Ref<TQzDOMNode> held = many->LastChild()->PreviousSibling()->FirstChild();
  many.reset();
  std::thread([&] {
    EXPECT_EQ(held->ParentNode()->GetXML(), Format("<%s>%s<b /></%s>", name, name, name));
    held.reset();
  }).join();
}

// Nodes that a load made keep that load's memory wherever they move, whichever document goes first. A document that no
// Ref frees, such as one on the stack, leaves what is held of its tree alive.
TEST(DOMLifetime, LoadedNodesOutliveTheDocumentsTheyMoveBetween) {
  const std::string value = "a value longer than a short string";
  const auto load = [&](std::string_view root) {
    return TQzDOMDocument::CreateFromXML(
        Format(R"(<%s a="%s"><e>%s</e><!--%s--><u/></%s>)", root, value, value, value, root));
  };
  // The order matters: once the first element and the attribute are gone, the first child of the
  // source is the comment. Only u stays behind, which gives the <s><u /></s> expected below.
  const auto move = [](TQzDOMElement& from, TQzDOMElement& to) {
    to.AppendChild(from.FirstElement());
    to.FindElement("u")->AppendChild(from.FirstAttribute());
    to.AppendChild(from.FirstChild());  // The comment.
  };
  const std::string moved = Format(R"(<t a="%s"><e>%s</e><!--%s--><u a="%s" /><e>%s</e><!--%s--></t>)", value, value,
                                   value, value, value, value);
  // Each tree ends up with nodes from both loads or has given some away, so the memory of a load
  // must not depend on which document goes first.
  for (const bool sourceFirst : {true, false}) {
    auto source = load("s"), target = load("t");
    move(*source->GetRootNode(), *target->GetRootNode());
    (sourceFirst ? source : target).reset();
    EXPECT_EQ((sourceFirst ? target : source)->GetRootNode()->GetXML(), sourceFirst ? moved : "<s><u /></s>");
  }

  Ref<TQzDOMNode> text, attribute;
  {
    // Both documents lose their own references at the end of this block. The two Refs reach into
    // u, which now holds an attribute made by the other load.
    auto source = load("s"), target = load("t");
    move(*source->GetRootNode(), *target->GetRootNode());
    text = target->GetRootNode()->FirstElement()->NextElement()->FirstChild();
    attribute = target->GetRootNode()->FindElement("u")->FirstAttribute();
  }
  std::thread([&] {
    EXPECT_EQ(text->GetNodeValue(), value);
    // The leading slash shows that the target document itself is still there, held through its
    // descendants.
    EXPECT_EQ(attribute->NodePath(), "/t/u/@a");
    EXPECT_EQ(text->ParentNode()->ParentNode()->GetXML(), moved);
    text.reset();
    attribute.reset();
  }).join();

  {
    TQzDOMDocument onStack;
    onStack.LoadFromXML(Format("<s><e>%s</e></s>", value));
    text = onStack.GetRootNode()->FirstElement()->FirstChild();
  }
  EXPECT_EQ(text->GetNodeValue(), value);
  // Here the document was on the stack and is gone, so the path starts at the root element.
  EXPECT_EQ(text->ParentNode()->NodePath(), "s/e");
}

TEST(DOMTree, PlacesAndMovesChildren) {
  const auto root = Root("<r x='1'><a/>t<b/></r>");
  const auto other = Root("<o><s/></o>");
  TQzDOMElement* const a = root->FirstElement();
  // Reading the lists before the first edit matters: they exist from then on and have to follow
  // each change, not just be built right at the end.
  const auto lists = [&] { return Names(*root->GetChildNodes()) + " | " + Names(*root->GetElements()); };
  EXPECT_EQ(lists(), "x a #text b | a b");

  root->InsertElement("c", rdpAfter, a->NextSibling());
  // A null reference places the node first, before the attributes too, unlike insertBefore in the
  // W3C DOM, which appends.
  root->InsertBefore(MakeRef<TQzDOMElement>("d").get(), nullptr);
  // The reference is no child of root, so e goes last. Next, placing a after itself leaves it
  // where it is, and the two calls after that move nodes without removing them first. Step by step
  // the children are "d x a t c b e", then "d x s a t c b e", then "d x s t c b e a".
  root->InsertElement("e", rdpAfter, other.get());
  root->AddChild(a, a, rdpAfter);
  root->AddChild(other->FirstElement(), a, rdpBefore);
  root->AppendChild(a);
  root->InsertBefore(MakeRef<TQzDOMAttribute>("y").get(), nullptr);
  EXPECT_EQ(lists(), "y d x s #text c b e a | d s c b e a");
  // Attributes are written in their own order in the start tag, wherever they stand among the
  // other children.
  EXPECT_EQ(root->GetXML(), R"(<r y="" x="1"><d /><s />t<c /><b /><e /><a /></r>)");
  EXPECT_EQ(other->GetXML(), "<o />");
  EXPECT_EQ(a->PreviousElement()->GetLocalName(), "e");
  EXPECT_EQ(root->FirstChild()->PreviousSibling(), nullptr);
  EXPECT_EQ(root->LastAttribute()->PreviousAttribute(), root->FirstAttribute());

  // A node can take neither its ancestor nor itself as a child, since the tree would become a
  // ring. These refused calls must leave everything in place, which the count of 6 confirms.
  EXPECT_THROW(a->AppendChild(root.get()), EQzDomHierarchyRequest);
  EXPECT_THROW(a->AppendChild(a), EQzDomHierarchyRequest);
  EXPECT_THROW(root->GetDocument()->RemoveChild(a), EQzDomNotFound);
  EXPECT_THROW(other->RemoveChild(a), EAssertionFailed);
  EXPECT_EQ(root->ElementCount(), 6);
}

TEST(DOMTree, OwnListsFollowChildOrderWhateverTheReference) {
  const auto root = Root("<r x='1'><a/>t<b/><!--c--></r>");
  // Here and below, the reference is often of another kind than the new node, so it is missing
  // from the list that the new node joins. The place in that list has to come from the order of
  // all children. From "x a t b c" the calls give "x a y t b c", "x a y t z b c" and, at the end,
  // "w f x a y t z b c e".
  root->InsertText("y", rdpAfter, root->FirstElement());
  root->InsertCDATA("z", rdpBefore, root->LastElement());
  root->InsertText("w", rdpBefore, root->FirstAttribute());
  root->InsertElement("e", rdpAfter, root->LastChild());
  root->InsertElement("f", rdpBefore, root->FirstAttribute());
  // Nodes named after their kind give their value and others their name, so each node shows as one
  // letter.
  const auto values = [](const TQzDOMNodeListBase& list) {
    std::string result;
    for (const TQzDOMNode* node : list)
      result += node->GetNodeName().starts_with('#') ? node->GetNodeValue() : node->GetNodeName();
    return result;
  };
  EXPECT_EQ(values(*root->GetChildNodes()), "wfxaytzbce");
  // Comments count as character nodes, next to text and CDATA.
  EXPECT_EQ(values(*root->GetCharNodes()), "wytzc");
  EXPECT_EQ(values(*root->GetElements()), "fabe");
}

TEST(DOMTree, AttributesAmongOtherChildrenKeepTheirOwnOrderAndEnds) {
  const auto root = Root("<r a='1'><e/>t</r>");
  const auto attributes = [&] {
    std::string names;
    for (const TQzDOMAttribute* attribute : root->EachAttribute()) names += attribute->GetNodeName();
    names += " |";
    // LastAttribute raises on an element without attributes, so the backward walk needs this
    // check.
    if (root->HasAttributes()) {
      for (const TQzDOMAttribute* at = root->LastAttribute(); at; at = at->PreviousAttribute()) {
        names += " " + at->GetNodeName();
      }
    }
    return names;
  };
  // A new attribute goes behind all other children, here after the text. Walking the attributes
  // must therefore skip the elements and text between them, as the step from c to b below does.
  TQzDOMAttribute* const b = root->AddAttribute("b");
  root->InsertElement("f", rdpBefore, root->FirstElement());
  TQzDOMAttribute* const c = root->AddAttribute("c");
  root->InsertBefore(c, root->FirstElement());
  EXPECT_EQ(Names(*root->GetChildNodes()), "a c f e #text b");
  EXPECT_EQ(attributes(), "acb | b c a");
  EXPECT_EQ(c->NextAttribute(), b);
  EXPECT_EQ(c->NextSibling()->GetNodeName(), "f");
  EXPECT_EQ(b->NextAttribute(), nullptr);
  EXPECT_EQ(b->PreviousSibling()->GetNodeName(), "#text");

  // Removing the last attribute must make c the new end, for LastAttribute as well as for
  // NextAttribute.
  root->RemoveAttribute(b);
  EXPECT_EQ(attributes(), "ac | c a");
  EXPECT_EQ(c->NextAttribute(), nullptr);
  EXPECT_EQ(root->AttributeByName("a", {soCreate}), root->FirstAttribute());
  // AddAttribute does not look for an existing one, so there are two named "a" now. GetAttribute
  // reads the later, and it takes two removals to get rid of both.
  root->AddAttribute("a")->SetNodeValue("2");
  EXPECT_EQ(root->GetAttribute("a"), "2");
  root->RemoveAttribute("a");
  root->RemoveAttribute("a");
  root->RemoveAttribute(c);
  EXPECT_EQ(attributes(), " |");
  EXPECT_THROW(root->LastAttribute(), EQzDomNotFound);
  EXPECT_EQ(root->GetXML(), "<r><f /><e />t</r>");
}

TEST(DOMTree, TheRootFollowsEveryAddAndRemoval) {
  const auto document = TQzDOMDocument::CreateFromXML("<r/>");
  EXPECT_RAISES(document->CreateRootNode("s"), "EQzDomException: This DOM document already contains a rootnode!");
  // AddChild lets a second element in where CreateRootNode refuses. The root stays r although s
  // now stands before it, and passes to s only when r is removed.
  TQzDOMNode* const second = document->AddChild(MakeRef<TQzDOMElement>("s").get(), nullptr, rdpFirst);
  EXPECT_EQ(document->GetRootNode()->GetLocalName(), "r");
  document->RemoveChild(document->GetRootNode());
  EXPECT_EQ(document->GetRootNode(), second);
  document->Clear();
  EXPECT_EQ(document->CreateRootNode("u", "p:t")->GetXML(), R"(<p:t xmlns:p="u" />)");
  EXPECT_THROW(document->CloneNode(true), EQzDomNotSupported);
}

// A name from outside would otherwise make a document that no XML reader takes: `<r><a b><c= /></a b></r>`.
TEST(DOMTree, BuildsOnlyWhatCanBeReadBack) {
  // A name may hold several colons, as "a:b:c" does, but no empty part: "a::b", ":a" and "p:" are
  // refused. The whole resulting name is checked, so the prefix "1" for x is reported as "1:x". A
  // row that expects "nothing" shows what must still pass.
  for (const auto& [edit, raises] : std::initializer_list<std::pair<void (*)(TQzDOMElement&), std::string_view>>{
           {[](auto& r) { r.SelectSingleNode("a b/c=", {soCreate}); },
            "EQzDomInvalidCharacter: \"a b\" is not a valid XML name!"},
           {[](auto& r) { r.AddElement("1 bad<name"); },
            "EQzDomInvalidCharacter: \"1 bad<name\" is not a valid XML name!"},
           {[](auto& r) { r.AddElement(""); }, "EQzDomInvalidCharacter: \"\" is not a valid XML name!"},
           {[](auto& r) { r.AddElement("urn:u", "p:"); }, "EQzDomInvalidCharacter: \"p:\" is not a valid XML name!"},
           {[](auto& r) { r.InsertElement(":a", rdpFirst); },
            "EQzDomInvalidCharacter: \":a\" is not a valid XML name!"},
           {[](auto& r) { r.AddAttribute("a b"); }, "EQzDomInvalidCharacter: \"a b\" is not a valid XML name!"},
           {[](auto& r) { r.SetAttribute("x=y", "1"); }, "EQzDomInvalidCharacter: \"x=y\" is not a valid XML name!"},
           {[](auto& r) { r.ElementByName("a/", {soCreate}); },
            "EQzDomInvalidCharacter: \"a/\" is not a valid XML name!"},
           {[](auto& r) { r.FirstElement()->SetQualifiedName("a::b"); },
            "EQzDomInvalidCharacter: \"a::b\" is not a valid XML name!"},
           {[](auto& r) { r.FirstAttribute()->SetPrefix("1"); },
            "EQzDomInvalidCharacter: \"1:x\" is not a valid XML name!"},
           {[](auto& r) { r.AppendChild(MakeRef<TQzDOMElement>("<").get()); },
            "EQzDomInvalidCharacter: \"<\" is not a valid XML name!"},
           {[](auto& r) { r.GetDocument()->SetProcessingInstruction("p q", ""); },
            "EQzDomInvalidCharacter: \"p q\" is not a valid XML name!"},
           {[](auto& r) { r.AddAttribute("X"), r.AddElement("a:b:c"), r.AddElement("\xC3\xA9_-.1"); }, "nothing"},
           // So would a character that XML cannot hold, even as a reference such as "&#1;".
           {[](auto& r) { r.AddText("a\x01"); },
            "EQzDomInvalidCharacter: The character U+0001 cannot stand in an XML document!"},
           {[](auto& r) { r.SetNodeValue("\x1F"); },
            "EQzDomInvalidCharacter: The character U+001F cannot stand in an XML document!"},
           {[](auto& r) { r.SetAttribute("x", "a\vb"); },
            "EQzDomInvalidCharacter: The character U+000B cannot stand in an XML document!"},
           {[](auto& r) { r.AddCDATA("\x0C"); },
            "EQzDomInvalidCharacter: The character U+000C cannot stand in an XML document!"},
           {[](auto& r) { r.AddComment(std::string("a\0", 2)); },
            "EQzDomInvalidCharacter: The character U+0000 cannot stand in an XML document!"},
           {[](auto& r) { r.GetDocument()->SetProcessingInstruction("p", "\xEF\xBF\xBF"); },
            "EQzDomInvalidCharacter: The character U+FFFF cannot stand in an XML document!"},
           {[](auto& r) { r.SetAsVariant(Variant("\x02")); },
            "EQzDomInvalidCharacter: The character U+0002 cannot stand in an XML document!"},
           {[](auto& r) { r.AddText("\t\r\n&#1;\xF0\x9F\x98\x80\xEF\xBF\xBD"), r.SetAttribute("x", "\t"); }, "nothing"},
       }) {
    const auto root = Root("<r x='1' y='2'><a/></r>");
    const std::string before = root->GetXML();
    EXPECT_EQ(Raised([&] { edit(*root); }), raises);
    if (raises != "nothing") {
      // The document is compared with the text of its root alone. This also shows that a refused
      // processing instruction left nothing beside the root.
      EXPECT_EQ(root->GetDocument()->GetXML(), before) << raises;
    }
  }
  // Two attributes of one name are as bad, and may stand for a moment while one replaces the other. Writing them
  // raises, so does writing a comment that XML cannot hold.
  for (const auto edit : std::initializer_list<void (*)(TQzDOMElement&)>{
           [](auto& r) { r.AddAttribute("x"); },
           [](auto& r) { r.LastAttribute()->SetQualifiedName("x"); },
           [](auto& r) { r.AddComment("a--b"); },
           [](auto& r) { r.AddComment("a-"); },
       }) {
    // The edits themselves succeed, and the check comes when the element is written. A comment
    // that ends in "-" would run into its own end mark as "--->".
    const auto root = Root("<r x='1' y='2'/>");
    edit(*root);
    EXPECT_THROW(root->GetXML(), EQzDomException);
  }
  // Nor two of one local name in one namespace, whatever their prefixes; an attribute without a prefix is in none.
  for (const auto& [xml, raises] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"<r a='1' b='' a='2'/>", "EQzDomInUseAttribute: The element \"r\" has two attributes \"a\"!"},
           {"<r xmlns:p='u' xmlns:q='u' p:a='' q:a=''/>",
            "EQzDomInUseAttribute: The element \"r\" has two attributes \"a\" in the namespace \"u\"!"},
           {"<o xmlns:p='u'><r xmlns:q='u' q:b='' p:b=''/></o>",
            "EQzDomInUseAttribute: The element \"r\" has two attributes \"b\" in the namespace \"u\"!"},
           {"<r xmlns:p='u' xmlns:q='v' p:a='' q:a=''/>", "nothing"},
           {"<r xmlns='u' xmlns:p='u' a='' p:a=''/>", "nothing"},
           {"<r xmlns:p='u' p:a='' p:b=''/>", "nothing"},
       }) {
    // In the row with the outer o, p and q are declared on different elements, yet both mean "u".
    // Comparing prefixes would miss that clash, so names have to be resolved first.
    EXPECT_EQ(Raised([&] { TQzDOMDocument::CreateFromXML(xml)->GetXML(); }), raises) << xml;
  }

  // What a load reads is kept as it is, and so are its copies.
  const auto loaded = Root("<r><a$b c$d='1'/></r>");
  EXPECT_EQ(loaded->FirstElement()->CloneNode(true)->GetXML(), "<a$b c$d=\"1\" />");
}

// A load shares its names among its nodes.
TEST(DOMTree, ARenamedNodeLeavesItsNamesakesAlone) {
  // The names come in pairs, short and long, so that a rename which wrote into a shared name would
  // show in the twin, for either length.
  const std::string longName(40, 'n');
  const auto root = Root("<r><b x='1'/><b x='2'/><" + longName + "/><" + longName + "/></r>");
  TQzDOMNode* first = root->FirstChild();
  first->SetQualifiedName("p:c");
  // This is the attribute of the second b. The attribute x of the first must keep its name.
  first->NextSibling()->FirstChild()->SetQualifiedName("y");
  root->LastChild()->SetQualifiedName("z");
  EXPECT_EQ(root->GetXML(), "<r><p:c x=\"1\" /><b y=\"2\" /><" + longName + " /><z /></r>");
  EXPECT_EQ(first->GetLocalName(), "c");
  EXPECT_EQ(first->GetPrefix(), "p");
}

// Kinds whose nodes are named after the kind take names of their own too.
TEST(DOMTree, ANodeNamedAfterItsKindTakesANameOfItsOwn) {
  const auto root = Root("<r>t<!--c--><![CDATA[d]]><e/>u</r>");
  const auto free = MakeRef<TQzDOMNode>();
  std::vector<TQzDOMNode*> nodes;
  for (TQzDOMNode* child : root->EachChild()) nodes.push_back(child);
  nodes.push_back(free.get());
  for (TQzDOMNode* node : nodes) {
    // Taken before the rename, so that the node can be given its old name back. For the free node
    // this is the empty name.
    const std::string kindName = node->GetNodeName();
    node->SetQualifiedName("p:n");
    EXPECT_EQ(node->GetQualifiedName(), "p:n");
    EXPECT_EQ(node->GetLocalName(), "n");
    EXPECT_EQ(node->GetPrefix(), "p");
    // The copy must take the node's own name, not the name of its kind.
    EXPECT_EQ(node->CloneNode(false)->GetNodeName(), "p:n");
    node->SetQualifiedName(kindName);
    EXPECT_EQ(node->GetNodeName(), kindName);
  }
  root->FirstChild()->SetQualifiedName("x");
  // Renaming the first text must not rename the last one, which is still "#text".
  EXPECT_EQ(Names(*root->GetChildNodes()), "x #comment #cdata-section e #text");
  EXPECT_EQ(free->GetNodeName(), "");
}

// However a node came by its name, shared by a load, its own, or renamed again, it splits at the first colon.
TEST(DOMTree, ANameSplitsAtTheFirstColonHoweverItWasGiven) {
  const std::string longName = "p:" + std::string(40, 'n');
  const struct {
    std::string Name, Prefix, Local;
  } names[] = {{"a", "", "a"}, {"p:a", "p", "a"}, {"p:b:c", "p", "b:c"}, {longName, "p", longName.substr(2)}};
  const auto parts = [](const TQzDOMNode& node) {
    return node.GetNodeName() + " " + std::string(node.GetPrefix()) + " " + std::string(node.GetLocalName());
  };
  for (const auto& name : names) {
    const std::string expected = name.Name + " " + name.Prefix + " " + name.Local;
    // The same name stands on an element, on its attribute and on the next element. The renames
    // below touch the first only, and the other two show afterwards that they kept theirs.
    const auto root = Root(Format("<r xmlns:p='u'><%s %s='1'/><%s/></r>", name.Name, name.Name, name.Name));
    TQzDOMElement* const loaded = root->FirstElement();
    EXPECT_EQ(parts(*loaded), expected);
    EXPECT_EQ(parts(*loaded->FirstAttribute()), expected);
    EXPECT_EQ(parts(*MakeRef<TQzDOMElement>(name.Name)), expected);
    // The element goes through all names in turn, its current one included, so long follows short
    // and prefixed follows plain.
    for (const auto& other : names) {
      loaded->SetQualifiedName(other.Name);
      EXPECT_EQ(parts(*loaded), other.Name + " " + other.Prefix + " " + other.Local);
    }
    EXPECT_EQ(parts(*loaded->FirstAttribute()), expected);
    EXPECT_EQ(parts(*root->LastElement()), expected);
  }
}

TEST(DOMTree, ClonesKeepClassAndData) {
  const auto root = Root("<r a='&amp;'>&lt;<?p d?><!--c--><![CDATA[<]]></r>");
  root->AddChild(TypeOf<TWatched>());
  const auto clone = root->CloneNode(true);
  EXPECT_EQ(clone->GetXML(), root->GetXML());
  // A second live instance means that the deep copy made the watched child in its own class, not
  // as a plain element.
  EXPECT_EQ(TWatched::Alive, 2);
  // A shallow copy leaves out the attributes too, as they are children like any other.
  EXPECT_EQ(root->CloneNode(false)->GetXML(), "<r />");
}

TEST(DOMLists, OwnListsEditTheTreeAndFreeOnesDoNot) {
  const auto root = Root("<r><a/><b/></r>");
  // The selection covers the root itself and its descendants: r, a, b.
  const auto free = root->CreateElementList("*", true);
  // Deleting from a selection takes the node out of the list alone, so it keeps its parent. Adding
  // it back puts it before a in the list, while the tree keeps its order.
  EXPECT_EQ(free->Delete("B")->ParentNode(), root.get());
  free->Add(root->LastElement(), rdpBefore, root->FirstElement());
  EXPECT_EQ(Names(free), "r b a");
  EXPECT_EQ(free->Previous(free->Last()), free->Next(root.get()));
  EXPECT_EQ(free->Next(free->Last()), nullptr);

  TQzDOMElementList* const own = root->GetElements();
  // In the element's own list the same call takes the node out of the tree. When no node has the
  // name, it returns null and does not raise.
  EXPECT_EQ(own->Delete("a")->ParentNode(), nullptr);
  EXPECT_EQ(own->Delete("a"), nullptr);
  own->Add(MakeRef<TQzDOMElement>("c").get());
  EXPECT_EQ(root->GetXML(), "<r><b /><c /></r>");
  // An element list takes elements only, and asking for the neighbour of a node that is not in it
  // raises.
  EXPECT_THROW(own->Add(MakeRef<TQzDOMText>().get()), EQzDomHierarchyRequest);
  EXPECT_THROW(own->GetItem(2), EListError);
  EXPECT_THROW(own->Previous(root.get()), EListError);
  EXPECT_RAISES(own->Find("c", {soCreate}), "Exception: It is not possible to specify soCreate!");
  EXPECT_RAISES(root->GetAttributes()->First(),
                "EQzDomNotFound: Failed to get the first node!\r\nThe list contains no nodes.");
}

TEST(DOMLists, EveryListIsANamedList) {
  // If both interfaces had one ID, a query for the named list could be answered with the plain
  // one.
  static_assert(IQzDOMNamedNodeList::IID != IQzDOMNodeList::IID);
  const auto root = Root("<r a='1'><b/><c/><b/></r>");
  const auto named = Ref<TQzDOMElementList>(root->GetElements()).Query<IQzDOMNamedNodeList>();
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Find("b"), root->LastElement());
  // The empty namespace matches c, which has none. As this is the element's own list, c leaves the
  // tree as well.
  EXPECT_EQ(named->Delete("", "c")->GetQualifiedName(), "c");
  EXPECT_EQ(root->GetXML(), "<r a=\"1\"><b /><b /></r>");
  EXPECT_TRUE(Ref<TQzDOMAttrList>(root->GetAttributes()).As<IQzDOMNamedNodeList>()->Find("a"));
  EXPECT_TRUE(root->CreateNodeList("b").As<IQzDOMNamedNodeList>()->Find("B"));
}

TEST(DOMLookup, TakesTheLastMatchUnderTheDocumentsSettings) {
  const auto root = Root("<r xmlns:p='u'><b>1</b><B>2</B><p:b>3</p:b><É>4</É></r>");
  // The number in each element tells which one was found, and 0 means none.
  const auto found = [&](std::string_view name, TQzDOMSelectOptions options = {}) {
    const auto* element = root->FindElement(name, options);
    return element ? element->GetAsInteger() : 0;
  };
  // By default case is ignored and the full name compared, so b and B match, and the later, 2,
  // wins. Case sensitivity leaves 1, and matching by local name lets p:b in, which gives 3.
  EXPECT_EQ(found("b"), 2);
  EXPECT_EQ(found("b", {soCaseSensitive}), 1);
  EXPECT_EQ(found("b", {soLocalName}), 3);
  EXPECT_EQ(found("é"), 4);
  // An empty namespace does not limit the search here, so it finds p:b just as "u" does.
  EXPECT_EQ(root->FindElement("", "b"), root->FindElement("u", "b"));
  EXPECT_EQ(Names(root->CreateElementList("b", true)), "b B");
  EXPECT_EQ(Names(root->CreateElementList("u", "b", true)), "p:b");
  EXPECT_EQ(Names(root->CreateElementList("b", false)), "");
  EXPECT_RAISES(found("x", {soRaise}), "EQzDomNotFound: There is no node for the given name \"x\".");
  // The two options contradict each other, and the call refuses them instead of picking one.
  EXPECT_THROW(found("b", {soCaseSensitive, soCaseInsensitive}), Exception);
  EXPECT_RAISES(root->RemoveElement("v", "b"),
                "EQzDomNotFound: There is no child with the localname \"b\" and namespace \"v\"!");

  // With these settings on the document, a call without options compares local names exactly. So
  // "b" finds p:b, and "é" no longer finds É.
  root->GetDocument()->SetCaseSensitive(true);
  root->GetDocument()->SetSelectMatchOption(soLocalName);
  EXPECT_EQ(found("b"), 3);
  EXPECT_EQ(found("é"), 0);

  // Reading a missing attribute with GetAttribute creates it empty, as the next check shows.
  EXPECT_EQ(root->GetAttribute("new"), "");
  EXPECT_TRUE(root->HasAttribute("new"));
  root->ElementByName("x", {soCreate}, TypeOf<TWatched>());
  EXPECT_EQ(root->LastElement()->ClassName(), "TWatched");
  EXPECT_THROW(root->ElementByName("y", {soCreate}, TypeOf<TQzDOMText>()), EInvalidCast);
}

TEST(DOMLookup, CollationsOrderLikeADictionary) {
  const auto loose = TQzXPathCollationASCIICI::Class(), strict = TQzXPathCollationCodepoint::Class();
  EXPECT_EQ(loose->Compare("a", "A"), 0);
  // A small letter sorts before its capital here, though its code is the higher one. Letters
  // decide before case does.
  EXPECT_LT(strict->Compare("a", "A"), 0);
  EXPECT_LT(strict->Compare("a", "B"), 0);
  EXPECT_LT(loose->Compare("é", "f"), 0);
  EXPECT_NE(loose->Compare("a\x01", "a"), 0);
  // Positions count characters from 1, not bytes: é takes two bytes in UTF-8 but one place. The
  // result 0 means not found.
  EXPECT_EQ(loose->Pos("b", "éBC"), 2);
  EXPECT_EQ(strict->Pos("b", "ABC"), 0);
}

// A character beyond U+FFFF is two units, and an offset between them stands after both: no edit splits it.
TEST(DOMText, OffsetsNeverSplitASurrogatePair) {
  // In UTF-16 this character takes places 1 and 2, and the x behind it takes place 3. DeleteStr(1,
  // 1) would end between the halves, so it removes both and leaves "x". SplitText(1) keeps the
  // pair whole on the left.
  const std::string face = "\xF0\x9F\x98\x80";
  for (const auto& [edit, result, left] :
       std::initializer_list<std::tuple<std::string (*)(TQzDOMText&), std::string, std::string>>{
           {[](TQzDOMText& t) { return t.Substring(1, 1); }, face, face + "x"},
           {[](TQzDOMText& t) { return t.Substring(2, 1); }, "x", face + "x"},
           {[](TQzDOMText& t) { return t.SplitText(1)->GetNodeValue(); }, "x", face},
           {[](TQzDOMText& t) { return t.InsertStr(2, "-"), std::string(); }, "", face + "-x"},
           {[](TQzDOMText& t) { return t.DeleteStr(1, 1), std::string(); }, "", "x"},
           {[](TQzDOMText& t) { return t.ReplaceStr(2, 1, "-"), std::string(); }, "", face + "-x"},
       }) {
    const auto root = Root("<r/>");
    auto* const text = root->AddText(face + "x");
    EXPECT_EQ(edit(*text), result);
    EXPECT_EQ(text->GetNodeValue(), left);
  }
}

TEST(DOMText, EditsCountUtf16UnitsOfThePlainValue) {
  const auto root = Root("<r>é&amp;cd</r>");
  auto* const text = static_cast<TQzDOMText*>(root->FirstChild());
  // Places count from 1 in the plain value, so the escaped ampersand is one unit: é is 1, & is 2
  // and c is 3.
  EXPECT_EQ(text->Substring(2, 2), "&c");
  EXPECT_EQ(text->Substring(-1, INT_MAX), "é&cd");
  // Ranges and places outside the value are cut to fit. Place 0 with length 1 ends before the
  // first unit, so nothing is deleted, and inserting at 10 appends. The value becomes "<é&cd\n",
  // where place 4 is the c that "XY" replaces.
  text->DeleteStr(0, 1);
  text->InsertStr(10, "\n");
  text->InsertStr(0, "<");
  text->ReplaceStr(4, 1, "XY");
  EXPECT_EQ(text->GetStoredValue(), "&lt;é&amp;XYd&#10;");
  text->DeleteStr(6, INT_MAX);
  // SplitText takes the number of units to keep, so 2 leaves "<é" here and moves "&XY" to a new
  // node.
  EXPECT_EQ(text->SplitText(2)->GetNodeValue(), "&XY");
  EXPECT_EQ(text->GetNodeValue(), "<é");
  // The second half becomes a sibling, which a text without a parent cannot have.
  EXPECT_THROW(MakeRef<TQzDOMText>()->SplitText(0), EQzDomHierarchyRequest);

  root->SetAttribute("a", "'\"");
  root->AddText("!");
  // There is no CDATA yet, and index 0 is the next free one, so the call creates it. Later there
  // is one and index 2 skips a place, so that call raises.
  root->GetCDATA(0)->AppendStr("&");
  root->AddText("?");
  // Neighbouring texts "<é", "&XY" and "!" become one. The CDATA section stands between them and
  // "?", so that one stays apart.
  root->NormalizeTextNodes();
  EXPECT_EQ(Names(*root->GetCharNodes()), "#text #cdata-section #text");
  EXPECT_EQ(root->GetXML(), R"(<r a="'&quot;">&lt;é&amp;XY!<![CDATA[&]]>?</r>)");
  EXPECT_RAISES(root->GetCDATA(2), "EListError: There is no CDATA element with index 2!");
}

// Short values stand in the node and long ones elsewhere; each way a value must read back whole, also when it is set
// from itself.
TEST(DOMText, ValuesOfEveryLengthReadBackLoadedAndSet) {
  for (const size_t length : {0, 1, 6, 7, 8, 14, 15, 16, 40, 126, 127, 128, 9000}) {
    const std::string value(length, 'v');
    const auto root = Root(Format(R"(<r a="%s"><!--%s-->%s</r>)", value, value, value));
    auto* const comment = static_cast<TQzDOMComment*>(root->FirstAttribute()->NextSibling());
    auto* const text = static_cast<TQzDOMText*>(comment->NextSibling());
    if (length > 0) {
      EXPECT_EQ(text->GetStoredValue(), value);
    } else {
      // An empty comment or attribute does exist as a node, unlike an empty text.
      EXPECT_EQ(text, nullptr);  // No text, no node.
    }
    EXPECT_EQ(root->GetAttribute("a"), value);
    EXPECT_EQ(comment->GetStoredValue(), value);

    comment->AppendStr("w");
    // The argument is a view into the very value being replaced, so the setter must not free or
    // overwrite it before it has been read.
    comment->SetNodeValue(comment->GetStoredValue());
    root->FirstAttribute()->SetNodeValue(value + "w");
    EXPECT_EQ(comment->GetStoredValue(), value + "w");
    EXPECT_EQ(root->FirstAttribute()->GetStoredValue(), value + "w");
    EXPECT_EQ(static_cast<TQzDOMComment&>(*comment->CloneNode(false)).GetStoredValue(), value + "w");
  }
}

// A setter may be given a view of the very value it replaces, wherever that value is kept, or a view of nothing.
TEST(DOMText, ASetterMayTakePartOfTheValueItReplaces) {
  const std::string shortValue = "short", longValue(40, 'v');
  for (const std::string* loaded : {&shortValue, &longValue}) {
    for (const bool setBefore : {false, true}) {
      const auto root = Root(Format("<r><!--%s--><![CDATA[%s]]></r>", *loaded, *loaded));
      for (TQzDOMNode* node : root->EachChild()) {
        auto& data = static_cast<TQzDOMCharacterData&>(*node);
        // Without this, the value is the one the load left in place. With it, the node has a value
        // of its own, which may be kept elsewhere.
        if (setBefore) data.SetNodeValue(longValue + "w");
        // This has to be a copy, because a view would change along with the value. For "short" the
        // steps below give "hort" and then "hor".
        const std::string before(data.GetStoredValue());
        data.SetNodeValue(data.GetStoredValue());
        EXPECT_EQ(data.GetStoredValue(), before);
        data.SetNodeValue(data.GetStoredValue().substr(1));
        EXPECT_EQ(data.GetStoredValue(), before.substr(1));
        data.SetNodeValue(data.GetStoredValue().substr(0, 3));
        EXPECT_EQ(data.GetStoredValue(), before.substr(1, 3));
        // This view has a null data pointer, not just a length of zero.
        data.SetNodeValue(std::string_view());
        EXPECT_EQ(data.GetStoredValue(), "");
      }
      EXPECT_EQ(root->GetXML(), "<r><!----><![CDATA[]]></r>");
    }
  }
}

TEST(DOMText, AnElementsValueTextAndInnerXML) {
  const auto root = Root("<r>x<b>y</b><!--c--><![CDATA[z]]></r>");
  // The value joins the element's own text and CDATA and skips comments and child elements.
  // GetText takes the comment in as well, and adds the text of child elements after all of the
  // element's own: x, c, z, then y.
  EXPECT_EQ(root->GetNodeValue(), "xz");
  EXPECT_EQ(root->GetText(), "xczy");
  EXPECT_EQ(root->GetInnerXML(), "<b>y</b>");
  // The text is replaced and the CDATA section stays. The inner XML set next replaces the
  // elements.
  root->SetNodeValue("<");
  root->SetInnerXML("<c/><d><e/></d>");
  EXPECT_EQ(root->GetXML(), "<r><![CDATA[z]]>&lt;<c /><d><e /></d></r>");
  EXPECT_EQ(root->GetFormattedInnerXML(), "<c />\r\n<d>\r\n  <e />\r\n</d>");
  // The fragment tries to close r and open a sibling. It must be refused whole, and the document
  // must still have a single child.
  EXPECT_THROW(root->SetInnerXML("<c/></r><x/>"), EQzDomSyntax);
  EXPECT_EQ(root->GetDocument()->NodeCount(), 1);
}

}  // namespace
}  // namespace qz::test
