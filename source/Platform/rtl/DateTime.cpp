#include "Platform/rtl/DateTime.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

namespace chrono = std::chrono;

constexpr int64_t UnixEpochDay = 25569;

constexpr int64_t FloorDivide(int64_t value, int64_t divisor) { return value / divisor - (value % divisor < 0); }
constexpr int64_t FloorModulo(int64_t value, int64_t divisor) { return value - FloorDivide(value, divisor) * divisor; }
constexpr bool InRange(int value, int low, int high) { return value >= low && value <= high; }

std::optional<int64_t> DayNumber(int year, int month, int day) {
  if (!InRange(year, 1, 9999) || !InRange(month, 1, 12) || !InRange(day, 1, 31)) return std::nullopt;
  const chrono::year_month_day date = chrono::year(year) / month / day;
  if (!date.ok()) return std::nullopt;
  return chrono::sys_days(date).time_since_epoch().count() + UnixEpochDay;
}

std::optional<int64_t> MilliSecondOfDay(int hour, int minute, int second, int milliSecond) {
  if (!InRange(hour, 0, 24) || !InRange(minute, 0, 59) || !InRange(second, 0, 59) || !InRange(milliSecond, 0, 999)) {
    return std::nullopt;
  }
  const int64_t result = ((hour * 60 + minute) * 60 + second) * 1000 + milliSecond;
  if (result > MSecsPerDay) return std::nullopt;
  return result;
}

// In whole minutes, as texts carry it, although the local mean times of old had seconds too.
int OffsetAtUTC(TDateTime utc) {
  // A time without a date lies on day 0, before most zones existed.
  if (std::abs(utc.Days) < 3) utc = IncMonth(utc, (DecodeDateTime(NowUTC()).Year - 1899) * 12);
  const std::time_t moment = DateTimeToUnix(utc);
  std::tm fields{};
  return localtime_r(&moment, &fields) ? static_cast<int>(fields.tm_gmtoff / 60) : 0;
}

constexpr std::array<std::string_view, 12> MonthNames = {"January",   "February", "March",    "April",
                                                         "May",       "June",     "July",     "August",
                                                         "September", "October",  "November", "December"};
constexpr std::array<std::string_view, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

std::string Padded(int value, size_t width) {
  const std::string digits = IntToStr(value);
  return std::string(width - std::min(width, digits.size()), '0') + digits;
}

std::string NumberOrName(int number, std::string_view name, size_t width) {
  if (width <= 2) return Padded(number, width);
  return std::string(width == 3 ? name.substr(0, 3) : name);
}

}  // namespace

TDate EncodeDate(int year, int month, int day) {
  const auto number = DayNumber(year, month, day);
  if (!number) throw EConvertError("Invalid argument to date encode");
  return TDate(static_cast<double>(*number));
}

TTime EncodeTime(int hour, int minute, int second, int milliSecond) {
  const auto time = MilliSecondOfDay(hour, minute, second, milliSecond);
  if (!time) throw EConvertError("Invalid argument to time encode");
  return TTime(MilliSecondsToDateTime(*time).Days);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int milliSecond) {
  const TDate date = EncodeDate(year, month, day);
  return IncMilliSecond(date, DateTimeToMilliSeconds(EncodeTime(hour, minute, second, milliSecond)));
}

std::optional<TDateTime> TryEncodeDateTime(const TDateTimeFields& fields) {
  const auto day = DayNumber(fields.Year, fields.Month, fields.Day);
  const auto time = MilliSecondOfDay(fields.Hour, fields.Minute, fields.Second, fields.MilliSecond);
  if (!day || !time) return std::nullopt;
  return MilliSecondsToDateTime(*day * MSecsPerDay + *time);
}

int64_t DateTimeToMilliSeconds(TDateTime value) {
  if (!(std::abs(value.Days) < 1e7)) {
    throw EConvertError(Format("'%s' is not a valid date and time", FloatToStr(value.Days)));
  }
  return std::llrint(value.Days * MSecsPerDay);
}

TDateTime MilliSecondsToDateTime(int64_t milliSeconds) {
  return TDateTime(static_cast<double>(milliSeconds) / MSecsPerDay);
}

TDateTimeFields DecodeDateTime(TDateTime value) {
  const int64_t milliSeconds = DateTimeToMilliSeconds(value);
  const chrono::year_month_day date{
      chrono::sys_days(chrono::days(FloorDivide(milliSeconds, MSecsPerDay) - UnixEpochDay))};
  const auto time = static_cast<int>(FloorModulo(milliSeconds, MSecsPerDay));
  return {.Year = static_cast<int>(date.year()),
          .Month = static_cast<int>(static_cast<unsigned>(date.month())),
          .Day = static_cast<int>(static_cast<unsigned>(date.day())),
          .Hour = time / 3'600'000,
          .Minute = time / 60'000 % 60,
          .Second = time / 1000 % 60,
          .MilliSecond = time % 1000};
}

TDate DateOf(TDateTime value) {
  return TDate(static_cast<double>(FloorDivide(DateTimeToMilliSeconds(value), MSecsPerDay)));
}

TTime TimeOf(TDateTime value) {
  return TTime(MilliSecondsToDateTime(FloorModulo(DateTimeToMilliSeconds(value), MSecsPerDay)).Days);
}

int DayOfWeek(TDateTime value) {
  return static_cast<int>(FloorModulo(static_cast<int64_t>(DateOf(value).Days) - 1, 7)) + 1;
}

TDateTime IncMilliSecond(TDateTime value, int64_t count) {
  return MilliSecondsToDateTime(DateTimeToMilliSeconds(value) + count);
}

TDateTime IncMonth(TDateTime value, int count) {
  const TDateTimeFields from = DecodeDateTime(value);
  const int64_t months = int64_t{from.Year} * 12 + from.Month - 1 + count;
  const auto year = static_cast<int>(FloorDivide(months, 12));
  const auto month = static_cast<int>(FloorModulo(months, 12)) + 1;
  int day = from.Day;
  while (day > 28 && !DayNumber(year, month, day)) --day;
  return EncodeDateTime(year, month, day, from.Hour, from.Minute, from.Second, from.MilliSecond);
}

int64_t MilliSecondsBetween(TDateTime from, TDateTime to) {
  return DateTimeToMilliSeconds(to) - DateTimeToMilliSeconds(from);
}

int64_t DateTimeToUnix(TDateTime value) {
  return FloorDivide(DateTimeToMilliSeconds(value), 1000) - UnixEpochDay * SecsPerDay;
}

TDateTime UnixToDateTime(int64_t seconds) {
  return TDateTime((static_cast<double>(seconds) + UnixEpochDay * SecsPerDay) / SecsPerDay);
}

TDateTime Now() { return UTCToLocal(NowUTC()); }

TDateTime NowUTC() {
  const auto now = chrono::floor<chrono::milliseconds>(chrono::system_clock::now());
  return MilliSecondsToDateTime(now.time_since_epoch().count() + UnixEpochDay * MSecsPerDay);
}

TDateTime UTCToLocal(TDateTime utc) { return IncMinute(utc, OffsetAtUTC(utc)); }
TDateTime LocalToUTC(TDateTime local) { return IncMinute(local, -LocalUTCOffset(local)); }

int LocalUTCOffset(TDateTime local) {
  // No zone is a day away from UTC, so these two lie on either side of any change of the clocks near this time.
  const int before = OffsetAtUTC(IncDay(local, -1));
  const int after = OffsetAtUTC(IncDay(local, 1));
  const auto holds = [&](int offset) { return OffsetAtUTC(IncMinute(local, -offset)) == offset; };
  return before == after || holds(before) || !holds(after) ? before : after;
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
  const TDateTimeFields fields = DecodeDateTime(value);
  std::string text;
  char previousField = 0;
  while (!format.empty()) {
    if (format[0] == '"' || format[0] == '\'') {
      const size_t end = std::min(format.find(format[0], 1), format.size());
      text += format.substr(1, end - 1);
      format.remove_prefix(std::min(end + 1, format.size()));
      continue;
    }
    char field = LowerCase(format[0]);
    size_t width = 1;
    while (width < format.size() && LowerCase(format[width]) == field) ++width;
    if (field == 'm' && previousField == 'h' && width <= 2) field = 'n';
    switch (field) {
      case 'y': text += width <= 2 ? Padded(fields.Year % 100, 2) : Padded(fields.Year, 4); break;
      case 'm': text += NumberOrName(fields.Month, MonthNames[static_cast<size_t>(fields.Month - 1)], width); break;
      case 'd': text += NumberOrName(fields.Day, DayNames[static_cast<size_t>(DayOfWeek(value) - 1)], width); break;
      case 'h': text += Padded(fields.Hour, width); break;
      case 'n': text += Padded(fields.Minute, width); break;
      case 's': text += Padded(fields.Second, width); break;
      case 'z': text += Padded(fields.MilliSecond, width); break;
      default: text += format.substr(0, width);
    }
    if (IsLetter(field)) previousField = field;
    format.remove_prefix(width);
  }
  return text;
}

}  // namespace qz
