/*
 * Parses ISO date and time text, and works out zone offsets and durations. The reader holds the
 * unread text and the fields found so far; each step takes what it matches from the front, and the
 * first to fail makes the whole result nullopt. QzTryDecodeISODateTime runs it on trimmed text,
 * and QzDecodeISODateTime turns nullopt into an exception. A reader serves one text, since nothing
 * resets its fields.
 */
#include "common/uQzDateUtils.h"

#include <cstdlib>
#include <utility>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// Each step answers whether the text went on as it should.
class ISODateTimeReader {
 public:
  explicit ISODateTimeReader(std::string_view text) : FRest(text) {}

  std::optional<TQzDateTimeParts> Read() {
    // A colon in third place means a time such as "22:00", because a year takes at least four
    // digits.
    const bool timeOnly = FRest.size() > 2 && FRest[2] == ':';
    if (!timeOnly && !ReadDate()) return std::nullopt;
    // Once a 'T' or a blank is consumed a time must follow, while "2024-05-09Z" goes straight on
    // to the zone.
    if ((timeOnly || Skip('T') || Skip(' ')) && !ReadTime()) return std::nullopt;
    if (!FRest.empty() && !ReadZone()) return std::nullopt;
    return FRest.empty() ? std::optional(FParts) : std::nullopt;
  }

 private:
  bool ReadDate() {
    FParts.HasDate = true;
    FParts.Negative = Skip('-');
    return ReadYear() && Skip('-') && ReadDigits(2, FParts.Month) && Skip('-') && ReadDigits(2, FParts.Day);
  }

  // Four digits, or more for the years beyond 9999, as many as the parts hold.
  bool ReadYear() {
    int year = 0;
    size_t count = 0;
    // The bound ends the loop once the year passes 65535, so a long run of digits cannot overflow
    // the int.
    for (; count < FRest.size() && IsDigit(FRest[count]) && year <= UINT16_MAX; ++count) {
      year = year * 10 + FRest[count] - '0';
    }
    if (count < 4 || year > UINT16_MAX) return false;
    FParts.Year = static_cast<uint16_t>(year);
    FRest.remove_prefix(count);
    return true;
  }

  bool ReadTime() {
    FParts.HasTime = true;
    if (!ReadDigits(2, FParts.Hour) || !Skip(':') || !ReadDigits(2, FParts.Minute)) return false;
    if (!Skip(':')) return true;
    return ReadDigits(2, FParts.Second) && (!Skip('.') || ReadFraction());
  }

  bool ReadFraction() {
    int count = 0;
    uint16_t digit = 0;
    // The weight falls to 0 after three digits, so later ones are consumed but add nothing:
    // ".1239" gives 100 + 20 + 3 + 0 = 123.
    for (int weight = 100; ReadDigits(1, digit); weight /= 10, ++count) FParts.MilliSecond += digit * weight;
    return count > 0;
  }

  bool ReadZone() {
    if (Skip('Z')) {
      FParts.TimeZone = tzfUTC;
      return true;
    }
    const bool west = Skip('-');
    uint16_t hours = 0, minutes = 0;
    if ((!west && !Skip('+')) || !ReadDigits(2, hours)) return false;
    // "+02" leaves the minutes at zero, but a colon or any other remaining text demands two
    // digits, so "+02:" fails.
    if ((Skip(':') || !FRest.empty()) && !ReadDigits(2, minutes)) return false;
    FParts.TimeZone = tzfOffset;
    // "-03:30" gives -(3 * 60 + 30) = -210. Even "99:99" fits 16 bits, so the range can be checked
    // afterwards.
    FParts.TimeZoneOffset = static_cast<int16_t>((hours * 60 + minutes) * (west ? -1 : 1));
    return hours < 24 && minutes < 60;
  }

  // Consumes exactly `count` digits or, on failure, none; `value` is overwritten either way.
  bool ReadDigits(size_t count, uint16_t& value) {
    value = 0;
    for (size_t i = 0; i < count; ++i) {
      if (i == FRest.size() || !IsDigit(FRest[i])) return false;
      value = static_cast<uint16_t>(value * 10 + FRest[i] - '0');
    }
    FRest.remove_prefix(count);
    return true;
  }

  bool Skip(char c) {
    if (!FRest.starts_with(c)) return false;
    FRest.remove_prefix(1);
    return true;
  }

  std::string_view FRest;
  TQzDateTimeParts FParts;
};

}  // namespace

std::optional<TQzDateTimeParts> QzTryDecodeISODateTime(std::string_view text) {
  return ISODateTimeReader(Trim(text)).Read();
}

TQzDateTimeParts QzDecodeISODateTime(std::string_view text) {
  if (const auto parts = QzTryDecodeISODateTime(text)) return *parts;
  throw EConvertError(Format("'%s' is not a valid date and time", text));
}

void QzCalcTimeZoneOffset(TDateTime local, int& offset, int& hours, int& minutes) {
  offset = LocalUTCOffset(local);
  hours = std::abs(offset) / 60;
  minutes = std::abs(offset) % 60;
}

TQzDuration QzEncodeDuration(int years, int months, int days, int hours, int minutes, int seconds, int milliSeconds,
                             bool negative) {
  // Added in 64 bits, so that the range check sees the true sum: 1 year and 2 months make 14.
  const int64_t allMonths = int64_t{years} * 12 + months;
  if (!std::in_range<int32_t>(allMonths)) throw EConvertError("The duration is too long");
  const int64_t allSeconds = ((int64_t{days} * 24 + hours) * 60 + minutes) * 60 + seconds;
  return {negative, static_cast<int32_t>(allMonths), static_cast<double>(allSeconds * 1000 + milliSeconds) / 1000};
}

}  // namespace qz
