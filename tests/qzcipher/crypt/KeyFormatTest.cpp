#include "Platform/cryptoapi/Blobs.h"
#include "crypt/uQzCryptUtils.h"
#include "crypt/uQzWinCrypt.h"
#include "qzcipher/CryptFixture.h"

namespace qz::test {
namespace {

std::string Written(const auto& write) {
  TDERStream stream;
  write(stream);
  stream.Reverse();
  return Hex(stream.GetMemory());
}

TEST(DERStream, WritesLengthsAndIntegers) {
  const std::pair<int, const char*> lengths[] = {
      {127, "7F"}, {128, "8180"}, {255, "81FF"}, {256, "820100"}, {65535, "82FFFF"}};
  for (const auto& row : lengths) EXPECT_EQ(Written([&](auto& s) { s.WriteLength(row.first); }), row.second);
  const std::pair<int, const char*> integers[] = {{65537, "0203010001"}, {128, "02020080"}, {0, "020100"}};
  for (const auto& row : integers) EXPECT_EQ(Written([&](auto& s) { s.WriteUnsignedInt(row.first); }), row.second);
  EXPECT_EQ(Written([](auto& s) { s.WriteIntBuf(Bytes{1, 0}); }), "02020001");
}

TEST(DERStream, ReadLengthSwallowsZeros) {
  TDERStream stream(FromHex("820101 00 83 0000 05"));
  EXPECT_EQ(stream.ReadLength(), 256);
  EXPECT_RAISES(stream.ReadLength(), "Exception: Invalid Data (too long)");
  stream.SkipNulls();
  EXPECT_RAISES(stream.ReadUnsignedInt(), "Exception: Integer expected, however a different type was read!");
}

class KeyFormats : public CspFixture {
 protected:
  // Every conversion of key.pem, in both directions, against OpenSSL's.
  void CompareWithOpenSsl() {
    OpenSsl("rsa -in key.pem -outform MSBLOB -out private.blob");
    OpenSsl("rsa -in key.pem -outform PVK -pvk-none -out private.pvk");
    OpenSsl("rsa -in key.pem -traditional -outform DER -out private.der");
    OpenSsl("rsa -in key.pem -traditional -out private.pem");
    OpenSsl("rsa -in key.pem -pubout -outform MSBLOB -out public.blob");
    OpenSsl("rsa -in key.pem -pubout -outform DER -out public.der");
    OpenSsl("rsa -in key.pem -pubout -out public.pem");
    OpenSsl("rsa -in key.pem -RSAPublicKey_out -outform DER -out pkcs1.der");

    EXPECT_EQ(DERToPrivKey(Get("private.der"), pfkPrivateKeyBlob), Get("private.blob"));
    EXPECT_EQ(PrivKeyToDER(Get("private.pvk"))->View(), Text("private.der"));
    Put("our.pvk", DERToPrivKey(Get("private.der"), pkfPVK));
    EXPECT_THAT(OpenSsl("rsa -inform PVK -in our.pvk -traditional"), testing::HasSubstr(Text("private.pem")));

    for (const auto& key :
         {Csp.ImportPrivKey(Text("key.pem"), {kiExportable}), Csp.ImportPrivKey(Text("private.pem"), {kiExportable}),
          Csp.ImportPrivKey(Get("private.der"), kfPEM, {kiExportable}),
          Csp.ImportKey(Get("private.pvk"), {kiExportable})}) {
      EXPECT_EQ(key->ExportPrivateKey(kfCryptoAPI), Get("private.blob"));
      EXPECT_EQ(key->ExportPrivateKeyToPEM(), ReplaceAll(Text("private.pem"), "\n", "\r\n"));
    }
    for (const auto& key :
         {Csp.ImportPubKey(Text("public.pem")), Csp.ImportPubKey(Get("public.der"), kfDER),
          Csp.ImportPubKey(Get("pkcs1.der"), kfDER), Csp.ImportPubKey(Get("public.blob"), kfCryptoAPI)}) {
      EXPECT_EQ(key->ExportPublicKey(kfCryptoAPI), Get("public.blob"));
      TMemoryStream pem;
      key->ExportPublicKey(pem, kfPEM);
      EXPECT_EQ(pem.View(), ReplaceAll(Text("public.pem"), "\n", "\r\n"));
    }
  }
};

TEST_F(KeyFormats, EqualOpenSsls) {
  for (const int bits : {512, 2048}) {
    SCOPED_TRACE(bits);
    OpenSsl(Format("genrsa -out key.pem %d", bits));
    CompareWithOpenSsl();
  }
}

TEST_F(KeyFormats, EqualOpenSslsWithAShortComponent) {
  // About one key in two hundred has a coefficient whose top byte is zero.
  constexpr size_t TopOfCoefficient = 20 + 64 + 5 * 32 - 1;
  Bytes blob;
  do {
    blob = Csp.GenerateKey(algRSA_KEYX, {kcExportable}, 512)->ExportPrivateKey(kfCryptoAPI);
  } while (blob[TopOfCoefficient] != 0);
  Put("short.blob", blob);
  OpenSsl("rsa -inform MSBLOB -in short.blob -out key.pem");
  CompareWithOpenSsl();
}

TEST_F(KeyFormats, APkcs8KeyBecomesTheExchangePair) {
  OpenSsl("genrsa -out key.pem 512");
  OpenSsl("pkcs8 -topk8 -nocrypt -in key.pem -outform DER -out pkcs8.der");
  OpenSsl("rsa -in key.pem -pubout -outform DER -out public.der");
  CryptImportPKCS8({Get("pkcs8.der"), Csp.GetCRYPTPROV()}, 0);
  Bytes info(200);
  info.resize(CryptExportPublicKeyInfo(Csp.GetCRYPTPROV(), AT_KEYEXCHANGE, X509_ASN_ENCODING, info));
  EXPECT_EQ(info, Get("public.der"));
}

TEST(KeyBlobs, PublicKeysGoToDerAndBackInEveryLengthForm) {
  const struct {
    int Bits;
    size_t Size;
    const char* Head;  // Up to the modulus; a key under 800 bits has short lengths only.
  } cases[] = {{512, 94, "305C300D06092A864886F70D0101010500034B003048024100"},
               {2048, 294, "30820122300D06092A864886F70D01010105000382010F003082010A0282010100"},
               {4096, 550, "30820222300D06092A864886F70D01010105000382020F003082020A0282020100"}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Bits);
    const BLOBHEADER header{.Type = PUBLICKEYBLOB, .KeyAlg = CALG_RSA_KEYX};
    const RSAPUBKEY key{RSAPUBKEY::PublicMagic, static_cast<uint32_t>(test.Bits), 65537};
    const Bytes blob = Concatenate({BytesOf(header), BytesOf(key), Bytes(test.Bits / 8, 0xC3)});
    const auto der = PUBBlobToDER(blob);
    const std::string hex = Hex(der->GetMemory());
    EXPECT_EQ(der->GetSize(), test.Size);
    EXPECT_TRUE(hex.starts_with(test.Head) && hex.ends_with("0203010001")) << hex;
    EXPECT_EQ(DERToPUBBlob(der->GetMemory()), blob);
  }
}

TEST_F(KeyFormats, TruncatedKeysFail) {
  const auto key = Csp.GenerateKey(algRSA_KEYX, {kcExportable}, 512);
  const auto forEachPrefix = [](const Bytes& whole, const auto& read) {
    for (size_t size = 1; size < whole.size(); ++size)
      EXPECT_THROW(read(ByteSpan(whole).first(size)), Exception) << size;
  };
  forEachPrefix(key->ExportPublicKey(kfDER), [](ByteSpan der) {
    EXPECT_EQ(DERToPUBBlob(der, false), Bytes());
    DERToPUBBlob(der, true);
  });
  forEachPrefix(key->ExportPrivateKey(kfDER), [](ByteSpan der) { DERToPrivKey(der, pkfPVK); });
  forEachPrefix(key->ExportPrivateKey(kfCryptoAPI), [](ByteSpan blob) { PrivKeyToDER(blob); });
  forEachPrefix(key->ExportPrivateKey(kfCryptoAPI), [&](ByteSpan blob) { Csp.ImportKey(blob); });
}

TEST_F(KeyFormats, KeysOfAnotherKindRaise) {
  Bytes blob = Csp.GenerateKey(algRSA_KEYX, {}, 512)->ExportPublicKey(kfCryptoAPI);
  EXPECT_RAISES(PrivKeyToDER(blob), "Exception: Invalid PEM Data. 7 expected, 6 returned.");
  EXPECT_RAISES(DERToPUBBlob(blob), "Exception: Invalid data. 48 expected, 6 returned.");
  blob[0] = PRIVATEKEYBLOB;
  EXPECT_RAISES(PrivKeyToDER(blob), "Exception: Not a RSA2 Private Key");
  EXPECT_RAISES(DERToPUBBlob(Bytes(), false), "Exception: Invalid KeyLength");

  OpenSsl("genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:512 -pkeyopt rsa_keygen_pubexp:4294967297 -out wide.pem");
  EXPECT_RAISES(Csp.ImportPrivKey(Text("wide.pem")), "Exception: Invalid KeyLength");
  OpenSsl("genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out ec.pem");
  EXPECT_RAISES(Csp.ImportPrivKey(Text("ec.pem")), "Exception: The private key is not an RSA key!");
  EXPECT_RAISES(Csp.ImportPubKey(Text("ec.pem")),
                "EQzCryptException: There is no PEM block that contains a public key!");
  EXPECT_RAISES(Csp.ImportPubKey(OpenSsl("pkey -in ec.pem -pubout")),
                "EQzCryptException: There is no PEM block that contains a valid public key!");
}

// An RSAPrivateKey whose eight numbers have the given sizes. Their value does not matter to the converters.
Bytes PrivateKeyOfSizes(const std::array<size_t, 8>& sizes) {
  TDERStream stream;
  for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) stream.WriteIntBuf(Bytes(*size, 0x11));
  stream.WriteBuffer(Bytes{0, 1, 2});
  stream.WriteLength(stream.GetSize());
  stream.WriteByte(0x30);
  stream.Reverse();
  return ToBytes(stream.GetMemory());
}

TEST(KeyBlobs, ComponentsAreFittedToTheirFields) {
  // The numbers in the order of the DER: modulus, public and private exponent, the primes, their exponents,
  // coefficient.
  const std::pair<std::array<size_t, 8>, const char*> cases[] = {
      {{64, 3, 64, 32, 32, 32, 32, 32}, ""},
      {{64, 3, 64, 32, 32, 32, 32, 31}, ""},
      {{64, 1, 62, 30, 32, 29, 32, 32}, ""},
      {{64, 4, 64, 32, 32, 32, 32, 32}, ""},
      {{64, 5, 64, 32, 32, 32, 32, 32}, "Exception: Invalid KeyLength"},
      {{64, 3, 65, 32, 32, 32, 32, 32}, "Exception: Invalid KeyLength"},
      {{64, 3, 64, 33, 32, 32, 32, 32}, "Exception: Invalid KeyLength"},
      {{64, 3, 64, 32, 32, 32, 32, 33}, "Exception: Invalid KeyLength"}};
  for (const auto& [sizes, error] : cases) {
    SCOPED_TRACE(testing::PrintToString(sizes));
    const Bytes der = PrivateKeyOfSizes(sizes);
    if (*error) {
      EXPECT_RAISES(DERToPrivKey(der, pfkPrivateKeyBlob), error);
      continue;
    }
    const Bytes blob = DERToPrivKey(der, pfkPrivateKeyBlob);
    ASSERT_EQ(blob.size(), 20u + 2 * 64 + 5 * 32);
    EXPECT_EQ(PrivKeyToDER(blob)->View(), AsChars(der));
  }
}

TEST(Pem, Pkcs8IsUnwrappedByItsOwnLengths) {
  for (const size_t size : {3, 100, 200, 1000}) {
    const Bytes inner = PrivateKeyOfSizes({size, 1, 1, 1, 1, 1, 1, 1});
    TDERStream info;
    info.WriteBuffer(Bytes(inner.rbegin(), inner.rend()));
    info.WriteLength(inner.size());
    info.WriteByte(4);
    for (const uint8_t byte : {0, 5, 1, 1, 1, 0x0D, 0xF7, 0x86, 0x48, 0x86, 0x2A, 9, 6, 13, 0x30, 0, 1, 2}) {
      info.WriteByte(byte);
    }
    info.WriteLength(info.GetSize());
    info.WriteByte(0x30);
    info.Reverse();
    std::string name;
    TMemoryStream pem(EncodePEMData("PRIVATE KEY", info.GetMemory()));
    EXPECT_EQ(DecodePEMData(pem, pemPrivateKey, name), inner) << size;
    EXPECT_EQ(name, "RSA PRIVATE KEY");
  }
}

TEST(Pem, BlocksAreFoundAmongOtherText) {
  const std::string certificates =
      EncodePEMData("CERTIFICATE", AsBytes("a")) + EncodePEMData("CERTIFICATE", AsBytes("b"));
  TMemoryStream stream("before\n" + certificates + EncodePEMData("PUBLIC KEY", AsBytes("c")) + "after");
  const auto decode = [&](TPEMBlockType type) {
    std::string name = "stale";
    stream.SetPosition(0);
    const Bytes bytes = DecodePEMData(stream, type, name);
    return Format("%s/%s", name, AsChars(bytes));
  };
  std::string block;
  EXPECT_TRUE(GetPEMBlock(stream, pemCertificate, block));
  EXPECT_EQ(block, certificates);
  EXPECT_EQ(decode(pemCertificate), "CERTIFICATE/ab");
  EXPECT_EQ(decode(pemPublicKey), "RSA PUBLIC KEY/c");
  EXPECT_EQ(decode(pemPrivateKey), "/");
  stream.SetPosition(0);
  EXPECT_FALSE(GetPEMBlock(stream, pemPrivateKey, block));
}

}  // namespace
}  // namespace qz::test
