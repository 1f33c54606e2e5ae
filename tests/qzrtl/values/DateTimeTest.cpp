/*
 * Checks TDateTime, a count of days whose fraction is the time of day: its conversion to and from
 * calendar fields, Unix seconds and text, and the offset of local times. The zone tests set TZ for
 * their own scope.
 */
#include "Platform/rtl/DateTime.h"

#include <cmath>

#include "support/Testing.h"

namespace qz {
namespace {

std::string Text(TDateTime value) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value); }

TEST(DateTime, CountsDaysFrom1899) {
  // Negative values run straight back, so -0.25 is six hours before day 0. The last value is about
  // 9 microseconds short of day 1 and rounds up to it.
  const std::pair<double, const char*> cases[] = {
      {0, "1899-12-30 00:00:00.000"},       {45421.75, "2024-05-09 18:00:00.000"},  {-0.25, "1899-12-29 18:00:00.000"},
      {-693593, "0001-01-01 00:00:00.000"}, {1 - 1e-10, "1899-12-31 00:00:00.000"},
  };
  for (const auto& [days, text] : cases) EXPECT_EQ(Text(TDateTime(days)), text);
  EXPECT_EQ(Text(EncodeDateTime(9999, 12, 31, 23, 59, 59, 999)), "9999-12-31 23:59:59.999");
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2001, 9, 9, 1, 46, 40)), 1'000'000'000);
  EXPECT_EQ(UnixToDateTime(-1), EncodeDateTime(1969, 12, 31, 23, 59, 59));
  // Thirteen months back is February 2023, which has no day 31, so the day is cut to 28.
  EXPECT_EQ(IncMonth(EncodeDateTime(2024, 3, 31, 8), -13), EncodeDateTime(2023, 2, 28, 8));
}

TEST(DateTime, RefusesWhatDoesNotExist) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  // Cut to one byte, 257 would pass as month 1.
  EXPECT_THROW(EncodeDate(2023, 257, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 1), EConvertError);
  EXPECT_THROW(DecodeDateTime(TDateTime(NAN)), EConvertError);
  EXPECT_EQ(EncodeDateTime(2024, 2, 29, 24), EncodeDateTime(2024, 3, 1));
}

TEST(DateTime, FollowsTheClockChangesOfTheLocalZone) {
  const test::ScopedEnvironment zone("TZ", "Europe/Berlin");
  EXPECT_EQ(UTCToLocal(EncodeDateTime(2024, 5, 9, 22)), EncodeDateTime(2024, 5, 10));
  // On 31 March 2:30 is skipped and takes the offset before the change; on 27 October it occurs
  // twice and takes the first, summer one.
  const std::pair<TDateTime, int> cases[] = {
      {EncodeDateTime(2024, 3, 31, 1, 59), 60}, {EncodeDateTime(2024, 3, 31, 2, 30), 60},
      {EncodeDateTime(2024, 3, 31, 3), 120},    {EncodeDateTime(2024, 10, 27, 2, 30), 120},
      {EncodeDateTime(2024, 10, 27, 3), 60},
  };
  for (const auto& [local, offset] : cases) EXPECT_EQ(LocalUTCOffset(local), offset) << Text(local);
}

TEST(DateTime, ATimeAloneHasAPresentDayOffset) {
  const test::ScopedEnvironment zone("TZ", "Asia/Kolkata");
  EXPECT_EQ(LocalUTCOffset(EncodeTime(10, 0, 0)), 330);
}

TEST(DateTime, FormatsNamesAndQuotedText) {
  EXPECT_EQ(FormatDateTime("ddd, d mmm yy H:MM 'GMT' dddd mmmm", EncodeDateTime(2024, 5, 9, 7, 3)),
            "Thu, 9 May 24 7:03 GMT Thursday May");
}

}  // namespace
}  // namespace qz
