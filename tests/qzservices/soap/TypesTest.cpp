/*
 * Checks how a SOAP response is taken apart and how a date-time value passes through the XML
 * serializer and back. The response tests feed literal envelopes to Read and look at the version,
 * the header, the chosen response element or the exception. The date-time tests compare the
 * written text as well as the value read back.
 */
#include "Platform/rtl/Rtti.h"
#include "ipc/uQzSOAPTypes.h"
#include "support/Testing.h"
#include "xml/uQzSerializer.h"

namespace qz::test {
namespace {

Ref<TQzSOAPResponse> Read(std::string_view text, std::string_view responseName) {
  TMemoryStream stream{std::string(text)};
  return TQzSOAPResponse::Create(stream, responseName);
}

TEST(SoapResponse, FindsItsPartsInTheEnvelopesNamespace) {
  // The root is in lower case and the requested name has another prefix, yet both have to match:
  // "x:PingResponse" finds m:PingResponse. The byte E9 is é in ISO-8859-1, so the header check
  // also proves that the declared encoding is used.
  const auto response = Read(
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><e:envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:m=\"urn:m\"><e:Header><m:Session>\xE9</m:Session></e:Header><e:Body><m:PingResponse><m:R>1</m:R>"
      "</m:PingResponse></e:Body></e:envelope>",
      "x:PingResponse");
  EXPECT_EQ(response->GetVersion(), soap12);
  ASSERT_TRUE(response->HasHeader());
  EXPECT_EQ(response->GetHeader()->FirstElement()->GetAsString(), "é");
  EXPECT_EQ(response->GetResponse()->GetQualifiedName(), "m:PingResponse");
  EXPECT_EQ(response->GetArgument("m:R")->GetAsString(), "1");

  // Another namespace is SOAP 1.1, and the parts must be in it.
  const auto other = Read("<Envelope xmlns=\"urn:x\"><Body><Fault/></Body></Envelope>", "Ignored");
  EXPECT_EQ(other->GetVersion(), soap11);
  EXPECT_TRUE(other->GetIsFault());
  EXPECT_EQ(other->GetResponse()->GetLocalName(), "Fault");
  // This Body is in urn:t while the envelope is in urn:x, so it does not count as the body.
  EXPECT_THROW(Read("<s:Envelope xmlns:s=\"urn:x\" xmlns:t=\"urn:t\"><t:Body/></s:Envelope>", "R"), EQzDomNotFound);
  // Here the body is found, but it holds neither R nor a fault.
  EXPECT_THROW(Read("<s:Envelope xmlns:s=\"urn:x\"><s:Body><Other/></s:Body></s:Envelope>", "R"), EQzDomNotFound);
  EXPECT_RAISES(Read("<Answer/>", "R"),
                "EQzSOAPException: The response returned by the server is not a valid SOAP response!");
}

struct TStamp : TObject {
  // Never stays null throughout, to show what the serializer writes for a missing object.
  std::unique_ptr<TXSDateTime> When, Never;
  QZ_CLASS(TStamp) { t.Name("Test.TStamp").Property<&TStamp::When>("When").Property<&TStamp::Never>("Never"); }
};

TEST(SoapDateTime, TravelsAsAnXMLSchemaDateTime) {
  TStamp stamp;
  stamp.When = std::make_unique<TXSDateTime>();
  stamp.When->SetAsDateTime(EncodeDateTime(2024, 2, 29, 13, 5, 7, 250));
  const std::string xml = QzSerialize(sfXML, stamp);
  EXPECT_NE(xml.find(">2024-02-29T13:05:07.250<"), std::string::npos) << xml;
  EXPECT_NE(xml.find(">1899-12-30T00:00:00"), std::string::npos) << xml;  // A nil one is the date-time 0.

  TStamp copy;
  QzDeserialize(sfXML, copy, xml);
  ASSERT_TRUE(copy.When);
  EXPECT_EQ(copy.When->GetAsDateTime(), stamp.When->GetAsDateTime());

  TXSDateTime zoned;
  zoned.XSToNative("2024-02-29T12:00:00Z");
  // The Z marks UTC, so noon is converted to local time on reading; the text written back carries
  // an offset.
  EXPECT_EQ(zoned.GetAsDateTime(), UTCToLocal(EncodeDateTime(2024, 2, 29, 12)));
  EXPECT_EQ(QzDecodeISODateTime(zoned.NativeToXS()).TimeZone, tzfOffset);
}

}  // namespace
}  // namespace qz::test
