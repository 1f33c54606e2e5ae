#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/rtl/DateTime.h"

namespace qz {

/// How a date or time text tells its zone: not at all, as an offset ("+02:00"), or as UTC ("Z").
enum class TQzTimeZoneFormat : uint8_t { tzfNone, tzfOffset, tzfUTC };
using enum TQzTimeZoneFormat;

/// Values that already are UTC: the serializers add a "Z" and convert nothing.
struct TQzUTCDate : TDate {
  using TDate::TDate;
};
struct TQzUTCTime : TTime {
  using TTime::TTime;
};
struct TQzUTCDateTime : TDateTime {
  using TDateTime::TDateTime;
};

/// The fields of a date, time or date-time text, as written. Those that it lacks are zero.
struct TQzDateTimeParts {
  bool HasDate = false;
  uint16_t Year = 0, Month = 0, Day = 0;
  bool HasTime = false;
  uint16_t Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  /// The year had a minus sign.
  bool Negative = false;
  TQzTimeZoneFormat TimeZone = tzfNone;
  /// Minutes east of UTC.
  int16_t TimeZoneOffset = 0;

  bool operator==(const TQzDateTimeParts&) const = default;
};

/// Splits "2024-05-09", "22:00:00.5" or "2024-05-09T22:00:00", each with an optional "Z", "+02:00", "+0200" or "+02".
/// Seconds may be left out, a blank may stand for the "T", and white space around the text is ignored. A year has four
/// digits, or five after 9999. A fraction is
/// cut to milliseconds. Only the shape is checked, not whether the date exists.
std::optional<TQzDateTimeParts> QzTryDecodeISODateTime(std::string_view text);
/// Raises EConvertError instead.
TQzDateTimeParts QzDecodeISODateTime(std::string_view text);

inline TDateTime QzLocalToUTC(TDateTime local) { return LocalToUTC(local); }
inline TDateTime QzUTCToLocal(TDateTime utc) { return UTCToLocal(utc); }
/// The local zone at a local time: minutes east of UTC, and the same without sign as hours and minutes.
void QzCalcTimeZoneOffset(TDateTime local, int& offset, int& hours, int& minutes);

/// A length of time. Months are kept apart because their length varies; only Negative carries a sign.
struct TQzDuration {
  bool Negative = false;
  int32_t Months = 0;
  double Seconds = 0;

  bool operator==(const TQzDuration&) const = default;
};

/// Raises EConvertError when the months exceed 32 bits.
TQzDuration QzEncodeDuration(int years, int months, int days, int hours, int minutes, int seconds, int milliSeconds,
                             bool negative = false);

}  // namespace qz
