#include "Fixture.h"
#include "xml/uQzXMLDOM.h"

namespace qz::model {
namespace {

TEST(DOMSerializers, ADocumentIsItsOwnText) {
  const std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"1\"><c>\xE9</c></a>";
  Ref<TQzDOMDocument> document;
  QzDeserialize(sfXML, document, xml);
  ASSERT_TRUE(document);
  EXPECT_EQ(QzSerialize(sfXML, document), xml);

  TMemoryStream json;
  document->SaveToJSONStream(json);
  EXPECT_EQ(QzSerialize(sfJSON, document), json.View());
  EXPECT_RAISES(QzDeserialize(sfJSON, document, "{}"), "Exception: There is no registered deserializer for \"JSON\"!");
}

// In the code page that its document is saved in, whether that was set or loaded; outside a document in UTF-8.
// Data read into a document replace what it held, as a second root would make it one that no reader takes; data
// that fail leave it as it was.
TEST(DOMSerializers, ADocumentReadIntoIsReplaced) {
  for (const auto& [data, raises, xml] : std::initializer_list<std::tuple<std::string, std::string, std::string>>{
           {"<b>2</b>", "nothing", "<b>2</b>"},
           {"<?xml version=\"1.0\"?><!--c--><b/>", "nothing", "<?xml version=\"1.0\"?><!--c--><b />"},
           {"<b><c/>", "EQzDomSyntax", "<?p?><a x=\"1\">1</a>"},
           {"<b/><c/>", "EQzDomSyntax", "<?p?><a x=\"1\">1</a>"},
       }) {
    Ref<TQzDOMDocument> document = TQzDOMDocument::CreateFromXML("<?p?><a x='1'>1</a>");
    const std::string raised = test::Raised([&] { QzDeserialize(sfXML, document, data); });
    EXPECT_EQ(raised.substr(0, raised.find(':')), raises) << data;
    EXPECT_EQ(document->GetXML(), xml) << data;
    EXPECT_EQ(document->GetRootNode()->GetQualifiedName(), xml.find("<a") != xml.npos ? "a" : "b");
  }
}

TEST(DOMSerializers, AnElementTravelsInItsDocumentsEncoding) {
  const auto set = TQzDOMDocument::CreateFromXML("<a><b>é</b></a>");
  set->SetEncoding("ISO-8859-1");
  const auto loaded = TQzDOMDocument::Create();
  TMemoryStream bytes(std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a><b>\xE9</b></a>"));
  loaded->LoadFromStream(bytes);
  const auto alone = MakeRef<TQzDOMElement>("a");
  alone->AddElement("b")->SetAsString("é");
  for (const auto& [element, written, read] :
       std::initializer_list<std::tuple<TQzDOMElement*, std::string, std::string>>{
           {set->GetRootNode(), "<a><b>\xE9</b></a>", "\xE8"},
           {loaded->GetRootNode(), "<a><b>\xE9</b></a>", "\x80"},
           {alone.get(), "<a><b>é</b></a>", "è"},
       }) {
    EXPECT_EQ(QzSerialize(sfXML, element), written);
    TQzDOMElement* target = element;
    QzDeserialize(sfXML, target, "<c>" + read + "</c>");
    EXPECT_EQ(element->LastElement()->GetAsString(), read == "\x80" ? "€" : "è");
  }
  EXPECT_RAISES(QzDeserializeEx(sfXML, nullptr, TypeOf<TQzDOMElement>(), "<a/>"), "Exception: Not supported");
}

TEST(DOMSerializers, AMemberIsItsTextOnlyThroughTheInterface) {
  const auto document = TQzDOMDocument::CreateFromXML("<a>1</a>");
  EXPECT_EQ(Bare(sfXML, TOne<Ref<TQzDOMDocument>>{document}), "<V></V>");
  EXPECT_EQ(Bare(sfXML, TOne<Ref<IQzSerializable>>{document->GetRootNode()}), "<V><a>1</a></V>");
}

}  // namespace
}  // namespace qz::model
