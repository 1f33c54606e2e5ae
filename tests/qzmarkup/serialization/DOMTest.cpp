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

TEST(DOMSerializers, AnElementTravelsInItsDocumentsEncoding) {
  const auto document = TQzDOMDocument::CreateFromXML("<a><b>é</b></a>");
  document->SetEncoding("ISO-8859-1");
  TQzDOMElement* element = document->GetRootNode();
  EXPECT_EQ(QzSerialize(sfXML, element), "<a><b>\xE9</b></a>");
  QzDeserialize(sfXML, element, "<c>\xE8</c>");
  EXPECT_NE(element->GetXML().find("<c>è</c>"), std::string::npos);
  EXPECT_RAISES(QzDeserializeEx(sfXML, nullptr, TypeOf<TQzDOMElement>(), "<a/>"), "Exception: Not supported");
}

TEST(DOMSerializers, AMemberIsItsTextOnlyThroughTheInterface) {
  const auto document = TQzDOMDocument::CreateFromXML("<a>1</a>");
  EXPECT_EQ(Bare(sfXML, TOne<Ref<TQzDOMDocument>>{document}), "<V></V>");
  EXPECT_EQ(Bare(sfXML, TOne<Ref<IQzSerializable>>{document->GetRootNode()}), "<V><a>1</a></V>");
}

}  // namespace
}  // namespace qz::model
