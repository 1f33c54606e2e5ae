#include <functional>

#include "Platform/rtl/Text.h"
#include "support/Testing.h"
#include "xml/uQzXMLDOM.h"

namespace qz {
namespace startup {
void uQzXMLDOM();
}
namespace shutdown {
void uQzXMLDOM();
}

namespace {

constexpr std::string_view Unexpected = "ESafecallException: Exception in safecall method (0x8000FFFF)";

Ref<IDOMDocument> Load(std::string_view xml) {
  auto document = GetDOM("Torvane")->createDocument("", "", nullptr);
  document.As<IDOMPersist>()->loadxml(xml);
  return document;
}

std::string XmlOf(const Ref<IDOMNode>& node) { return node.As<IDOMNodeEx>()->get_xml(); }

// Written only against the generic interfaces.
TEST(DOMVendor, BuildsEditsAndSavesADocumentFoundByName) {
  const test::ScratchFolder folder;
  {
    Ref<IDOMDocument> document = QzCreateDOM("Torvane", "urn:shop", "s:order");
    Ref<IDOMElement> order = document->get_documentElement();
    order->setAttribute("id", "7");
    Ref<IDOMElement> item = QzAddElement(order, "item");
    QzAddText(item, "tea & milk");
    QzAddAttribute(item, "count")->set_value("2");
    QzAddComment(order, "sent");
    QzAddCDATA(QzAddElement(order, "note"), "<fragile>");
    item->setAttribute("count", "3");
    order->removeChild(document->getElementsByTagName("note")->get_item(0));
    document.As<IDOMPersist>()->save(folder / "order.xml");
  }
  EXPECT_EQ(ReadFile(folder / "order.xml"),
            R"(<s:order xmlns:s="urn:shop" id="7"><item count="3">tea &amp; milk</item><!--sent--></s:order>)");

  Ref<IDOMDocument> copy = GetDOM("Torvane")->createDocument("", "", nullptr);
  EXPECT_TRUE(copy.As<IDOMPersist>()->load(folder / "order.xml"));
  Ref<IDOMElement> root = copy->get_documentElement();
  EXPECT_EQ(root->get_namespaceURI(), "urn:shop");
  EXPECT_EQ(root->get_localName(), "order");
  // Attributes are among the children.
  EXPECT_EQ(root->get_firstChild()->get_nodeName(), "xmlns:s");
  EXPECT_EQ(root->getElementsByTagName("item")->get_length(), 1);
  EXPECT_EQ(root.As<IDOMNodeSelect>()->selectNode("item/@count")->get_nodeValue(), "3");
  EXPECT_EQ(root.As<IDOMNodeSelect>()->selectNodes("*|//comment()")->get_length(), 1);
}

TEST(DOMVendor, IsRegisteredOnceAndMakesNewImplementations) {
  TDOMVendor* vendor = FindDOMVendor("Torvane");
  ASSERT_TRUE(vendor);
  EXPECT_NE(vendor->DOMImplementation(), vendor->DOMImplementation());
  TQzDOMVendor twin;
  EXPECT_RAISES(RegisterDOMVendor(twin), "EDOMException: A DOM vendor \"Torvane\" is registered already");
  UnRegisterDOMVendor(twin);
  EXPECT_EQ(FindDOMVendor("Torvane"), vendor);
  EXPECT_RAISES(GetDOM("Nobody"), "EDOMException: No matching DOM vendor: \"Nobody\"");

  const auto dom = GetDOM("Torvane");
  for (const auto& [feature, version, expected] : std::initializer_list<std::tuple<const char*, const char*, bool>>{
           {"XML", "2.0", true}, {"xml", "1.0", true}, {"xml", "3.0", false}, {"core", "2.0", false}}) {
    EXPECT_EQ(dom->hasFeature(feature, version), expected) << feature << ' ' << version;
  }
  EXPECT_FALSE(Load("<a/>")->supports("xml", "1.0"));
}

TEST(DOMVendor, StartsUpBesideAVendorOfTheSameName) {
  shutdown::uQzXMLDOM();
  EXPECT_FALSE(FindDOMVendor("Torvane"));
  TQzDOMVendor foreign;
  RegisterDOMVendor(foreign);
  startup::uQzXMLDOM();
  EXPECT_EQ(FindDOMVendor("Torvane"), &foreign);
  shutdown::uQzXMLDOM();
  EXPECT_EQ(FindDOMVendor("Torvane"), &foreign);
  UnRegisterDOMVendor(foreign);
  startup::uQzXMLDOM();
  EXPECT_TRUE(FindDOMVendor("Torvane"));
}

TEST(DOMVendor, CreatesDocumentsWithTheirRoots) {
  const auto dom = GetDOM("Torvane");
  EXPECT_FALSE(dom->createDocument("urn:x", " ", nullptr)->get_documentElement());
  EXPECT_EQ(XmlOf(dom->createDocument("", "a", nullptr)), "<a />");
  EXPECT_EQ(XmlOf(dom->createDocument("urn:x", "a", nullptr)), R"(<a xmlns="urn:x" />)");
  EXPECT_EQ(XmlOf(dom->createDocument("urn:x", "p:a", nullptr)), R"(<p:a xmlns:p="urn:x" />)");
  EXPECT_EQ(XmlOf(QzCreateDOM("Torvane", "urn:x", "p:a")), R"(<p:a xmlns:p="urn:x" />)");
  // A blank name makes no nameless root.
  EXPECT_FALSE(QzCreateDOM("Torvane", "urn:x", "")->get_documentElement());

  const auto document = dom->createDocument("", "a", nullptr);
  EXPECT_RAISES(dom->createDocument("", "b", document->get_doctype()), Unexpected);
  EXPECT_RAISES(dom->createDocumentType("a", "", ""), Unexpected);
  EXPECT_RAISES(document->createDocumentFragment(), Unexpected);
  EXPECT_RAISES(document->createEntityReference("amp"), Unexpected);
  EXPECT_EQ(document->get_doctype().Query<IDOMDocument>(), document);
  EXPECT_EQ(document->get_doctype()->get_name(), "");
  EXPECT_EQ(document->get_doctype()->get_entities()->get_length(), 0);
  EXPECT_EQ(dom->createDocument("", "", nullptr)->getElementsByTagName("a")->get_length(), 0);
}

TEST(DOMVendor, EditsTheTree) {
  const auto document = Load("<r><a/><b/><c/></r>");
  const Ref<IDOMElement> root = document->get_documentElement();
  root->insertBefore(document->createElement("first"), nullptr);
  const Ref<IDOMNode> a = root->get_childNodes()->get_item(1);
  EXPECT_EQ(root->replaceChild(document->createElement("x"), a), a);
  EXPECT_FALSE(a->get_parentNode());
  root->replaceChild(document->createElement("last"), root->get_lastChild());
  root->replaceChild(document->createElement("one"), root->get_firstChild());
  EXPECT_EQ(XmlOf(root), "<r><one /><x /><b /><last /></r>");
  EXPECT_EQ(XmlOf(a), "<a />");

  // The face of a node stays the same while it is held.
  EXPECT_EQ(root->get_firstChild()->get_parentNode(), root);
  EXPECT_FALSE(root->get_lastChild()->get_nextSibling());
  EXPECT_RAISES(a->get_firstChild(), Unexpected);
  EXPECT_RAISES(root->removeChild(a), Unexpected);
  // A refused replacement leaves the tree as it was.
  const Ref<IDOMNode> x = root->get_childNodes()->get_item(1);
  x->appendChild(document->createElement("y"));
  EXPECT_RAISES(x->replaceChild(root, x->get_firstChild()), Unexpected);
  EXPECT_EQ(XmlOf(root), "<r><one /><x><y /></x><b /><last /></r>");
  x->removeChild(x->get_firstChild());
  const Ref<IDOMNode> z = x->appendChild(document->createElement("z"));
  EXPECT_EQ(x->replaceChild(z, z), z);
  EXPECT_EQ(XmlOf(x), "<x><z /></x>");
  const Ref<IDOMNode> w = x->insertBefore(document->createElement("w"), nullptr);
  const Ref<IDOMNode> v = x->appendChild(document->createElement("v"));
  x->replaceChild(w, z);  // by its previous sibling
  EXPECT_EQ(XmlOf(x), "<x><w /><v /></x>");
  x->replaceChild(v, w);  // by its next sibling
  EXPECT_EQ(XmlOf(x), "<x><v /></x>");
  x->removeChild(v);

  // Null removes the root.
  document->set_documentElement(nullptr);
  EXPECT_FALSE(document->get_documentElement());
  document->set_documentElement(a.As<IDOMElement>());
  EXPECT_EQ(XmlOf(document), "<a />");
  EXPECT_EQ(XmlOf(root), "<r><one /><x /><b /><last /></r>");
}

TEST(DOMVendor, ReplacesAttributesOfTheSameName) {
  const auto document = Load(R"(<r a="1" b="2"/>)");
  const Ref<IDOMElement> root = document->get_documentElement();
  const Ref<IDOMAttr> a = document->createAttribute("a");
  a->set_value("new");
  EXPECT_EQ(root->setAttributeNode(a), a);
  EXPECT_EQ(XmlOf(root), R"(<r b="2" a="new" />)");

  const Ref<IDOMNamedNodeMap> attributes = root->get_attributes();
  const Ref<IDOMAttr> b = document->createAttribute("b");
  b->set_value("also");
  attributes->setNamedItem(b);
  attributes->setNamedItemNS(document->createAttribute("c"));
  EXPECT_EQ(XmlOf(root), R"(<r b="also" a="new" c="" />)");
  // Elements may share a name: one more is appended.
  const Ref<IDOMNamedNodeMap> children = root->get_childNodes().As<IDOMNamedNodeMap>();
  children->setNamedItem(document->createElement("x"));
  children->setNamedItem(document->createElement("x"));
  EXPECT_EQ(XmlOf(root), R"(<r b="also" a="new" c=""><x /><x /></r>)");
  root->removeChild(root->get_lastChild());
  root->removeChild(root->get_lastChild());
  EXPECT_EQ(attributes->get_length(), 3);
  EXPECT_EQ(attributes->getNamedItem("a"), a);
  EXPECT_RAISES(attributes->getNamedItem("z"), Unexpected);
  EXPECT_FALSE(attributes->getNamedItemNS("", "z"));
  EXPECT_EQ(attributes->removeNamedItem("b"), b);
  EXPECT_EQ(root->removeAttributeNode(a), a);
  EXPECT_EQ(XmlOf(root), R"(<r c="" />)");
  EXPECT_EQ(a->get_ownerElement(), nullptr);
  EXPECT_RAISES(root->removeAttributeNode(document->createAttribute("c")), Unexpected);
  EXPECT_RAISES(document->createTextNode("t")->get_attributes(), Unexpected);
  EXPECT_RAISES(root->getAttributeNodeNS("", "z"), Unexpected);
  EXPECT_TRUE(root->hasAttribute("c"));
  EXPECT_FALSE(root->getAttributeNode("z"));
}

TEST(DOMVendor, ReadsAndEditsCharacterData) {
  const auto document = Load("<r>h\xC3\xA9llo<?go now?></r>");
  const Ref<IDOMText> text = document->get_documentElement()->get_firstChild().As<IDOMText>();
  EXPECT_EQ(text->get_length(), 5);
  // Offsets count from 1.
  EXPECT_EQ(text->substringData(2, 2), "\xC3\xA9l");
  text->appendData("!");
  text->replaceData(1, 1, "H");
  const Ref<IDOMText> rest = text->splitText(3);
  EXPECT_EQ(text->get_data(), "H\xC3\xA9l");
  EXPECT_EQ(rest->get_data(), "lo!");
  const auto instruction = text->get_parentNode()->get_lastChild().As<IDOMProcessingInstruction>();
  EXPECT_EQ(instruction->get_target(), "go");
  EXPECT_EQ(instruction->get_data(), "now");
  EXPECT_EQ(instruction->get_nodeType(), PROCESSING_INSTRUCTION_NODE);
  EXPECT_TRUE(document->createCDATASection("x").Query<IDOMText>());
}

TEST(DOMVendor, FindsElementsByIdInSearchOrder) {
  const auto document = Load(R"(<r><a><x id="7">deep</x></a><x id="7">near</x></r>)");
  EXPECT_EQ(document->getElementById("7").As<IDOMNodeEx>()->get_text(), "near");
  EXPECT_FALSE(document->getElementById("8"));
  EXPECT_EQ(document->getElementsByTagName("x")->get_length(), 2);
  const auto clone = document->importNode(document->get_documentElement(), true);
  EXPECT_FALSE(clone->get_parentNode());
  EXPECT_EQ(XmlOf(clone), XmlOf(document->get_documentElement()));
}

// A stream that takes at most four bytes at a time.
class TShortStream : public TMemoryStream {
 public:
  size_t Write(const void* buffer, size_t count) override {
    return TMemoryStream::Write(buffer, std::min<size_t>(count, 4));
  }
};

TEST(DOMVendor, LoadsAndSavesThroughItsPersistence) {
  const test::ScratchFolder folder;
  const auto document = Load("<a/>");
  const Ref<IDOMPersist> persist = document.As<IDOMPersist>();
  // Loading nothing is no success: loadxml never takes its text for a file name, a missing file fails, and a file
  // that fails is not tried again with its name as the text.
  WriteFile(folder / "b.xml", "<b/>");
  EXPECT_RAISES(persist->loadxml(folder / "b.xml"), Unexpected);
  EXPECT_RAISES(persist->loadxml("plain words"), Unexpected);
  EXPECT_RAISES(persist->load(folder / "missing.xml"), Unexpected);
  WriteFile(folder / "broken.xml", "<b>");
  EXPECT_RAISES(persist->load(folder / "broken.xml"), Unexpected);
  EXPECT_TRUE(persist->load(folder / "b.xml"));
  EXPECT_EQ(persist->get_xml(), "<b />");
  EXPECT_EQ(persist->get_asyncLoadState(), 2);

  // A stream's encoding is found from its declaration, since read as UTF-8 the letter would be lost, and the content
  // is replaced rather than given a second root. The document is saved in that encoding.
  TMemoryStream latin1(std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c>\xE9</c>"));
  EXPECT_TRUE(persist->loadFromStream(latin1));
  EXPECT_EQ(document->get_documentElement().As<IDOMNodeEx>()->get_text(), "\xC3\xA9");
  EXPECT_EQ(document->get_childNodes()->get_length(), 2);
  TMemoryStream saved;
  persist->save(Variant::FromInterface(&saved));
  EXPECT_EQ(saved.View(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c>\xE9</c>");
  TShortStream shortStream;
  EXPECT_RAISES(persist->saveToStream(shortStream), Unexpected);
  EXPECT_RAISES(persist->save(Variant()), Unexpected);

  // On an element, a load replaces its content.
  const Ref<IDOMElement> root = Load("<c><old/></c>")->get_documentElement();
  EXPECT_TRUE(root.As<IDOMPersist>()->loadxml("<d/>text"));
  EXPECT_EQ(XmlOf(root), "<c><d />text</c>");
  TMemoryStream element;
  root.As<IDOMPersist>()->saveToStream(element);
  EXPECT_EQ(element.View(), "<c><d />text</c>");
}

// A load that fails leaves what the node held, loaded names and namespaces too, and no fragment of the input.
TEST(DOMVendor, AFailedLoadLeavesTheNodeAsItWas) {
  const test::ScratchFolder folder;
  WriteFile(folder / "broken.xml", "<a><b/>");
  const std::string missing = folder / "missing.xml", broken = folder / "broken.xml";
  for (const auto& load : std::initializer_list<std::function<void(IDOMPersist&)>>{
           [&](IDOMPersist& node) { node.load(missing); },
           [&](IDOMPersist& node) { node.load(broken); },
           [](IDOMPersist& node) { node.load("<a><b/>"); },
           [](IDOMPersist& node) { node.loadxml("<a><b/><c>"); },
           [](IDOMPersist& node) { node.loadxml("<a><b/></a></z>"); },
           [](IDOMPersist& node) {
             TMemoryStream stream(std::string("<a><b/>"));
             node.loadFromStream(stream);
           },
       }) {
    const auto document = Load(R"(<?xml version="1.0"?><!--c--><p:r xmlns:p="urn:p" x$y="1">t<p:e/>u</p:r>)");
    const std::string before = XmlOf(document);
    const Ref<IDOMElement> root = document->get_documentElement();
    const std::string rootBefore = XmlOf(root);
    EXPECT_RAISES(load(*document.As<IDOMPersist>()), Unexpected);
    EXPECT_EQ(XmlOf(document), before);
    EXPECT_EQ(document->get_documentElement()->get_namespaceURI(), "urn:p");
    // The old root itself is back, not a copy of it.
    ASSERT_EQ(document->get_documentElement(), root);
    EXPECT_RAISES(load(*root.As<IDOMPersist>()), Unexpected);
    EXPECT_EQ(XmlOf(root), rootBefore);
    EXPECT_EQ(root->getElementsByTagName("p:e")->get_item(0)->get_namespaceURI(), "urn:p");
  }
}

// The document is its own interface, so the node's forms with a code page work on it too.
TEST(DOMInterfaces, LoadADocumentThroughTheNodeFormsWithACodePage) {
  const Ref<IQzDOMDocument> document = TQzDOMDocument::Create();
  IQzDOMNode& node = *document;
  TMemoryStream input(std::string("<a>\xC3\xA9</a>"));
  node.LoadFromStream(input, cpUTF8);
  TMemoryStream output;
  node.SaveToStream(output, cpUTF8, false);
  EXPECT_EQ(output.View(), "<a>\xC3\xA9</a>");

  // A stream load adds to what the document holds.
  TMemoryStream other(std::string("<b/>"));
  document->LoadFromStreamEx(other);
  EXPECT_EQ(document->GetXML(), "<a>\xC3\xA9</a><b />");
}

// What the generic interfaces reach of a tree built through them takes no frame a level.
TEST(DOMVendor, SearchesWritesCopiesAndFreesADeepTreeOnASmallStack) {
  test::OnSmallStack([] {
    constexpr int deep = 100'000;
    auto document = Load("<r/>");
    Ref<IDOMNode> element = document->get_documentElement();
    for (int i = 0; i < deep; ++i) element = element->appendChild(document->createElement("x"));
    element.As<IDOMElement>()->setAttribute("id", "7");
    element.reset();
    EXPECT_EQ(document->getElementById("7")->get_nodeName(), "x");
    const std::string xml = XmlOf(document);
    std::string expected = "<r>";
    for (int i = 1; i < deep; ++i) expected += "<x>";
    expected += R"(<x id="7" />)";
    for (int i = 1; i < deep; ++i) expected += "</x>";
    EXPECT_TRUE(xml == expected + "</r>");
    Ref<IDOMNode> copy = document->get_documentElement()->cloneNode(true);
    EXPECT_TRUE(XmlOf(copy) == xml);
    document.reset();
    copy.reset();
  });
}

}  // namespace
}  // namespace qz
