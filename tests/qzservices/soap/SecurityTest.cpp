/*
 * Posts requests with a username token and checks the security header that the server received.
 * One test takes the password digest and compares it with a value computed by Python, so that the
 * library is not measured against itself. The other sends a plain password together with a time
 * stamp. Both go through PostWithToken, which sends the request and parses the recorded body, and
 * then read single elements by their paths.
 */
#include "SoapFixture.h"
#include "common/uQzEncodings.h"
#include "xml/uQzXMLUtils.h"

namespace qz::test {
namespace {

// Base64(SHA-1(nonce + created + password)), worked out by Python from the texts alone.
std::string DigestByPython(std::string_view nonce, std::string_view created, std::string_view password) {
  // The nonce is decoded from Base64 before hashing, while the other two go in as UTF-8 text.
  // PYTHONUTF8 makes Python read the umlaut and the euro sign correctly. Each value stands between
  // single quotes in the shell command, so the test texts must not contain one.
  const CommandResult result = RunCommand(
      Format("PYTHONUTF8=1 python3 -c 'import base64, hashlib, sys; n, c, p = sys.argv[1:]; "
             "print(base64.b64encode(hashlib.sha1(base64.b64decode(n) + c.encode() + p.encode()).digest()).decode())' "
             "'%s' '%s' '%s'",
             nonce, created, password));
  EXPECT_EQ(result.Status, 0);
  return std::string(Trim(result.Output));
}

class Security : public SoapFixture {
 protected:
  Security() {
    // The alias env is used in the paths below and as the prefix of mustUnderstand, so they change
    // together.
    Client.InitSOAPEnv(Format("http://127.0.0.1:%d/soap/Shop", Port), "env",
                       {"xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"", "xmlns:m=\"urn:shop\""});
    Answer(Envelope("<m:PingResponse/>"));
  }

  // Posts a request with a token, and gives the Security element that the server got.
  Ref<TQzDOMDocument> PostWithToken(TQzSOAPWSSeVersion version, std::string_view password, bool addTimeStamp,
                                    TQzSOAPWSSePasswordType type, TQzTimeZoneFormat format = tzfNone) {
    const Ref<IQzSOAPRequest> request = Client.CreateRequest("m:Ping");
    request->AddUsernameToken(version, "ann", password, addTimeStamp, type, format);
    request->Post("urn:shop#Ping");
    // The result is the whole envelope as a document, so callers select from the root and have to
    // keep the Ref while they use its elements.
    return TQzDOMDocument::CreateFromXML(LastSent().Body);
  }

  static std::string Text(TQzDOMDocument& document, std::string_view path) {
    return document.SelectSingleElement(path, {soRaise})->GetAsString();
  }
};

TEST_F(Security, SendsADigestThatOthersCanCheck) {
  const std::string password = "Kennwört € 2";
  const auto sent = PostWithToken(wsseOasis200401, password, false, wssePasswordDigest);
  TQzDOMElement* const security = sent->SelectSingleElement("/env:Envelope/env:Header/wsse:Security", {soRaise});
  EXPECT_EQ(security->GetNamespaceURI(), SOAPWSSeArr[wsseOasis200401]);
  EXPECT_EQ(security->GetAttribute("env:mustUnderstand"), "1");
  EXPECT_EQ(security->GetAttribute("xmlns:wsu"), SOAPWsuArr[wsseOasis200401]);
  // No time stamp was asked for, so wsu:Created appears only inside the token.
  EXPECT_EQ(security->FindElement("wsu:Timestamp"), nullptr);

  TQzDOMElement* const token = security->FindElement("wsse:UsernameToken", {soRaise});
  std::vector<std::string> children;
  for (TQzDOMElement* child = token->FirstElement(); child; child = child->NextElement()) {
    children.push_back(child->GetQualifiedName());
  }
  EXPECT_EQ(Join(children, " "), "wsse:Username wsse:Password wsse:Nonce wsu:Created");
  EXPECT_TRUE(token->GetAttribute("wsu:Id").starts_with("SecurityToken-"));
  // The GUID in the ID must lose its braces, because an XML ID may not contain them.
  EXPECT_EQ(token->GetAttribute("wsu:Id").find_first_of("{}"), std::string::npos);
  EXPECT_EQ(Text(*sent, "//wsse:Username"), "ann");
  TQzDOMElement* const digest = token->FindElement("wsse:Password", {soRaise});
  EXPECT_EQ(digest->GetAttribute("Type"), std::string(SOAPWSSeUTPArr[wsseOasis200401]) + "PasswordDigest");
  const std::string nonce = Text(*sent, "//wsse:Nonce");
  EXPECT_EQ(TQzNetEncoding::Base64Ex().DecodeStringToBytes(nonce).size(), 16u);
  const std::string created = Text(*sent, "//wsse:UsernameToken/wsu:Created");
  // Days counts in whole days, so 1.0 / 24 / 60 allows a difference of one minute.
  EXPECT_NEAR(QzXMLToDateTime(created).Days, Now().Days, 1.0 / 24 / 60);
  // Nonce and creation time are taken from the message itself, just as a receiver would have to
  // do.
  EXPECT_EQ(digest->GetAsString(), DigestByPython(nonce, created, password));

  // A new nonce every time.
  EXPECT_NE(Text(*PostWithToken(wsseOasis200401, password, false, wssePasswordDigest), "//wsse:Nonce"), nonce);
}

TEST_F(Security, SendsATimeStampAndAPlainPassword) {
  const auto sent = PostWithToken(wsse200306, "Kennwört", true, wssePasswordText, tzfUTC);
  TQzDOMElement* const stamp = sent->SelectSingleElement("//wsse:Security/wsu:Timestamp", {soRaise});
  EXPECT_EQ(stamp->GetNamespaceURI(), SOAPWsuArr[wsse200306]);
  EXPECT_TRUE(stamp->GetAttribute("wsu:Id").starts_with("Timestamp-"));
  const std::string created = stamp->FindElement("wsu:Created", {soRaise})->GetAsString();
  const std::string expires = stamp->FindElement("wsu:Expires", {soRaise})->GetAsString();
  EXPECT_TRUE(created.ends_with("Z")) << created;
  // The stamp is valid for five minutes: 5 * 60 * 1000 = 300,000 milliseconds. Both times are read
  // as UTC, the format they were written in.
  EXPECT_EQ(MilliSecondsBetween(QzXMLToDateTime(created, tzfUTC), QzXMLToDateTime(expires, tzfUTC)), 300'000);
  // Stamp and token share one moment, so the two texts must be equal to the last digit.
  EXPECT_EQ(Text(*sent, "//wsse:UsernameToken/wsu:Created"), created);
  TQzDOMElement* const password = sent->SelectSingleElement("//wsse:Password", {soRaise});
  EXPECT_EQ(password->GetAttribute("Type"), "wsse:PasswordText");
  EXPECT_EQ(password->GetAsString(), "Kennwört");
  // Without soRaise a missing element gives null. A plain password needs no nonce, so none is
  // sent.
  EXPECT_EQ(sent->SelectSingleElement("//wsse:Nonce"), nullptr);
}

}  // namespace
}  // namespace qz::test
