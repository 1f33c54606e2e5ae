/*
 * Passes signed and encrypted messages between the store and OpenSSL in both directions, then
 * gives the store altered, mismatched and malformed input. Store begins with only Bob and his key;
 * ann exists as files and is added where a test needs a second recipient or a certificate without
 * a key. The files "content", "message" and "signature" carry the data between both sides. Several
 * error cases compare the full exception text, so rewording a message breaks them.
 */
#include "StoreFixture.h"
#include "crypt/uQzWinCrypt.h"

namespace qz::test {
namespace {

class Messages : public StoreFixture {
 protected:
  Messages() {
    // Both are self-signed, so a certificate's own PEM file can serve as the CAfile, and its
    // issuer's CN is also its own name.
    Issue("ann");
    Issue("bob");
    Bob = AddWithKey(Store, "bob");
    // Content already has its value here, because member initialisers run before the constructor's
    // body.
    Put("content", Content);
  }

  std::string Decrypted(ByteSpan message, PQzCertificate recipient = nullptr) {
    TMemoryStream content;
    Store.DecryptMessage(message, content, recipient);
    return content.Take();
  }

  const std::string Content = "line one\nline two\n";
  TQzCertificate* Bob;
};

TEST_F(Messages, OpenSslAcceptsOurSignatures) {
  const std::string verify = "cms -verify -binary -inform DER -in message -CAfile bob.pem -out verified";
  // A signing time is kept in whole seconds and may seem to precede the call, hence a second of
  // slack on both sides.
  const TDateTime before = IncSecond(NowUTC(), -1);
  Put("message", Store.SignMessage(AsBytes(Content), Bob, szOID_NIST_sha256));
  OpenSsl(verify);
  EXPECT_EQ(Text("verified"), Content);
  const TDateTime signedAt = Store.VerifyMessageTimeStamp(Get("message"));
  EXPECT_TRUE(before <= signedAt && signedAt <= IncSecond(NowUTC(), 1));

  // The last argument detaches the content: the message no longer contains it, and OpenSSL must be
  // given it through -content.
  Put("message", Store.SignMessage(AsBytes(Content), Bob, szOID_RSA_SHA256RSA, true));
  EXPECT_THAT(Text("message"), testing::Not(HasSubstr(Content)));
  OpenSsl(verify + " -content content");

  // This message carries neither the signer's certificate nor a signing time. OpenSSL gets the
  // certificate through -certfile, VerifyMessage fails although Bob is in Store, and the time
  // comes back as a default TDateTime rather than an exception.
  Put("message", Store.SignMessageWithKey(AsBytes(Content), Bob, szOID_OIWSEC_sha1, szOID_RSA_RSA));
  OpenSsl(verify + " -certfile bob.pem");
  EXPECT_THROW(Store.VerifyMessage(Get("message")), EQzCRYPT_SIGNER_NOT_FOUND);
  EXPECT_EQ(Store.VerifyMessageTimeStamp(Get("message")), TDateTime());
}

TEST_F(Messages, WeVerifyTwoSignersAndRefuseChanges) {
  // Streaming yields an encoding of indefinite length; -noattr makes the signatures cover the
  // content directly instead of a set of signed attributes.
  for (const char* options : {"-stream", "-noattr"}) {
    OpenSsl(
        Format("cms -sign -binary -nodetach %s -in content -signer ann.pem -inkey ann.key -signer bob.pem -inkey "
               "bob.key -outform DER -out message",
               options));
    TQzCertificateList signers;
    EXPECT_EQ(AsChars(Store.VerifyMessage(Get("message"), &signers)), Content);
    ASSERT_EQ(signers.Count(), 2);
    // True when exactly one of the two is Bob, whichever order the signers come in.
    EXPECT_NE(IsSameCert(signers.GetCertificate(0), Bob), IsSameCert(signers.GetCertificate(1), Bob));
    // The replacement has the same eight characters' length as "line two", so the encoding stays
    // well formed and only the digest differs.
    EXPECT_THROW(Store.VerifyMessage(AsBytes(ReplaceAll(Text("message"), "line two", "line 2  "))), EQzCryptException);
  }
  // The file still holds the -noattr message of the last round, which ends with the second
  // signer's signature. The first signer still holds, yet the list must stay empty: signers are
  // not reported in part.
  Bytes secondForged = Get("message");
  secondForged.back() ^= 1;
  TQzCertificateList signers;
  EXPECT_THROW(Store.VerifyMessage(secondForged, &signers), EQzCryptException);
  EXPECT_EQ(signers.Count(), 0);

  Bytes attributesForged = Store.SignMessage(AsBytes(Content), Bob, szOID_NIST_sha256);
  attributesForged.back() ^= 1;
  EXPECT_RAISES(Store.VerifyMessage(attributesForged), LayerError("CryptVerifyMessageSignature", "NTE_BAD_SIGNATURE"));
  EXPECT_THROW(Store.VerifyMessage(AsBytes("garbage")), EQzCRYPT_ASN1_BADTAG);
  // An envelope is well formed but of the wrong type, so it fails later than garbage does and with
  // another exception.
  EXPECT_RAISES(Store.VerifyMessage(Store.EncryptMessage(AsBytes("a"), encAES_128, {Bob})),
                "EQzCRYPT_INVALID_MSG_TYPE: The verification failed. Please check if the source is valid!");
  EXPECT_EQ(Store.VerifyMessageTimeStamp(AsBytes("garbage")), TDateTime());
}

TEST_F(Messages, ADetachedSignatureListsOnlyASignerThatHolds) {
  OpenSsl("cms -sign -binary -in content -signer ann.pem -inkey ann.key -outform DER -out signature");
  TQzCertificateList signers;
  // For a detached signature, changed content and an unreadable signature both return false
  // instead of raising.
  EXPECT_FALSE(Store.VerifyDetachedMessageSignature(AsBytes("changed"), Get("signature"), &signers));
  EXPECT_FALSE(Store.VerifyDetachedMessageSignature(AsBytes(Content), AsBytes("garbage"), &signers));
  // Without its content, a detached signature leaves VerifyMessage nothing that matches the signed
  // digest.
  EXPECT_THROW(Store.VerifyMessage(Get("signature")), EQzCRYPT_HASH_VALUE);
  EXPECT_TRUE(Store.VerifyDetachedMessageSignature(ByteString(Hex(AsBytes(Content))), ByteString(Hex(Get("signature"))),
                                                   beHex, &signers));
  // The same list went through both failed calls and must end up with the one signer that holds.
  ASSERT_EQ(signers.Count(), 1);
  EXPECT_EQ(signers.GetCertificate(0)->GetSubject().GetValue("CN"), "ann");
}

TEST_F(Messages, OpenSslReadsOurEnvelopes) {
  TQzCertificate* ann = Add(Store, "ann");
  const std::pair<TQzDataEncryptAlgorithm, const char*> cases[] = {
      {encAES_256, ""}, {encAES, szOID_RSAES_OAEP}, {enc3DES, szOID_RSA_RSA}, {encDES, ""}, {encRC2, ""}, {encRC4, ""}};
  for (const auto& [algorithm, keyEncryption] : cases) {
    SCOPED_TRACE(static_cast<int>(algorithm));
    Put("message", Store.EncryptMessage(AsBytes(Content), algorithm, {ann, Bob}, keyEncryption));
    // OpenSSL 3 keeps RC2, RC4 and single DES in the legacy provider. Naming a provider stops the
    // default one from loading by itself, so both are listed.
    EXPECT_EQ(
        OpenSsl(
            "cms -decrypt -provider legacy -provider default -inform DER -in message -recip ann.pem -inkey ann.key"),
        Content);
    // OpenSSL opened the message as ann; Store has no key for her and must open it as Bob, so each
    // round covers both recipients.
    EXPECT_EQ(Decrypted(Get("message")), Content);
    // OAEP has to appear in the one case that asks for it and in no other.
    EXPECT_EQ(ContainsText(OpenSsl("asn1parse -inform DER -in message"), "rsaesOaep"), algorithm == encAES);
  }
  EXPECT_THROW(Store.EncryptMessage(AsBytes(Content), encRC5, {Bob}), EQzCRYPT_UNKNOWN_ALGO);

  // Recipient data can be read without decrypting: ann has no private key in Store.
  const auto outside = GetCryptMessage(Store.EncryptMessage(AsBytes(Content), encAES_128, {ann}));
  EXPECT_EQ(outside->RecipientCount(), 1u);
  EXPECT_EQ(outside->GetRecipientCertInfo(0)->GetSerialNumber(), ann->GetSerialNumber());
  EXPECT_EQ(outside->GetRecipientCertInfo(0)->GetIssuer().GetValue("CN"), "ann");
}

TEST_F(Messages, WeReadALargeStreamedEnvelopeAsItsSecondRecipient) {
  const std::string large = Pattern(1'200'000);
  Put("large", large);
  OpenSsl("cms -encrypt -binary -stream -aes256 -in large -outform DER -out message ann.pem bob.pem");
  // DER sorts the recipients, so the message itself must tell which is the second.
  const auto outside = GetCryptMessage(Get("message"));
  // Store is left with the first recipient's certificate but no key at all, so decryption has to
  // fail.
  Store.DeleteCertificate(Bob);
  Add(Store, outside->GetRecipientCertInfo(0)->GetIssuer().GetValue("CN"));
  EXPECT_RAISES(Decrypted(Get("message")),
                "Exception: Failed to get the Recipients Certificate needed to decrypt the message");

  // Only the second recipient gets a key, so decryption must pass over the first and report the
  // one it used.
  const TQzCertificate* second = AddWithKey(Store, outside->GetRecipientCertInfo(1)->GetIssuer().GetValue("CN"));
  TQzCertificate* recipient = nullptr;
  // Comparing inside EXPECT_TRUE keeps a failure from printing more than a megabyte of text.
  EXPECT_TRUE(Decrypted(Get("message"), &recipient) == large);
  EXPECT_EQ(recipient, second);
}

TEST_F(Messages, EnvelopesOfOtherShapes) {
  // With -keyid the recipient is named by subject key identifier, which Issue puts into its
  // certificates, instead of by issuer and serial number.
  OpenSsl("cms -encrypt -binary -keyid -aes-128-gcm -in content -outform DER -out message bob.pem");
  Bytes message = Get("message");
  EXPECT_EQ(Decrypted(message), Content);
  // GCM's authentication tag ends the message, so the flipped bit must make decryption fail rather
  // than return altered text.
  message.back() ^= 1;
  EXPECT_RAISES(Decrypted(message), LayerError("CryptMsgControl", "NTE_BAD_DATA"));

  const Bytes signedMessage = Store.SignMessage(ByteSpan(), Bob, szOID_NIST_sha256);
  EXPECT_RAISES(Decrypted(signedMessage), "Exception: Failed to determine the Envelope Algorithm!");
  EXPECT_RAISES(GetCryptMessage(signedMessage)->GetRecipientCertInfo(0), "Exception: Not an enveloped message");

  // The signed message lies inside the envelope. Decrypting and then verifying must give the same
  // content as the single call that does both.
  const Bytes both =
      Store.SignAndEncryptMessage(AsBytes(Content), Bob, szOID_NIST_sha256, szOID_NIST_AES256_CBC, {Bob});
  EXPECT_EQ(AsChars(Store.VerifyMessage(AsBytes(Decrypted(both)))), Content);
  EXPECT_EQ(AsChars(CryptDecryptAndVerifyMessageSignature({{Store.GetCERTSTORE()}}, {}, 0, both)), Content);
}

TEST_F(Messages, TextTravelsAsMarkedUtf8) {
  const ByteString envelope = Store.EncryptMessage("é€", encAES_128, {Bob}, beHex);
  // Reading the raw bytes shows the byte order mark that the text overload puts in front; the text
  // overload of DecryptMessage takes it off again.
  EXPECT_EQ(Decrypted(FromHex(envelope.str())), "\uFEFFé€");
  EXPECT_EQ(Store.DecryptMessage(envelope, beHex), "é€");
  EXPECT_EQ(Store.VerifyMessage(Store.SignMessage(u"é€", Bob, szOID_NIST_sha256, beBase64), beBase64), "é€");
  // The mark FF FE makes the content UTF-16 little endian: E9 00 is U+00E9, returned as "é" in
  // UTF-8.
  EXPECT_EQ(
      Store.VerifyMessage(Store.SignMessage(ByteString(FromHex("FFFEE900")), Bob, szOID_NIST_sha256, beHex), beHex),
      "é");
}

TEST_F(Messages, BareSignatures) {
  const ByteString data(Content);
  // The last argument reverses the bytes into the order OpenSSL writes. This RSA padding has no
  // random part, so the two signatures can be compared as text. VerifySignature expects the
  // unreversed order and refuses this one.
  const ByteString reversed = Store.CreateSignature(data, Bob, hashSHA_256, beHex, true);
  EXPECT_EQ(reversed.str(), Hex(AsBytes(OpenSsl("dgst -sha256 -sign bob.key content"))));
  EXPECT_FALSE(Store.VerifySignature(data, reversed, beHex, Bob, hashSHA_256));

  const ByteString signature = Store.CreateSignature(data, Bob, hashSHA_256, beHex);
  // A null certificate leaves the choice to the store, which holds only Bob at this point.
  EXPECT_TRUE(Store.VerifySignature(data, signature, beHex, nullptr, hashSHA_256));
  TQzMemoryCertStore other;
  other.SetActive(true);
  const TQzCertificate* ann = Add(other, "ann");
  EXPECT_FALSE(Store.VerifySignature(data, signature, beHex, ann, hashSHA_256));
  // The certificate passed in need not belong to the store: other holds only ann.
  EXPECT_TRUE(other.VerifySignature(data, signature, beHex, Bob, hashSHA_256));

  EXPECT_RAISES(other.CreateSignature(data, ann, hashSHA1, beHex),
                "Exception: You must first load a certificate which can be used to create the signature!");
  Add(Store, "ann");
  EXPECT_RAISES(Store.VerifySignature(data, signature, beHex, Bob, hashSHA_256),
                "Exception: You must first load a certificate which can be used to verfiy the signature!");
}

TEST_F(Messages, AnEnvelopeMayBeMadeInPiecesIntoTheCallersBuffer) {
  const CMSG_ENVELOPED_ENCODE_INFO info{{szOID_NIST_AES256_CBC}, {{{szOID_RSA_RSA}, Bob->GetCertContext()}}};
  const HCRYPTMSG message = CryptMsgOpenToEncode(PKCS_7_ASN_ENCODING, 0, CMSG_ENVELOPED, info);
  CryptMsgUpdate(message, AsBytes("ab"), false);
  CryptMsgUpdate(message, AsBytes("c"), true);
  // The length is computed for three bytes, the sum of the pieces "ab" and "c", and must equal
  // what the finished message reports.
  Bytes buffer(CryptMsgCalculateEncodedLength(PKCS_7_ASN_ENCODING, 0, CMSG_ENVELOPED, info, "", 3));
  // An empty buffer only asks for the size, whereas one that is too short raises. Neither uses the
  // message up, so the full read afterwards still works.
  EXPECT_EQ(CryptMsgGetParam(message, CMSG_CONTENT_PARAM, 0, std::span<uint8_t>()), buffer.size());
  EXPECT_RAISES(CryptMsgGetParam(message, CMSG_CONTENT_PARAM, 0, std::span(buffer).first(9)),
                LayerError("CryptMsgGetParam", "ERROR_MORE_DATA"));
  CryptMsgGetParam(message, CMSG_CONTENT_PARAM, 0, buffer);
  CryptMsgClose(message);
  EXPECT_EQ(Decrypted(buffer), "abc");
}

}  // namespace
}  // namespace qz::test
