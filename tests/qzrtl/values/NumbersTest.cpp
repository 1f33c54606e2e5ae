/*
 * Checks the text forms of floating point numbers, integers and GUIDs in both directions, with the
 * stress on limits: rounding to fifteen digits, overflow, underflow and input that a lenient
 * parser would let through.
 */
#include "Platform/rtl/Numbers.h"

#include <cfloat>
#include <cmath>

#include "Platform/rtl/Guid.h"
#include "Platform/rtl/Text.h"
#include "support/Testing.h"

namespace qz {
namespace {

TEST(Numbers, WritesTheGeneralFormat) {
  // Fifteen significant digits are kept, and rounding comes before the choice of notation:
  // 999999999999999.9 rounds up to sixteen places and so is written 1E15. Small values switch to
  // an exponent below 0.0001.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {-0.125, "-0.125"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-1.5e-7, "-1.5E-7"},
      {999999999999999, "999999999999999"},
      {999999999999999.9, "1E15"},
      {1234567890123456789.0, "1.23456789012346E18"},
      {99.99999999999999, "100"},
      {1e100, "1E100"},
      {NAN, "NaN"},
      {-INFINITY, "-INF"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text);
  EXPECT_EQ(FloatToStr(Extended(2.5e400L)), "2.5E400");
  // Rounded to fifteen digits, the largest double is written slightly above its true value, and
  // reading that text must still succeed.
  EXPECT_TRUE(TryStrToFloat(FloatToStr(DBL_MAX)));
}

TEST(Numbers, ReadsFloats) {
  // An exponent too small for a double reads as zero, however long it is, while one too large,
  // such as 1e999 below, is refused.
  const std::pair<const char*, double> cases[] = {{" +1.5 ", 1.5}, {"-.5", -0.5},         {"1.E+2", 100},
                                                  {"1e-999", 0},   {"1e-99999999999", 0}, {"-INF", -INFINITY}};
  for (const auto& [text, value] : cases) EXPECT_EQ(TryStrToFloat(text), value) << text;
  for (const char* text : {"", " ", ".", "1,5", "1e", "+-1", "0x10", "1e999", "nan", "Infinity", "1 2"}) {
    EXPECT_FALSE(TryStrToFloat(text)) << text;
  }
  EXPECT_EQ(StrToExtended("0.1").Value, 0.1L);
  EXPECT_RAISES(StrToFloat("x"), "EConvertError: 'x' is not a valid floating point value");
}

TEST(Numbers, IntegersKeepToTheirRange) {
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(StrToInt<uint64_t>(IntToStr(UINT64_MAX)), UINT64_MAX);
  EXPECT_EQ(StrToInt(" +7"), 7);
  // The width is a minimum: 0xAB is padded to four digits, but 0x1FF keeps its three.
  EXPECT_EQ(IntToHex(0xAB, 4) + IntToHex(0x1FF, 2), "00AB1FF");
  for (const char* text : {"", "-", "+-1", "1 ", "1.0", "2147483648"}) EXPECT_FALSE(TryStrToInt(text)) << text;
  EXPECT_RAISES(StrToInt<uint32_t>("-1"), "EConvertError: '-1' is not a valid integer value");
  EXPECT_EQ(TryRound(2.5), 2);
  // Two to the power of 63 is one more than the largest signed 64-bit integer.
  EXPECT_FALSE(TryRound(0x1p63) || TryRound(NAN));
}

TEST(Guid, IsRandomAndSurvivesItsText) {
  const TGUID guid = CreateGUID();
  EXPECT_NE(guid, CreateGUID());
  // Index 15 follows the brace, eight digits, a dash, four digits and another dash, and holds the
  // version digit, 4 for a random GUID.
  EXPECT_EQ(GUIDToString(guid)[15], '4');
  EXPECT_EQ(StringToGUID(LowerCase(GUIDToString(guid))), guid);
  EXPECT_EQ(GUIDToString({1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}), "{00000001-0002-0003-0405-060708090A0B}");
  EXPECT_FALSE(TryStringToGUID("{+0000001-0002-0003-0405-060708090A0B}") || TryStringToGUID("{}"));
}

}  // namespace
}  // namespace qz
