#include "common/uQzEncodings.h"
#include "support/Testing.h"

namespace qz {
namespace {

TEST(Encodings, MatchRfc4648) {
  const struct {
    std::string_view Bytes, Base64, Hex;
  } cases[] = {{"", "", ""}, {"f", "Zg==", "66"}, {"fo", "Zm8=", "666F"}, {"\xFB\xFF\xFEz", "+//+eg==", "FBFFFE7A"}};
  for (const auto& [bytes, base64, hex] : cases) {
    for (const auto& [encoding, text] : {std::pair(beBase64, base64), std::pair(beHex, hex)}) {
      EXPECT_EQ(TQzNetEncoding::GetEncoding(encoding).Encode(bytes), text);
      EXPECT_EQ(TQzNetEncoding::GetEncoding(encoding).Decode(text), bytes);
    }
  }
}

TEST(Encodings, SkipBlanksAndRefuseDamage) {
  EXPECT_EQ(TQzNetEncoding::Base64Ex().Decode("Zm9v\r\n Yg"), "foob");
  EXPECT_EQ(TQzNetEncoding::Hex().Decode("66 6f"), "fo");
  for (auto text : {"Zm9vY", "Zg==Zg==", "Zm*v"}) EXPECT_THROW(TQzNetEncoding::Base64Ex().Decode(text), EConvertError);
  for (auto text : {"666", "6g"}) EXPECT_THROW(TQzNetEncoding::Hex().Decode(text), EConvertError);
}

TEST(Encodings, Digests) {
  EXPECT_EQ(QzHashString("abc", beHex), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(QzHashString("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(MD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_NE(QzRandomToken(), QzRandomToken());
}

}  // namespace
}  // namespace qz
