#include "common/uQzDateUtils.h"
#include "common/uQzStringUtils.h"
#include "common/uQzVariants.h"
#include "support/Testing.h"

namespace qz {
namespace {

TEST(DateUtils, SplitsISOTexts) {
  const std::pair<const char*, TQzDateTimeParts> cases[] = {
      {"2024-05-09", {true, 2024, 5, 9}},
      {"10000-01-01", {true, 10000, 1, 1}},
      {"-0044-03-15-05:00", {true, 44, 3, 15, false, 0, 0, 0, 0, true, tzfOffset, -300}},
      {"22:01", {false, 0, 0, 0, true, 22, 1}},
      {"\n 22:01:02.5Z ", {false, 0, 0, 0, true, 22, 1, 2, 500, false, tzfUTC}},
      {"2024-05-09T22:01:02.1239999+0530", {true, 2024, 5, 9, true, 22, 1, 2, 123, false, tzfOffset, 330}},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(QzDecodeISODateTime(text), parts) << text;
  for (const char* text : {"", "abc", "2024-5-9", "999-01-01", "100000-01-01", "2024-05-09T", "10:00:00.", "10:00+",
                           "10:00+02:", "10:00+25:00", "10:00Zx"}) {
    EXPECT_THROW(QzDecodeISODateTime(text), EConvertError) << text;
  }
}

TEST(DateUtils, EncodesDurationsAndSplitsZoneOffsets) {
  EXPECT_EQ(QzEncodeDuration(1, 2, 1, 1, 1, 1, 500, true), (TQzDuration{true, 14, 90061.5}));
  EXPECT_THROW(QzEncodeDuration(200'000'000, 0, 0, 0, 0, 0, 0), EConvertError);

  const test::ScopedEnvironment zone("TZ", "America/St_Johns");
  int offset = 0, hours = 0, minutes = 0;
  QzCalcTimeZoneOffset(EncodeDateTime(2024, 1, 15, 12), offset, hours, minutes);
  EXPECT_EQ(Format("%d %d %d", offset, hours, minutes), "-210 3 30");
  EXPECT_EQ(QzUTCToLocal(QzLocalToUTC(EncodeDateTime(2024, 7, 1, 9))), EncodeDateTime(2024, 7, 1, 9));
}

TEST(StringUtils, TokenizesPadsAndChangesCase) {
  EXPECT_EQ(QzTokenize("a |  | b | ", " | "), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_TRUE(QzTokenize("", ",").empty());
  EXPECT_EQ(QzPadLeft("é", 3, '0') + QzPadLeft("abc", 2), "00éabc");
  EXPECT_EQ(QzCharCase("firstName élan", ccFirstUpper), "FirstName Élan");
  EXPECT_EQ(QzCharCase("URLPath", ccFirstLower), "uRLPath");
  EXPECT_FALSE(QzCharInSet(0x141, "A"));
  EXPECT_THROW(QzCodePage("klingon"), EEncodingError);
}

TEST(Variants, FallBackOrRaise) {
  EXPECT_EQ(QzVarToInt("12", 7), 12);
  EXPECT_EQ(QzVarToInt("x", 7), 7);
  EXPECT_EQ(QzVarToInt(INT64_MAX, 7), 7);
  EXPECT_EQ(QzVarToStr(Variant::Null(), "none", true), "none");
  EXPECT_THROW(QzVarToExtended("x", {}, true), EVariantTypeCastError);
  EXPECT_TRUE(QzVarIsEmpty({}) && QzVarIsEmpty(Variant::Null()) && !QzVarIsEmpty(""));
}

}  // namespace
}  // namespace qz
