#include "support/Testing.h"
#include "xml/uQzXMLSchema.h"

namespace qz {
namespace {

using namespace std::literals;

// What a generated binding looks like: numbered entries and typed properties over them.
class TItem : public TQzXMLSchemaElement {
 public:
  enum { eA, eB, eC, eId, eCount, eKind, eName };

  explicit TItem(Ref<IQzDOMElement> element) : TQzXMLSchemaElement(std::move(element)) {
    AddSchemaInfo(eA, ntElement, "a");
    AddSchemaInfo(eB, ntElement, "b");
    AddSchemaInfo(eC, ntElement, "c");
    AddSchemaInfo(eId, ntAttribute, "id", 0, 1, true);
    AddSchemaInfo(eCount, ntElement, "count", 1);
    AddSchemaInfo(eKind, ntAttribute, "kind");
    AddSchemaInfo(eName, ntElement, "ns:name");
  }

  using TQzXMLSchemaElement::AddSchemaInfo;
  using TQzXMLSchemaElement::FSubElements;
  using TQzXMLSchemaElement::GetBase64binaryValue;
  using TQzXMLSchemaElement::GetBooleanValue;
  using TQzXMLSchemaElement::GetDatetimeValue;
  using TQzXMLSchemaElement::GetDoubleValue;
  using TQzXMLSchemaElement::GetGuidValue;
  using TQzXMLSchemaElement::GetIntValue;
  using TQzXMLSchemaElement::GetNodeByIndex;
  using TQzXMLSchemaElement::GetStringValue;
  using TQzXMLSchemaElement::GetUnsignedLongValue;
  using TQzXMLSchemaElement::SetBase64binaryValue;
  using TQzXMLSchemaElement::SetBooleanValue;
  using TQzXMLSchemaElement::SetDatetimeValue;
  using TQzXMLSchemaElement::SetDoubleValue;
  using TQzXMLSchemaElement::SetGuidValue;
  using TQzXMLSchemaElement::SetIntValue;
  using TQzXMLSchemaElement::SetStringValue;
  using TQzXMLSchemaElement::SetUnsignedLongValue;
};

struct Bound {
  explicit Bound(std::string_view xml) : Document(TQzDOMDocument::CreateFromXML(xml)), Item(Document->GetRootNode()) {}

  Ref<TQzDOMDocument> Document;
  TItem Item;
};

TEST(SchemaElement, CreatesChildrenInTheOrderOfItsEntries) {
  Bound e("<e><c /></e>");
  e.Item.SetIntValue(TItem::eB, 2);
  e.Item.SetIntValue(TItem::eA, 1);
  EXPECT_EQ(e.Item.GetXML(), "<e><a>1</a><b>2</b><c /></e>");

  Bound after("<e><a /><c /></e>");
  after.Item.SetStringValue(TItem::eB, "x");
  EXPECT_EQ(after.Item.GetXML(), "<e><a /><b>x</b><c /></e>");

  Bound empty("<e><a>1</a></e>");
  empty.Item.SetStringValue(TItem::eB, "");
  empty.Item.SetStringValue(TItem::eA, "");
  EXPECT_EQ(empty.Item.GetXML(), "<e><a></a></e>");
}

TEST(SchemaElement, ReadsMissingChildrenAsZeroAndCreatesRequiredOnes) {
  Bound e("<e />");
  EXPECT_EQ(e.Item.GetIntValue(TItem::eA), 0);
  EXPECT_EQ(e.Item.GetStringValue(TItem::eKind), "");
  EXPECT_EQ(e.Item.GetXML(), "<e />");
  EXPECT_EQ(e.Item.GetStringValue(TItem::eId), "");
  EXPECT_EQ(e.Item.GetIntValue(TItem::eCount), 0);
  EXPECT_EQ(e.Item.GetXML(), R"(<e id=""><count /></e>)");
  EXPECT_RAISES(e.Item.GetIntValue(99), "EListError: Invalid Schema Index");
  EXPECT_RAISES(e.Item.AddSchemaInfo(TItem::eA, ntElement, "z"), "EListError: Duplicates not allowed");
  EXPECT_EQ(e.Item.FindSchemaInfo("Z"), nullptr);
  EXPECT_EQ(e.Item.FindSchemaInfo("A")->GetName(), "a");
}

TEST(SchemaElement, ConvertsTypedValues) {
  Bound e("<e />");
  TItem& item = e.Item;
  item.SetBooleanValue(TItem::eA, true);
  item.SetDoubleValue(TItem::eB, Extended{2.5});
  item.SetUnsignedLongValue(TItem::eC, UINT64_MAX);
  item.SetStringValue(TItem::eKind, "a<b & \"c\"");
  item.SetDatetimeValue(TItem::eName, TDateTime(45000.5));
  EXPECT_TRUE(item.GetBooleanValue(TItem::eA));
  EXPECT_EQ(item.GetDoubleValue(TItem::eB).Value, 2.5);
  EXPECT_EQ(item.GetUnsignedLongValue(TItem::eC), UINT64_MAX);
  // Decoded once: the node's value is the text itself.
  EXPECT_EQ(item.GetStringValue(TItem::eKind), "a<b & \"c\"");
  Bound escaped(R"(<e kind="&amp;lt;"><a>&amp;amp;</a></e>)");
  EXPECT_EQ(escaped.Item.GetStringValue(TItem::eKind), "&lt;");
  EXPECT_EQ(escaped.Item.GetStringValue(TItem::eA), "&amp;");
  EXPECT_NE(item.GetNode("name")->GetNodeValue().find('Z'), std::string::npos);

  const TGUID guid = StringToGUID("{0123ABCD-4567-89EF-0123-456789ABCDEF}");
  item.SetGuidValue(TItem::eA, guid);
  EXPECT_EQ(item.GetStringValue(TItem::eA), "{0123ABCD-4567-89EF-0123-456789ABCDEF}");
  EXPECT_EQ(item.GetGuidValue(TItem::eA), guid);
  EXPECT_EQ(TItem(MakeRef<TQzDOMElement>("other")).GetGuidValue(TItem::eA), TGUID{});
  item.SetBase64binaryValue(TItem::eB, ByteString("\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(item.GetStringValue(TItem::eB), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(item.GetBase64binaryValue(TItem::eB), ByteString("\xC3\xA9t\xC3\xA9"));
  item.SetStringValue(TItem::eC, "x");
  EXPECT_RAISES(item.GetIntValue(TItem::eC), "EConvertError: 'x' is not a valid integer value");
}

// The bytes are stored as text, so only bytes that an XML document gives back unchanged are taken.
TEST(SchemaElement, RefusesBytesThatAreNoXMLText) {
  for (const std::string& bytes : {"\xFF\xFE\x00\x01"s, "\x01"s, "a\x00"s, "\xC3"s, "\xEF\xBF\xBE"s, "\xED\xA0\x80"s}) {
    Bound e("<e><b>kept</b></e>");
    EXPECT_RAISES(e.Item.SetBase64binaryValue(TItem::eB, ByteString(bytes)),
                  "EQzDomException: The bytes for entry 1 are not text that an XML document can hold!");
    EXPECT_EQ(e.Item.GetXML(), "<e><b>kept</b></e>");
  }
  for (const std::string& bytes : {"\t\r\n<&>"s, "\xF0\x9F\x98\x80"s, ""s}) {
    Bound e("<e><b>old</b></e>");
    e.Item.SetBase64binaryValue(TItem::eB, ByteString(bytes));
    const auto reread = TQzDOMDocument::CreateFromXML(e.Document->GetXML());
    EXPECT_EQ(TItem(reread->GetRootNode()).GetBase64binaryValue(TItem::eB), ByteString(bytes));
  }
}

TEST(SchemaElement, FindsNodesByNameOrLocalName) {
  Bound e(R"(<e xmlns:ns="urn:n"><ns:name>n</ns:name></e>)");
  EXPECT_EQ(e.Item.FindNode("name")->GetNodeValue(), "n");
  EXPECT_EQ(e.Item.GetNode("ns:name")->GetNodeValue(), "n");
  EXPECT_EQ(e.Item.FindNode(""), e.Item.AsElement());
  EXPECT_EQ(e.Item.FindNode("a"), nullptr);
  EXPECT_EQ(e.Item.GetNode("a")->GetQualifiedName(), "a");
  EXPECT_EQ(e.Item.FindNode("other"), nullptr);
  EXPECT_RAISES(e.Item.GetNode("other"), "EListError: The specified nodename (other) is not part of the Schema!");
}

TEST(SchemaElement, AsksItsOwnerForValuesWithoutRecursion) {
  Bound e("<e />");
  int calls = 0;
  e.Item.OnGetValue = [&](TQzXMLSchemaElement& sender, const TQzXMLSchemaInfo& info) {
    ++calls;
    auto& item = static_cast<TItem&>(sender);
    if (info.GetName() == "a" && item.GetIntValue(TItem::eA) == 0) item.SetIntValue(TItem::eA, 42);
  };
  EXPECT_EQ(e.Item.GetIntValue(TItem::eA), 42);
  EXPECT_EQ(calls, 1);
  e.Item.OnGetValue = [&](TQzXMLSchemaElement&, const TQzXMLSchemaInfo&) { throw EAbort("stop"); };
  EXPECT_RAISES(e.Item.GetIntValue(TItem::eA), "EAbort: stop");
  e.Item.OnGetValue = nullptr;
  EXPECT_EQ(e.Item.GetIntValue(TItem::eA), 42);
}

TEST(SchemaElement, RemovesNodesFromTheirOwnParents) {
  Bound e("<e><a><x /></a><b /></e>");
  auto& kept = e.Item.FSubElements.emplace_back(std::make_unique<TItem>(e.Item.AsElement()->FindElement("b")));
  EXPECT_TRUE(kept);
  e.Item.RemoveNode("a/x");
  e.Item.RemoveNode("B");
  e.Item.RemoveNode("none");
  EXPECT_EQ(e.Item.GetXML(), "<e><a /></e>");

  Bound nested("<r><e><a /></e></r>");
  TItem inner(nested.Item.AsElement()->FindElement("e"));
  for (const char* path : {"/", "..", "../e"}) inner.RemoveNode(path);
  EXPECT_EQ(nested.Document->GetXML(), "<r><e><a /></e></r>");
  EXPECT_TRUE(e.Item.FSubElements.empty());
}

// A node's value is plain text already, so a reader of text does not decode it again.
TEST(SchemaElement, ReadsTextAsTheNodeHoldsIt) {
  Bound e("<e><a>&amp;lt;</a><b>&#38;#38;</b></e>");
  EXPECT_EQ(e.Item.GetStringValue(TItem::eA), "&lt;");
  EXPECT_EQ(e.Item.GetStringValue(TItem::eB), "&#38;");
}

TEST(SchemaElement, AssignsAllOfItsContent) {
  Bound source(R"(<e id="1">text<a>x</a></e>)");
  Bound target("<f><b /></f>");
  target.Item.Assign(source.Item);
  EXPECT_EQ(target.Item.GetXML(), R"(<f id="1">text<a>x</a></f>)");
  source.Item.Assign(source.Item);
  EXPECT_EQ(source.Item.GetXML(), R"(<e id="1">text<a>x</a></e>)");
  target.Item.Clear();
  EXPECT_EQ(target.Item.GetXML(), "<f />");
}

// The copies and removals of a wrapper take no frame a level of the tree they reach.
TEST(SchemaElement, AssignsAndRemovesADeepTreeOnASmallStack) {
  test::OnSmallStack([] {
    Bound source("<e/>");
    TQzDOMElement* element = source.Item.AsElement();
    for (int i = 0; i < 100'000; ++i) element = element->AddElement("x");
    Bound target("<f><b /></f>");
    target.Item.Assign(source.Item);
    const std::string xml = source.Item.GetXML();
    EXPECT_TRUE(target.Item.GetXML() == "<f" + xml.substr(2, xml.size() - 6) + "</f>");
    target.Item.RemoveNode("x");
    EXPECT_EQ(target.Item.GetXML(), "<f />");
    source.Item.Clear();
    EXPECT_EQ(source.Item.GetXML(), "<e />");
  });
}

}  // namespace
}  // namespace qz
