#include "crypt/uQzWinCrypt.h"
#include "qzcipher/CryptFixture.h"

namespace qz::test {
namespace {

class Ciphers : public CspFixture {
 protected:
  static std::string SecretOf(const Ref<IQzCspKey>& key) { return Hex(key->ExportKey()).substr(24); }

  std::string DecryptedByOpenSsl(const std::string& arguments) {
    OpenSsl("enc -d -provider legacy -provider default -in cipher -out plain " + arguments);
    return Text("plain");
  }
};

TEST_F(Ciphers, OpenSslReadsAStreamOfSeveralChunks) {
  const struct {
    TQzAlgorithm Algorithm;
    size_t KeySize;
    TQzCryptMode Mode;
    const char* Name;
    size_t IvSize;
  } cases[] = {{algAES_256, 32, cmCBC, "aes-256-cbc", 16},
               {algAES_192, 24, cmECB, "aes-192-ecb", 0},
               {algAES_128, 16, cmCFB, "aes-128-cfb8", 16},
               {algAES_128, 16, cmOFB, "aes-128-ofb", 16},
               {alg3DES, 24, cmCBC, "des-ede3-cbc", 8},
               {alg3DES_112, 16, cmCBC, "des-ede-cbc", 8},
               {algDES, 8, cmCBC, "des-cbc", 8},
               {algRC2, 16, cmCBC, "rc2-cbc", 8},
               {algRC4, 16, cmCBC, "rc4", 0}};
  for (const auto& [algorithm, keySize, mode, name, ivSize] : cases) {
    const Bytes secret = Csp.Random(keySize), iv = Csp.Random(ivSize);
    const auto key = Csp.ImportKey(algorithm, secret, iv, mode);
    for (const size_t size : {128 * 1024, 150'001}) {
      SCOPED_TRACE(Format("%s, %d bytes", name, size));
      const std::string plain = Pattern(size);
      TMemoryStream source(plain), cipher, back;
      Csp.EncryptStream(source, key, cipher);
      Put("cipher", cipher.View());
      EXPECT_TRUE(DecryptedByOpenSsl(Format("-%s -K %s -iv '%s'", name, Hex(secret), Hex(iv))) == plain);
      cipher.SetPosition(0);
      Csp.DecryptStream(cipher, key, back);
      EXPECT_TRUE(back.View() == plain);
    }
  }
}

TEST_F(Ciphers, StreamsMayTrickleFailOrBeOverwritten) {
  const auto key = Csp.GenerateKey(algAES_128);
  const std::string plain = Pattern(70'000);
  const Bytes expected = Csp.EncryptBuffer(AsBytes(plain), true, key);

  struct Boaster : TMemoryStream {
    using TMemoryStream::TMemoryStream;
    int64_t GetSize() override { return 1'000'000; }
  } boaster(plain);
  TMemoryStream dest(Pattern(100'000));
  EXPECT_THROW(Csp.EncryptStream(boaster, key, dest), EReadError);

  TricklingStream source(plain);
  dest.SetPosition(0);
  EXPECT_EQ(Csp.EncryptStream(source, key, dest), std::ssize(expected));
  EXPECT_TRUE(dest.View().starts_with(AsChars(expected)));
}

TEST_F(Ciphers, TextIsEncryptedAsUtf16) {
  const auto key = Csp.ImportKey(algAES_128, ByteString("0123456789abcdef"));
  const ByteString cipher = Csp.EncryptString("é€", key, beBase64);
  EXPECT_EQ(Csp.DecryptString(cipher, key, beBase64), "é€");
  EXPECT_EQ(Hex(Csp.DecryptAnsiString(cipher, beBase64, key).bytes()), "E900AC20");
  EXPECT_TRUE(Csp.DecryptWideString(Csp.EncryptBuffer(FromHex("410042"), true, key), key) == u"A");
  EXPECT_EQ(Csp.DecryptString(Csp.EncryptString("", key), key), "");
  EXPECT_RAISES(Csp.DecryptString(Bytes(16), key),
                "EQzCryptException: Failed to decrypt the data. The data could not be decrypted using the provided "
                "key. (NTE_BAD_DATA)!");
  EXPECT_RAISES(Csp.EncryptBuffer(Bytes(15), false, key), LayerError("CryptEncrypt", "NTE_BAD_DATA"));
  EXPECT_EQ(Csp.DecryptString(cipher, key, beBase64), "é€");
}

TEST_F(Ciphers, RsaCiphertextIsReversed) {
  const auto pair = ImportOpenSslKey();
  const auto publicKey = Csp.ImportPubKey(Text("public.pem"));
  for (const auto& [option, padding] : {std::pair{dcoNone, "pkcs1"}, {dcoOAEP, "oaep"}}) {
    const Bytes cipher = Csp.EncryptBuffer(AsBytes("secret"), true, publicKey, option == dcoOAEP);
    Put("cipher", cipher);
    EXPECT_EQ(OpenSsl(Format("pkeyutl -decrypt -rev -inkey key.pem -in cipher -pkeyopt rsa_padding_mode:%s", padding)),
              "secret");
    EXPECT_EQ(Csp.DecryptAnsiString(cipher, pair, option).str(), "secret");
  }
  EXPECT_EQ(Csp.DecryptAnsiString(Get("cipher"), pair, dcoRSANoPaddingCheck).size(), 128u);
  EXPECT_RAISES(Csp.DecryptAnsiString(Get("cipher"), publicKey), LayerError("CryptDecrypt", "NTE_NO_KEY"));
  EXPECT_RAISES(Csp.EncryptBuffer(Bytes(118), true, pair), LayerError("CryptEncrypt", "NTE_BAD_LEN"));
}

TEST_F(Ciphers, DerivedKeysAreTheDigestOrItsStretch) {
  const Bytes digest = Csp.HashString("password", hashSHA1);
  std::string stretched;
  for (const uint8_t pad : {0x36, 0x5C}) {
    Bytes block(64, pad);
    for (size_t i = 0; i < digest.size(); ++i) block[i] ^= digest[i];
    stretched += Hex(Csp.HashBuffer(block, hashSHA1));
  }
  EXPECT_EQ(SecretOf(Csp.DeriveKey(algAES_256, "password", {kcExportable})), stretched.substr(0, 64));
  EXPECT_EQ(SecretOf(Csp.DeriveKey(alg3DES, "password", {kcExportable}, 168)), stretched.substr(0, 48));
  EXPECT_EQ(SecretOf(Csp.DeriveKey(algRC4, "password", {kcExportable})), Hex(digest).substr(0, 32));

  Put("cipher", Csp.EncryptBuffer(AsBytes("data"), true, Csp.DeriveKey(algAES_128, algSHA_256, AsBytes("abc"))));
  EXPECT_EQ(DecryptedByOpenSsl("-aes-128-cbc -K BA7816BF8F01CFEA414140DE5DAE2223 -iv 0"), "data");

  // A 40-bit key is salted with the digest's next bytes, or not at all.
  Put("cipher", Csp.EncryptBuffer(AsBytes("data"), true, Csp.DeriveKey(algRC4, "password", {kcCreateSalt}, 40)));
  EXPECT_EQ(DecryptedByOpenSsl("-rc4 -K " + Hex(digest).substr(0, 32)), "data");
  Put("cipher", Csp.EncryptBuffer(AsBytes("data"), true, Csp.DeriveKey(algRC2, "password", {}, 40)));
  EXPECT_EQ(DecryptedByOpenSsl("-rc2-40-cbc -iv 0 -K " + Hex(digest).substr(0, 10)), "data");
}

TEST_F(Ciphers, KeysTravelUnderOtherKeys) {
  const auto pair = Csp.GenerateKey(algExchangePair, {kcExportable}, 1024);
  const auto session = Csp.GenerateKey(algAES_256, {kcExportable});
  const auto received = Csp.ImportKey(session->ExportSessionKey(pair), {kiExportable}, pair);
  EXPECT_EQ(received->GetAlgorithm(), algAES_256);
  EXPECT_EQ(SecretOf(received), SecretOf(session));

  const Bytes wrapped = pair->ExportPrivateKey(kfCryptoAPI, session);
  EXPECT_THROW(Csp.ImportKey(wrapped), EQzCryptException);
  EXPECT_EQ(Csp.ImportKey(wrapped, {}, session)->ExportPublicKey(kfDER), pair->ExportPublicKey(kfDER));

  EXPECT_RAISES(session->ExportSessionKey(nullptr), "EQzCryptException: A valid key-exchange Key is required!");
  EXPECT_THAT(Raised([&] { session->ExportSessionKey(session); }),
              testing::EndsWith("Try algRSA_KEYX. (NTE_BAD_KEY)!"));
  EXPECT_THAT(Raised([&] { Csp.ImportKey(wrapped, {}, session)->ExportPrivateKey(kfDER); }),
              testing::EndsWith("import the key (NTE_BAD_KEY_STATE)!"));
}

TEST_F(Ciphers, BadKeysAndOptionsAreRefused) {
  EXPECT_RAISES(Csp.ImportKey(alg3DES, Bytes(16)),
                "Exception: Invalid Key Length (16 bytes)!\r\nThe length of the key must be 24 bytes.");
  EXPECT_RAISES(Csp.ImportKey(algRC4, Bytes(17)),
                "Exception: Invalid Key Length (136 bits)!\r\nThe length of the key must be between 40 and 128 bits.");
  EXPECT_RAISES(Csp.ImportKey(algDES, ByteString("12345678"), ByteString()), "Exception: Invalid key-length!");
  EXPECT_RAISES(Csp.ImportKey(algAES_128, Bytes(16), Bytes(15)), LayerError("CryptSetKeyParam", "NTE_BAD_LEN"));
  EXPECT_EQ(CryptGetKeyParam(Csp.ImportKey(algDES, Bytes(8), Bytes(9, 1))->GetHandle(), KP_IV), Bytes(8, 1));
  EXPECT_THROW(Csp.ImportKey(algAES_128, Bytes(16), cmCTS), EQzCryptException);
  EXPECT_RAISES(Csp.ImportKey("1EF1B5B0" + std::string(40, '0'), beHex), "Exception: No keydata provided!");

  EXPECT_RAISES(Csp.GenerateKey(algRC4, {kcNoSalt}, 128),
                "EQzCryptException: The kcNoSalt option is only applicable with 40bits symmetric keys!");
  EXPECT_RAISES(Csp.DeriveKey(algRC4, "a", {kcArchivable}),
                "EQzCryptException: The kcArchivable option is not applicable to the DeriveKey!");
  const char* invalid =
      "EQzCryptException: One ore more specified options are not valid for the selected algorithm! (NTE_BAD_FLAGS)";
  EXPECT_RAISES(Csp.GenerateKey(algAES_128, {}, 256), invalid);
  EXPECT_RAISES(Csp.GenerateKey(algRSA_KEYX, {kcUserProtected}), invalid);
}

}  // namespace
}  // namespace qz::test
