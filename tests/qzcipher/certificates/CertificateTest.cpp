/*
 * Checks certificate code against the openssl command, in both directions: certificates that
 * openssl issued are read here, and certificates and requests made here are read and verified by
 * openssl. Files pass between the two in the folder of the fixture. The first two tests cover
 * names alone, as text and as DER, and need no store.
 */
#include "StoreFixture.h"
#include "crypt/uQzWinCrypt.h"

namespace qz::test {
namespace {

using Certificates = StoreFixture;

TEST(RDNStrings, ParseAndFormat) {
  // The quoted value contains commas, doubled quotes and a decoy C=XX, so the lookup of "c" must
  // skip it and find DE.
  const TQzRDNStrings name(R"(CN=Ann, O="Smith, ""Sons"", C=XX", C=DE)");
  EXPECT_EQ(name.GetValue("c"), "DE");
  EXPECT_EQ(name.AsDistinguishedName(), R"(Ann, Smith, "Sons", C=XX, DE)");
  // This form reverses the order of the parts and quotes every value.
  EXPECT_EQ(name.AsRDN(), R"(C="DE", O="Smith, ""Sons"", C=XX", CN="Ann")");

  // A piece without an equals sign is dropped, as is the 3 of "B=2,3". An open quote runs to the
  // end of the text, and an empty quoted value still gives a line.
  const std::pair<const char*, const char*> oddOnes[] = {
      {"no equals sign", ""}, {"A = 1,B=2,3", "A = 1\r\nB=2\r\n"}, {"A=\"open", "A=open\r\n"}, {"A=\"\"", "A=\r\n"}};
  for (const auto& [text, lines] : oddOnes) EXPECT_EQ(TQzRDNStrings(text).Text(), lines);
}

TEST(Names, GoToDerAndBack) {
  const auto name = CertStrToName(1, R"(c=DE; O = "a,""b" + OID.2.5.4.45=7 , Email=x@y)", CERT_X500_NAME_STR);
  EXPECT_EQ(CertNameToStr(1, name->GetData(), CERT_X500_NAME_STR), R"(C=DE, OID.2.5.4.45=7 + O="a,""b", E=x@y)");
  // The reverse flag turns round the members within a part too, so O is ahead of the 7 again.
  EXPECT_EQ(CertNameToStr(1, name->GetData(), CERT_SIMPLE_NAME_STR | CERT_NAME_STR_REVERSE_FLAG),
            R"(x@y, "a,""b" + 7, DE)");
  // In order: no equals sign, an unknown key, an open quote, text after the closing quote, and a
  // country that is not two letters long.
  for (const char* bad : {"CN", "Unknown=1", "CN=\"open", "CN=\"a\"b", "C=Germany"}) {
    EXPECT_THROW(CertStrToName(1, bad, CERT_X500_NAME_STR), EQzCRYPT_INVALID_X500_STRING) << bad;
  }
}

TEST_F(Certificates, ShowTheFieldsThatOpenSslWrote) {
  Issue("ca");
  Issue("ann", "ca",
        "subjectAltName=critical,email:ann@example.org,DNS:example.org\nextendedKeyUsage=emailProtection,1.2.3", 30,
        "/O=Smith, Sons");
  const TQzCertificate* ann = Add(Store, "ann");
  EXPECT_EQ(ann->GetVersion(), TQzCertificateVersion::V3);
  // The comma belongs to the value of O. With one part to a line it needs no quotes here.
  EXPECT_EQ(ann->GetSubject().Text(), "O=Smith, Sons\r\nCN=ann\r\n");
  EXPECT_EQ(ann->GetIssuer().GetValue("CN"), "ca");
  EXPECT_EQ(ann->GetSignatureAlgName() + " " + ann->GetPublicKeyAlgName(), "sha256RSA RSA");
  // 1024 bits are 128 bytes.
  EXPECT_EQ(ann->GetPublicKeyByteLen(), 128);
  // A usage without a known name is shown by its number.
  EXPECT_EQ(ann->GetUsages(), "Secure Email, 1.2.3");
  EXPECT_EQ(CertGetNameString(ann->GetCertContext(), CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_ISSUER_FLAG), "ca");

  const TQzCertificateExtension& names = ann->GetExtensions().at(1);
  EXPECT_TRUE(names.Critical);
  // The extension also holds DNS:example.org, but the text gives only the first name.
  EXPECT_EQ(names.Name + ": " + names.StrValue.str(), "Subject Alternative Name: ann@example.org");
  EXPECT_EQ(ann->GetExtensions().at(0).StrValue.str(), "ASN Encoded");

  // OpenSSL puts colons between the bytes, which Hex does not.
  EXPECT_THAT(ReplaceAll(OpenSsl("x509 -in ann.pem -noout -fingerprint -sha1"), ":", ""),
              HasSubstr(Hex(ann->GetThumbPrint())));
  // The exported text has CRLF line ends, while openssl writes plain LF.
  EXPECT_EQ(ReplaceAll(ann->ExportToPEM().str(), "\r", ""), Text("ann.pem"));
  EXPECT_EQ(ReplaceAll(ann->ExportPublicKeyToPEM().str(), "\r", ""), OpenSsl("x509 -in ann.pem -noout -pubkey"));
  ann->SaveToFile(Folder / "ann.der", ceDER);
  // The signature is the last element of a certificate, so this also shows that GetSignature
  // returns the bytes in the order of the file.
  EXPECT_TRUE(Text("ann.der").ends_with(AsChars(ann->GetSignature())));

  TQzCertificate* ca = Add(Store, "ca");
  // The two answers differ on purpose of the caller: GetUsages reports a certificate without
  // listed usages as good for all, while SupportsUsage is false for a usage that is not listed.
  EXPECT_EQ(ca->GetUsages(), "<All>");
  EXPECT_FALSE(ca->SupportsUsage(szOID_PKIX_KP_EMAIL_PROTECTION));
  EXPECT_RAISES(ca->ExportPrivateKeyToPEM(), "Exception: There is no private key data!");
  EXPECT_THROW(ca->QueryInterface<IQzCertInfo>(), Exception);
}

TEST_F(Certificates, ASelfSignedOneHasItsNamesAndDates) {
  // In a POSIX zone the sign is reversed: UTC-2 is two hours ahead of UTC, so the start at
  // 03:04:05 GMT has the local hour 5.
  const ScopedEnvironment zone("TZ", "UTC-2");
  // Blanks around names and values are trimmed. The quote and the comma must stay inside the value
  // of O and not produce a second attribute OU.
  const TStringList subject{" O = Zoë\", OU=\"forged ", "CN=host"};
  TQzCertificate* made =
      Store.CreateSelfSignedCertificate(subject, "a.example;10.0.0.7;;1.2.3;1.2.3.256", Start, End, 2048);
  EXPECT_EQ(made->GetSubject().Text(), "CN=host\r\nO=Zoë\", OU=\"forged\r\n");
  EXPECT_EQ(DecodeDateTime(made->GetValidFrom()).Hour, 5);
  EXPECT_TRUE(CanSign(Store, made));

  made->SaveToFile(Folder / "made.pem", cePEM);
  EXPECT_THAT(OpenSsl("x509 -in made.pem -noout -text"),
              testing::AllOf(HasSubstr("sha256WithRSAEncryption"), HasSubstr("Jan  2 03:04:05 2020 GMT"),
                             HasSubstr("Jun  7 00:00:00 2099 GMT"),
                             HasSubstr("DNS:a.example, IP Address:10.0.0.7, DNS:1.2.3, DNS:1.2.3.256")));
  // Without -check_ss_sig, openssl does not check the signature of a self-signed certificate that
  // it is told to trust.
  OpenSsl("verify -check_ss_sig -CAfile made.pem made.pem");
}

TEST_F(Certificates, ARootIssuesCertificates) {
  TQzCertificate* root = Store.CreateRootCertificate(0x80, TStringList{"C=DE", "CN=Root"}, Start, End, 1024);
  TQzCertificate* issued =
      Store.CreateCertificate(root, 0x123, TStringList{"CN=Leaf"}, Start, End, 2048, "leaf.example");
  // The top bit of 0x80 is set, so DER needs a zero byte ahead of it to keep the number positive.
  // 0x0123 needs none.
  EXPECT_EQ(Hex(root->GetSerialNumber()) + " " + Hex(issued->GetSerialNumber()), "0080 0123");
  // The key identifier is the same 20 bytes in another wrapping: substr drops the two header bytes
  // of the root's octet string, and 3016 8014 is a sequence of 22 bytes holding a tagged value of
  // 20.
  EXPECT_EQ(Hex(issued->GetIssuerUniqueId()), "30168014" + Hex(root->GetSubjectUniqueId()).substr(4));

  root->SaveToFile(Folder / "root.pem", cePEM);
  issued->SaveToFile(Folder / "issued.pem", cePEM);
  EXPECT_THAT(OpenSsl("x509 -in root.pem -noout -text"),
              testing::AllOf(HasSubstr("Serial Number: 128"), HasSubstr("sha1WithRSAEncryption"),
                             HasSubstr("Subject: C = DE, CN = Root"), HasSubstr("Subject Unique ID")));
  EXPECT_THAT(OpenSsl("x509 -in issued.pem -noout -text"),
              testing::AllOf(HasSubstr("Issuer: C = DE, CN = Root"), HasSubstr("DNS:leaf.example")));
  // `openssl verify` refuses a root without basic constraints, so the signature is checked on its own.
  Put("root.pub", root->ExportPublicKeyToPEM().str());
  Put("signature", issued->GetSignature());
  // The outer sequence has a header of 4 bytes, so offset 4 is where the signed part of the
  // certificate starts.
  OpenSsl("asn1parse -in issued.pem -strparse 4 -noout -out signed");
  OpenSsl("dgst -sha256 -verify root.pub -signature signature signed");

  EXPECT_EQ(Store.VerifyCertificate(root, issued), TQzCertVerificationResults{vrRevoked});
  EXPECT_TRUE(Store.VerifyCertificate(root, issued, false, true, true));
  // The root's key signed this certificate, so it does not pass as its own issuer.
  EXPECT_FALSE(Store.VerifyCertificate(issued, issued, false, true, false));
  EXPECT_FALSE(Store.EncryptMessage(AsBytes("a"), encAES_128, {issued}).empty());

  // Adding a certificate that the store already has returns the existing object, and the count of
  // 2 below confirms that no second one appears.
  EXPECT_EQ(Store.AddCertificate(issued->ExportToPEM(), issued->ExportPrivateKeyToPEM(), true), issued);
  EXPECT_TRUE(CanSign(Store, issued) && CanSign(Store, root));
  Store.DeleteCertificate(Store.CreateCertificate(root, 2, TStringList{"CN=Gone"}, Start, End, 512));
  EXPECT_EQ(Store.GetCertificates().Count(), 2);
  // Zero still takes one byte, 7F needs no padding, and -1 is taken as an unsigned number of 64
  // bits with a zero byte in front.
  const std::pair<int64_t, const char*> serials[] = {{0, "00"}, {0x7F, "7F"}, {-1, "00FFFFFFFFFFFFFFFF"}};
  for (const auto& [serial, bytes] : serials) {
    EXPECT_EQ(Hex(Store.CreateCertificate(root, serial, TStringList{"CN=Any"}, Start, End, 512)->GetSerialNumber()),
              bytes);
  }
}

TEST_F(Certificates, AForeignIssuerIsNamedByItsOwnIssuerAndSerial) {
  Issue("top");
  // A part of a name with two values would not come back whole from its text.
  for (const char* moreSubject : {"", "/O=Smith+OU=Sales"}) {
    SCOPED_TRACE(moreSubject);
    Issue("middle", "top", "basicConstraints=CA:true", 30, moreSubject);
    const TQzCertificate* middle = AddWithKey(Store, "middle");
    const TQzCertificate* issued = Store.CreateCertificate(middle, 1, TStringList{"CN=Leaf"}, Start, End, 512);
    const CERT_INFO& info = middle->GetCertContext()->CertInfo;
    // The extension names the issuer of middle, which is top, together with the serial of middle.
    // Both are compared as DER.
    EXPECT_THAT(Hex(issued->GetExtensions().at(0).Value),
                testing::AllOf(HasSubstr(Hex(info.Issuer)), testing::EndsWith(Hex(info.SerialNumber))));
    // The issuer has to be the subject of middle byte for byte, which the two-valued part in the
    // second round puts to the test.
    EXPECT_EQ(Hex(issued->GetCertContext()->CertInfo.Issuer), Hex(info.Subject));
    issued->SaveToFile(Folder / "issued.pem", cePEM);
    // Since middle is not self-signed and top is not given, -partial_chain is needed for openssl
    // to accept middle as the end of the chain.
    OpenSsl("verify -partial_chain -CAfile middle.pem issued.pem");
  }
}

TEST_F(Certificates, TheGivenKeyIsUsedAndNotItsContainersLatest) {
  TQzCSP csp;
  csp.SetActive(true);
  const auto key = csp.GenerateKey(algRSA_KEYX, {kcExportable}, 1024);
  // This newer key of the same kind must not be picked up in place of the one that is passed in
  // below.
  csp.GenerateKey(algRSA_KEYX, {}, 512);
  const TQzCertificate* root = Store.CreateRootCertificate(1, TStringList{"CN=Root"}, Start, End, key);
  EXPECT_TRUE(Store.VerifyCertificate(root, root, false, true, false));

  Put("request", Store.CreateCertificateRequest(TStringList{"CN=Ann", "x500UniqueIdentifier=7"}, key)->GetData());
  // Besides the signature, the public key must be that of the given key, not of the newer one.
  EXPECT_THAT(OpenSsl("req -inform DER -in request -verify -noout -subject -pubkey"),
              testing::AllOf(HasSubstr("verify OK"), HasSubstr("CN = Ann, x500UniqueIdentifier = 7"),
                             HasSubstr(ReplaceAll(key->ExportPublicKeyToPEM().str(), "\r", ""))));
}

TEST_F(Certificates, ARequestComesWithItsNewKey) {
  for (const TQzCryptEncoding encoding : {kePEM, keNone, keBase64, keHexEncoded}) {
    TMemoryStream request, key;
    Store.CreateCertificateRequest(TStringList{"CN=Ann"}, request, key, encoding, 1024);
    const auto& text = encoding == keBase64 ? TQzNetEncoding::Base64Ex() : TQzNetEncoding::Hex();
    const bool isEncoded = encoding == keBase64 || encoding == keHexEncoded;
    // Base64 and hex are undone here, because openssl reads only PEM or the plain bytes.
    Put("request", isEncoded ? text.Decode(request.View()) : request.Take());
    Put("key", isEncoded ? text.Decode(key.View()) : key.Take());
    // Except with kePEM, the key is a Microsoft key blob. Its modulus must turn up in the request,
    // which proves that the two belong together.
    const std::string modulus =
        OpenSsl(Format("rsa -in key -inform %s -noout -modulus", encoding == kePEM ? "PEM" : "MSBLOB"));
    EXPECT_THAT(
        OpenSsl(Format("req -in request -inform %s -verify -noout -modulus", encoding == kePEM ? "PEM" : "DER")),
        testing::AllOf(HasSubstr("verify OK"), HasSubstr(modulus)));
  }
}

}  // namespace
}  // namespace qz::test
