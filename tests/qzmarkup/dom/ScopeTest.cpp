/*
 * Checks which namespace and which xml:space setting a node takes from its ancestors, and how
 * edits, copies and moves keep them right. The tests parse a small document with Root, change it
 * through the DOM, and compare what nodes report or the XML they write. Expected XML written from
 * an inner element shows only the declarations that element carries itself, so a declaration that
 * is added, or spared, is visible there.
 */
#include "Documents.h"

namespace qz::test {
namespace {

TEST(DOMNamespaces, PrefixesFollowTheDeclarationsAsTheyChange) {
  // The padding takes the root beyond the size at which its declarations are indexed: many attributes, or many other
  // children before them.
  for (const std::string_view padding : {"", "attributes", "comments"}) {
    const auto root = Root("<r xmlns='d' xmlns:p='u'><a x='' xml:lang='' p:y=''><p:b xmlns='e'/></a></r>");
    // The empty padding adds nothing, so the same expectations run once on a root with just its
    // two declarations.
    for (int i = 0; i < 40 && !padding.empty(); ++i) {
      if (padding == "attributes") {
        root->AddAttribute(Format("n%d", i));
      } else {
        root->InsertComment("c", rdpFirst, nullptr);
      }
    }
    TQzDOMElement* const a = root->FirstElement();
    TQzDOMElement* const b = a->FirstElement();
    // A child without a prefix is in its parent's default namespace, as XML says.
    EXPECT_EQ(a->GetNamespaceURI(), "d");
    EXPECT_EQ(a->FindAttribute("x")->GetNamespaceURI(), "d");
    EXPECT_EQ(a->FindAttribute("xml:lang")->GetNamespaceURI(), "http://www.w3.org/XML/1998/namespace");
    EXPECT_EQ(b->GetNamespaceURI(), "u");
    const Ref<TQzDOMAttrList> inScope = b->GetNamespaces();
    // The list runs from the outermost declaration inwards, and b's own xmlns='e' hides the root's
    // xmlns='d', so xmlns stands there once. The list is live: the same object is read again after
    // each edit below.
    EXPECT_EQ(Names(inScope), "xmlns:p xmlns");
    EXPECT_THROW(inScope->Clear(), EQzDomNoModificationAllowed);

    root->RemoveAttribute("xmlns:p");
    EXPECT_EQ(b->GetNamespaceURI(), "");
    EXPECT_EQ(Names(inScope), "xmlns");
    // Prefixes are case-sensitive. The declaration then gets its value and its new name in
    // separate steps, and lookups must follow each of them.
    TQzDOMAttribute* const declaration = root->AddAttribute("xmlns:P");
    declaration->SetNodeValue("v");
    EXPECT_EQ(a->GetAttributeNS("v", "y"), "");
    declaration->SetQualifiedName("xmlns:q");
    EXPECT_EQ(b->GetNamespaceURI(), "");
    b->SetPrefix("q");
    EXPECT_EQ(b->GetNamespaceURI(), "v");

    // Of two declarations of one namespace, the one that stands first counts, wherever they moved.
    TQzDOMAttribute* const other = root->AddAttribute("xmlns:o");
    other->SetNodeValue("v");
    EXPECT_EQ(b->FindNamespace("v"), declaration);
    root->InsertBefore(other, declaration);
    EXPECT_EQ(b->FindNamespace("v"), other);
    EXPECT_EQ(Names(inScope), "xmlns:o xmlns:q xmlns");
  }
}

TEST(DOMNamespaces, BuildingDeclaresWhatTheWrittenPrefixNeeds) {
  using Edit = void (*)(TQzDOMElement&);
  // Each row starts from a fresh <a/> in scope of 'd' as default and 'u' as p. For example, adding
  // p:b in "v" finds p bound to "u", so b declares p anew for itself.
  for (const auto& [edit, expected] : std::initializer_list<std::pair<Edit, std::string_view>>{
           {[](auto& a) { a.AddElement("u", "p:b"); }, R"(<a><p:b /></a>)"},
           {[](auto& a) { a.AddElement("u", "q:b"); }, R"(<a><q:b xmlns:q="u" /></a>)"},
           {[](auto& a) { a.AddElement("v", "p:b"); }, R"(<a><p:b xmlns:p="v" /></a>)"},
           {[](auto& a) { a.AddElement("", "b"); }, R"(<a><b xmlns="" /></a>)"},
           {[](auto& a) { a.ElementByName("u", "b", coCreate); }, R"(<a><p:b /></a>)"},
           {[](auto& a) { a.ElementByName("d", "b", coCreate); }, R"(<a><b /></a>)"},
           {[](auto& a) { a.ElementByName("v", "b", coCreate); }, R"(<a><b xmlns="v" /></a>)"},
           {[](auto& a) { a.ElementByName("u", "q:b", true); }, R"(<a><q:b xmlns:q="u" /></a>)"},
           {[](auto& a) { a.AddAttribute("u", "p:x"); }, R"(<a p:x="" />)"},
           {[](auto& a) { a.AddAttribute("v", "q:x"); }, R"(<a xmlns:q="v" q:x="" />)"},
           // A namespace that is declared already is not declared again: the attribute takes its prefix.
           {[](auto& a) { a.AddAttribute("u", "q:x"); }, R"(<a p:x="" />)"},
           {[](auto& a) { a.SetAttributeNS("u", "q:x", "1"); }, R"(<a p:x="1" />)"},
           {[](auto& a) { a.SetAttributeNS("u", "x", "1"); }, R"(<a p:x="1" />)"},
           {[](auto& a) { a.AddAttribute("d", "x"); }, R"(<a x="" />)"},
           // The default declaration gives no prefix to lend.
           {[](auto& a) { a.AddAttribute("d", "q:x"); }, R"(<a xmlns:q="d" q:x="" />)"},
       }) {
    // Root's own reference ends with this statement. Holding a keeps its ancestors, and with them
    // the declarations that the edit looks up.
    const Ref<TQzDOMElement> a = Root("<r xmlns='d' xmlns:p='u'><a/></r>")->FirstElement();
    edit(*a);
    EXPECT_EQ(a->GetXML(), expected);
  }

  const auto root = Root("<r xmlns='d' xmlns:p='u'/>");
  EXPECT_EQ(root->ElementByName("d", "b", coCreate), root->ElementByName("d", "b", coCreate));
  // The root itself binds p to "u" and cannot declare it twice. The refused call leaves nothing
  // behind, so the count stays at 2. Once s stands for "v", the same call succeeds as s:x.
  EXPECT_THROW(root->AddAttribute("v", "p:x"), EQzDomNamespace);
  EXPECT_EQ(root->AttributeCount(), 2);
  root->SetAttribute("xmlns:s", "v");
  EXPECT_EQ(root->AddAttribute("v", "p:x")->GetQualifiedName(), "s:x");
  // A default declaration for an attribute would take the element and its unprefixed children along.
  EXPECT_THROW(root->AddAttribute("w", "y"), EQzDomNamespace);
  EXPECT_THROW(Root("<p:r xmlns:p='u'><c/></p:r>")->AddAttribute("w", "y"), EQzDomNamespace);
  EXPECT_EQ(root->GetXML(), R"(<r xmlns="d" xmlns:p="u" xmlns:s="v" s:x=""><b /></r>)");
}

TEST(DOMNamespaces, MovedAndClonedNodesTakeTheirNamespacesAlong) {
  const auto source = Root("<r xmlns:p='u' xmlns:q='v' xmlns:s='w' xmlns:z='unused'><p:a s:x='1'><q:b/></p:a></r>");
  const Ref<TQzDOMElement> a = source->FirstElement();
  // Only what the subtree uses and the target lacks is declared: p is missing there and q means
  // 'other', while s already means 'w' and z is unused.
  const std::string_view declared = R"(<p:a s:x="1" xmlns:p="u" xmlns:q="v"><q:b /></p:a>)";
  const auto target = [] { return Root("<t xmlns:s='w' xmlns:q='other'/>"); };

  EXPECT_EQ(target()->AppendChild(a->CloneNode(true).get())->GetXML(), declared);
  EXPECT_EQ(target()->AppendChild(a->CloneNode(false).get())->GetXML(), R"(<p:a xmlns:p="u" />)");
  EXPECT_EQ(Root("<t/>")->AppendChild(a->FirstAttribute()->CloneNode(false).get())->ParentNode()->GetXML(),
            R"(<t xmlns:s="w" s:x="1" />)");

  source->RemoveChild(a.get());
  EXPECT_EQ(a->GetNamespaceURI(), "u");
  EXPECT_EQ(a->FirstElement()->GetNamespaceURI(), "v");
  // Back under its old parent, a finds all its prefixes declared, so s:x remains its one
  // attribute.
  source->AppendChild(a.get());
  EXPECT_EQ(a->AttributeCount(), 1);
  target()->AppendChild(a.get());
  EXPECT_EQ(a->GetXML(), declared);

  const Ref<TQzDOMAttribute> x = a->FirstAttribute();
  a->RemoveAttribute(x.get());
  EXPECT_EQ(x->GetNamespaceURI(), "w");
}

TEST(DOMSpace, IsInheritedUpToTheNextAttribute) {
  const auto root = Root("<r> <a xml:space='Preserve'> <b> </b><c xml:space='default'> </c></a> <d><e/></d></r>");
  // The value 'Preserve' counts whatever its case. Blanks inside a stay, while c, set to default,
  // loses its blank and goes on a line of its own. The end tag of a follows at once, because a
  // preserves.
  EXPECT_EQ(root->GetFormattedXML(),
            "<r><a xml:space=\"Preserve\"> <b> </b>\r\n    <c xml:space=\"default\" /></a>\r\n"
            "  <d>\r\n    <e />\r\n  </d>\r\n</r>");

  TQzDOMElement* const d = root->LastElement();
  root->FirstElement()->AppendChild(d);
  EXPECT_TRUE(d->FirstElement()->GetPreserveSpace());
  // The attribute on the first element stands nearer to d than the root's, so this changes nothing
  // for d.
  root->SetPreseveSpace(false);
  EXPECT_TRUE(d->GetPreserveSpace());
  root->FirstElement()->SetPreseveSpace(false);
  EXPECT_FALSE(d->FirstElement()->GetPreserveSpace());
}

}  // namespace
}  // namespace qz::test
