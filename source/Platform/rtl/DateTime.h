#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A moment is a count of days from 1899-12-30, the time of day being its fraction. It is read to the millisecond and
// carries no zone. The count is linear, so -0.25 is 18:00 on 1899-12-29. Years run from 1 to 9999.

namespace qz {

inline constexpr int64_t SecsPerDay = 86'400;
inline constexpr int64_t MSecsPerDay = SecsPerDay * 1000;

struct TDateTime {
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double days) : Days(days) {}
  constexpr auto operator<=>(const TDateTime&) const = default;

  double Days = 0;
};

/// A moment of which only the day matters.
struct TDate {
  constexpr TDate() = default;
  constexpr explicit TDate(double days) : Days(days) {}
  constexpr operator TDateTime() const { return TDateTime(Days); }
  constexpr auto operator<=>(const TDate&) const = default;

  double Days = 0;
};

/// A moment of which only the time of day matters.
struct TTime {
  constexpr TTime() = default;
  constexpr explicit TTime(double days) : Days(days) {}
  constexpr operator TDateTime() const { return TDateTime(Days); }
  constexpr auto operator<=>(const TTime&) const = default;

  double Days = 0;
};

struct TDateTimeFields {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;

  bool operator==(const TDateTimeFields&) const = default;
};

/// These raise EConvertError for a date or time that does not exist. 24:00:00 is the end of the day.
TDate EncodeDate(int year, int month, int day);
TTime EncodeTime(int hour, int minute, int second, int milliSecond = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int milliSecond = 0);
std::optional<TDateTime> TryEncodeDateTime(const TDateTimeFields& fields);

/// Milliseconds from 1899-12-30. This, and all that reads a moment, raises EConvertError for NaN and for a value more
/// than about 27,000 years away.
int64_t DateTimeToMilliSeconds(TDateTime value);
TDateTime MilliSecondsToDateTime(int64_t milliSeconds);

TDateTimeFields DecodeDateTime(TDateTime value);
TDate DateOf(TDateTime value);
TTime TimeOf(TDateTime value);
/// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);

TDateTime IncMilliSecond(TDateTime value, int64_t count);
inline TDateTime IncSecond(TDateTime value, int64_t count) { return IncMilliSecond(value, count * 1000); }
inline TDateTime IncMinute(TDateTime value, int64_t count) { return IncSecond(value, count * 60); }
inline TDateTime IncDay(TDateTime value, int64_t count) { return IncSecond(value, count * SecsPerDay); }
/// The day is cut to the length of the month that is reached.
TDateTime IncMonth(TDateTime value, int count);
/// Negative when `to` is the earlier.
int64_t MilliSecondsBetween(TDateTime from, TDateTime to);

/// Seconds from 1970-01-01, with no change of zone.
int64_t DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(int64_t seconds);

/// The local zone is the C library's, so the variable TZ chooses it. A time without a date has the offset that
/// 30 December has this year.
TDateTime Now();
TDateTime NowUTC();
TDateTime UTCToLocal(TDateTime utc);
/// A time that the clocks show twice is taken as the first; one that they skip, as if they had not changed yet.
TDateTime LocalToUTC(TDateTime local);
/// Minutes east of UTC at a local time.
int LocalUTCOffset(TDateTime local);

/// Replaces, in either case: yy and yyyy; m, mm, mmm (Jan) and mmmm (January); d, dd, ddd (Sun) and dddd (Sunday);
/// h and hh; n and nn (minutes, as are m and mm after an hour); s and ss; z and zzz (milliseconds). Quoted text and
/// every other character are copied. Names are English.
std::string FormatDateTime(std::string_view format, TDateTime value);

}  // namespace qz
