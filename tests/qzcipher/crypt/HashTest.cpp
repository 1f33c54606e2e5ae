#include "qzcipher/CryptFixture.h"

namespace qz::test {
namespace {

using Hashes = CspFixture;

TEST_F(Hashes, MatchThePublishedVectors) {
  const std::pair<TQzHashingAlgorithm, const char*> startsOfAbc[] = {
      {hashMD4, "A448017AAF21D852"},     {hashMD5, "900150983CD24FB0"},     {hashSHA1, "A9993E364706816A"},
      {hashSHA_256, "BA7816BF8F01CFEA"}, {hashSHA_384, "CB00753F45A35E8B"}, {hashSHA_512, "DDAF35A193617ABA"}};
  for (const auto& [algorithm, start] : startsOfAbc) {
    EXPECT_THAT(Csp.HashAnsiString(ByteString("abc"), beHex, algorithm).str(), testing::StartsWith(start));
  }
  EXPECT_RAISES(Csp.HashString("", hashMD2),
                LayerError("CryptCreateHash",
                           "The requested algorithm is not supported by the chosen provider! (NTE_BAD_ALGID)"));
  EXPECT_RAISES(Csp.HashString("", TQzHashingAlgorithm{1}),
                "EQzCryptException: The requested algorithm is not supported");
}

TEST_F(Hashes, AStringIsHashedAsUtf16) {
  Put("wide", FromHex("610062006300"));
  TMemoryStream digest;
  EXPECT_EQ(Csp.HashString("abc", digest, hashSHA_256), 32);
  EXPECT_EQ(digest.View(), OpenSsl("dgst -sha256 -binary wide"));
}

TEST_F(Hashes, AStreamUpToOneBufferIsHashedWholeAndALargerOneFromItsPositionToTheFirstShortRead) {
  const std::string data = Pattern(20);
  struct Case {
    bool trickling;
    int64_t position;
    uint64_t bufferSize;
    size_t from, to;
    std::vector<uint64_t> progress;
  };
  const Case cases[] = {{false, 5, 20, 0, 20, {0, 20}},
                        {true, 5, 0, 0, 20, {0, 20}},
                        {false, 0, 10, 0, 20, {0, 10, 20}},
                        {false, 5, 10, 5, 20, {0, 10, 15}},
                        {true, 5, 10, 5, 12, {0, 7}}};
  for (const auto& [trickling, position, bufferSize, from, to, progress] : cases) {
    std::unique_ptr<TMemoryStream> stream =
        trickling ? std::make_unique<TricklingStream>(data) : std::make_unique<TMemoryStream>(data);
    stream->SetPosition(position);
    std::vector<uint64_t> reported;
    EXPECT_EQ(Csp.HashStream(*stream, hashSHA1, bufferSize, [&](TObject*, uint64_t done) { reported.push_back(done); }),
              Csp.HashBuffer(AsBytes(data.substr(from, to - from)), hashSHA1))
        << bufferSize << " from " << position;
    EXPECT_EQ(reported, progress);
  }
}

TEST_F(Hashes, HmacMatchesRfc2202And4231) {
  const ByteString question("what do ya want for nothing?");
  const auto jefe = Csp.ImportKey(algRC2, "4A656665", beHex, {kiIPSecHMACKey});
  EXPECT_EQ(Csp.HMACAnsiString(question, jefe, beHex, hashSHA1).str(), "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79");
  TMemoryStream stream(std::string("Test Using Larger Than Block-Size Key - Hash Key First"));
  EXPECT_EQ(Csp.HMACStream(stream, Csp.ImportKey(algHMAC, Bytes(131, 0xAA)), beHex, hashSHA_256).str(),
            "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54");
  EXPECT_RAISES(Csp.HMACString("", nullptr, beHex, hashSHA1), LayerError("CryptCreateHash", "NTE_BAD_KEY"));
}

TEST_F(Hashes, Pbkdf2MatchesRfc6070AndOpenSsl) {
  const ByteString password("password"), salt("salt");
  EXPECT_EQ(Hex(Csp.PBKDF2(hashSHA1, password, salt, 1)), "0C60C80F961F0E71F3A9B524AF6012062FE037A6");
  EXPECT_EQ(Hex(Csp.PBKDF2(hashSHA1, password, salt, 4096)), "4B007901B765489ABEAD49D926F721D065A429C1");
  for (const auto& [algorithm, bits, blockSize] : {std::tuple{hashSHA_256, 256, 64}, {hashSHA_512, 512, 128}}) {
    for (const int size : {blockSize, blockSize + 1}) {
      const ByteString longPassword(std::string(size, 'p'));
      EXPECT_EQ(AsChars(Csp.PBKDF2(algorithm, longPassword, salt, 3)),
                OpenSsl(Format("kdf -binary -keylen %d -kdfopt digest:SHA%d -kdfopt pass:%s -kdfopt salt:salt "
                               "-kdfopt iter:3 PBKDF2",
                               bits / 8, bits, longPassword.str())));
    }
  }
  EXPECT_THROW(Csp.PBKDF2(hashSHA1, password, salt, 0), EArgumentException);
  EXPECT_THROW(Csp.PBKDF2(hashMD5, password, salt, 1), Exception);
}

TEST_F(Hashes, Pbkdf2MatchesThePublishedSha256Vectors) {
  const std::tuple<const char*, const char*, uint32_t, const char*> vectors[] = {
      {"password", "salt", 1, "120FB6CFFCF8B32C43E7225256C4F837A86548C92CCC35480805987CB70BE17B"},
      {"password", "salt", 2, "AE4D0C95AF6B46D32D0ADFF928F06DD02A303F8EF3C251DFD6E2D85A95474C43"},
      {"password", "salt", 4096, "C5E478D59288C841AA530DB6845C4C8D962893A001CE4E11A4963873AA98134A"},
      // The first block of the 64 bytes of RFC 7914.
      {"passwd", "salt", 1, "55AC046E56E3089FEC1691C22544B605F94185216DDE0465E68B9D57C20DACBC"}};
  for (const auto& [password, salt, iterations, expected] : vectors) {
    EXPECT_EQ(Hex(Csp.PBKDF2(hashSHA_256, ByteString(password), ByteString(salt), iterations)), expected);
  }
}

TEST_F(Hashes, SignaturesGoBothWaysWithOpenSsl) {
  const auto key = ImportOpenSslKey();
  const ByteString data("signed data");
  Put("data", data.str());
  Put("ours", Csp.SignBuffer(data.bytes(), hashSHA_256, boBigEndian));
  OpenSsl("dgst -sha256 -verify public.pem -signature ours data");

  OpenSsl("dgst -sha512 -sign key.pem -out theirs data");
  Bytes theirs = Get("theirs");
  const auto publicKey = Csp.ImportPubKey(Text("public.pem"));
  EXPECT_TRUE(Csp.VerifyAnsiString(data, Hex(theirs), beHex, publicKey, hashSHA_512, boBigEndian));
  EXPECT_FALSE(Csp.VerifyAnsiString(data, Hex(theirs), beHex, publicKey, hashSHA_512, boLittleEndian));
  EXPECT_FALSE(Csp.VerifyAnsiString(ByteString("other"), Hex(theirs), beHex, publicKey, hashSHA_512, boBigEndian));
  theirs[9] ^= 1;
  EXPECT_FALSE(Csp.VerifyAnsiString(data, Hex(theirs), beHex, publicKey, hashSHA_512, boBigEndian));

  for (const bool withOid : {true, false}) {
    const ByteString signature = Csp.SignString("é", beBase64, hashSHA1, boLittleEndian, withOid);
    EXPECT_EQ(Csp.VerifyWideString(u"é", signature.str(), beBase64, key, hashSHA1), withOid);
  }
}

}  // namespace
}  // namespace qz::test
