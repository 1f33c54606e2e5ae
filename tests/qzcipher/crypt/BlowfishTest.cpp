#include "crypt/uQzBlowfish.h"
#include "qzcipher/CryptFixture.h"

namespace qz::test {
namespace {

using Blowfish = CryptFixture;

const ByteString Key("0123456789abcdef");

TEST_F(Blowfish, MatchesThePublishedVectors) {
  const std::array<const char*, 3> vectors[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},
      {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"}};
  for (const auto& [key, plain, cipher] : vectors) {
    EXPECT_EQ(QzBlowFishEnc(ByteString(FromHex(key)), ByteString(FromHex(plain)), beHex, padCount).str(), cipher);
  }
}

TEST_F(Blowfish, TheStreamFormPadsItsSource) {
  const std::string thirteen = Pattern(13), sixteen = Pattern(16);
  const std::tuple<std::string, TPadding, const char*> cases[] = {
      {sixteen, padCount, ""},       {thirteen, padCount, "030303"},
      {thirteen, pad80, "800303"},   {thirteen, padZeroCount, "000003"},
      {thirteen, padZero, "000000"}, {thirteen, padSpace, "202020"}};
  for (const auto& [plain, padding, tail] : cases) {
    TMemoryStream source(plain), cipher, back;
    QzBlowFishEnc(Key, source, cipher, padding);
    EXPECT_EQ(Hex(source.GetMemory()), Hex(AsBytes(plain)) + tail);
    EXPECT_EQ(cipher.GetSize(), 16);
    Put("padded", source.View());
    OpenSsl("enc -provider legacy -provider default -bf-ecb -nopad -in padded -out cipher -K " + Hex(Key.bytes()));
    EXPECT_TRUE(cipher.View() == Text("cipher")) << tail;
    cipher.SetPosition(0);
    QzBlowFishDec(Key, cipher, back);
    EXPECT_TRUE(back.View() == source.View());
  }
  TMemoryStream empty, untouched("kept"), refused(thirteen);
  QzBlowFishEnc(ByteString("bad"), empty, untouched, padCount);
  EXPECT_TRUE(empty.View().empty() && untouched.View() == "kept");
  EXPECT_RAISES(QzBlowFishEnc(ByteString("bad"), refused, untouched, padCount), "Exception: Invalid keylength");
  EXPECT_TRUE(refused.View() == thirteen && untouched.View() == "kept");
}

TEST_F(Blowfish, AStreamIsReadFromItsPositionAndPaddedToWholeBlocksFromThere) {
  const std::string plain = Pattern(40'021);
  TricklingStream source("abc" + plain);
  source.SetPosition(3);
  TMemoryStream cipher;
  QzBlowFishEnc(Key, source, cipher, padCount);
  EXPECT_TRUE(source.View() == "abc" + plain + "\3\3\3");

  Put("plain", plain);
  OpenSsl("enc -provider legacy -provider default -bf-ecb -in plain -out cipher -K " + Hex(Key.bytes()));
  EXPECT_TRUE(cipher.View() == Text("cipher"));
}

TEST_F(Blowfish, OnlyZeroPaddingIsStripped) {
  const std::pair<TPadding, const char*> tails[] = {
      {padCount, "030303"}, {pad80, "800303"}, {padZeroCount, "000003"}, {padZero, ""}, {padSpace, "202020"}};
  for (const auto& [padding, tail] : tails) {
    const ByteString cipher = QzBlowFishEnc(Key, ByteString("hello"), beBase64, padding);
    ByteString plain;
    QzBlowFishDec(Key, cipher, beBase64, plain);
    EXPECT_EQ(Hex(plain.bytes()), Hex(AsBytes("hello")) + tail);
    QzBlowFishDec(Key, cipher, beBase64, plain, 5);
    EXPECT_EQ(plain.str(), "hello");
  }
}

TEST_F(Blowfish, WideTextPartialBlocksAndEmptyData) {
  std::u16string plain;
  QzBlowFishDec(Key, QzBlowFishEnc(Key, u"aé€", beHex, padZero), beHex, plain);
  EXPECT_TRUE(plain == u"aé€");
  QzBlowFishDec(Key, ByteString(QzBlowFishEnc(Key, u"four", beHex, padZero).str() + "FFFFFF"), beHex, plain, 9);
  EXPECT_TRUE(plain == u"four");
  QzBlowFishDec(Key, ByteString(), beHex, plain);
  EXPECT_TRUE(plain == u"four");
}

TEST_F(Blowfish, KeyLengthIsCheckedWhenThereIsData) {
  for (const size_t size : {3, 57}) {
    EXPECT_RAISES(QzBlowFishEnc(ByteString(Pattern(size)), u"a", beHex, padZero), "Exception: Invalid keylength");
  }
  EXPECT_EQ(QzBlowFishEnc(ByteString(Pattern(56)), u"a", beHex, padZero).size(), 16u);
  EXPECT_TRUE(QzBlowFishEnc(ByteString(), u"", beHex, padZero).empty());
}

}  // namespace
}  // namespace qz::test
