/*
 * Converts durations to and from the XML Schema text form. Writing reduces the value to whole
 * months and whole milliseconds, settles on one sign for both, and splits each into components.
 * Reading collects the components one by one and folds them back into months and seconds. The two
 * parts are never converted into each other, since a month has no fixed length.
 */
#include "common/xs/DurationText.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Numbers.h"

namespace qz {
namespace {

void AppendComponent(std::string& xml, int64_t count, char designator) {
  if (count == 0) return;
  AppendInt(xml, count);
  xml += designator;
}

void AppendSeconds(std::string& xml, int64_t milliSeconds) {
  if (milliSeconds == 0) return;
  AppendFloat(xml, static_cast<double>(milliSeconds) / 1000);
  xml += 'S';
}

// Cut, not rounded, once the error of the last binary place is forgiven: 1.001 is not 1.000999.
int64_t TruncatedMilliSeconds(double seconds) {
  // The whole seconds are split off first, so that the scaling error stays that of the fraction
  // alone. For 1.001 the fraction times 1000 falls just short of 1, and the added 1e-6 lifts it
  // over before the cast cuts.
  const double whole = std::trunc(seconds);
  return static_cast<int64_t>(whole) * 1000 + static_cast<int64_t>((seconds - whole) * 1000 + 1e-6);
}

// `fraction` starts at the decimal point, or is empty.
int MilliSecondsOf(std::string_view fraction) {
  // Rounds, so ".9996" gives 1000, which carries into the next second when the caller adds it up.
  return fraction.size() <= 1 ? 0 : static_cast<int>(std::lround(StrToFloat(fraction) * 1000));
}

}  // namespace

std::string QzDurationToXML(const TQzDuration& duration) {
  const int64_t months = std::abs(int64_t{duration.Months});
  const double seconds = std::abs(duration.Seconds);
  // The negated comparison also refuses NaN. The bound keeps the milliseconds below 9e18, which
  // still fits in 64 bits.
  if (months > INT32_MAX || !(seconds < 9e15)) {
    throw EConvertError(
        Format("%d months and %s seconds are not a valid duration", duration.Months, FloatToStr(duration.Seconds)));
  }
  const int64_t milliSeconds = TruncatedMilliSeconds(seconds);
  // A component with a sign of its own keeps it, so that the text reads back as the same length of time.
  const bool monthsNegative = duration.Negative != (duration.Months < 0);
  const bool secondsNegative = duration.Negative != (duration.Seconds < 0);
  // Compares the milliseconds, not the seconds, so a part that is cut to nothing cannot cause a
  // conflict of signs.
  if (months != 0 && milliSeconds != 0 && monthsNegative != secondsNegative) {
    throw EConvertError(
        Format("A duration of %d months and %s seconds has no text", duration.Months, FloatToStr(duration.Seconds)));
  }

  const bool negative = months != 0 ? monthsNegative : seconds != 0 ? secondsNegative : duration.Negative;
  std::string xml = negative ? "-P" : "P";
  if (months == 0 && milliSeconds == 0) return xml + "0Y";
  // For example, 14 months give "1Y2M", and 90,061,500 ms give "1DT1H1M1.5S".
  AppendComponent(xml, months / 12, 'Y');
  AppendComponent(xml, months % 12, 'M');
  AppendComponent(xml, milliSeconds / MSecsPerDay, 'D');
  if (const int64_t time = milliSeconds % MSecsPerDay; time != 0) {
    xml += 'T';
    AppendComponent(xml, time / 3'600'000, 'H');
    AppendComponent(xml, time / 60'000 % 60, 'M');
    AppendSeconds(xml, time % 60'000);
  }
  return xml;
}

TQzDuration QzXMLToDuration(std::string_view text) {
  if (text.empty()) throw Exception("QzXMLToDuration; An empty string cannot be converted to a xs:duration!");
  const bool negative = text.starts_with('-');
  std::string_view rest = text.substr(negative);
  if (!rest.starts_with('P')) throw Exception("QzXMLToDuration; A duration must start with a \"P\"!");
  rest.remove_prefix(1);

  // Wider than the months, since a text may hold 2^31 days or more.
  int64_t years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0, milliSeconds = 0;
  bool inTime = false;
  while (!rest.empty()) {
    if (rest.starts_with('T')) {
      inTime = true;
      rest.remove_prefix(1);
    }
    // Empty when no digit follows, as after a closing "T"; the switch then meets no designator and
    // raises. Digits without a designator, as in "P5", end there too.
    const std::string_view number = rest.substr(0, rest.find_first_not_of("0123456789."));
    switch (number.size() < rest.size() ? rest[number.size()] : '\0') {
      case 'Y': years = StrToInt<int64_t>(number); break;
      // "M" means months before the "T" and minutes after it.
      case 'M': (inTime ? minutes : months) = StrToInt<int64_t>(number); break;
      case 'D': days = StrToInt<int64_t>(number); break;
      case 'H': hours = StrToInt<int64_t>(number); break;
      case 'S': {
        const size_t point = std::min(number.find('.'), number.size());
        seconds = StrToInt<int64_t>(number.substr(0, point));
        milliSeconds = MilliSecondsOf(number.substr(point));
        break;
      }
      default: throw Exception(Format("QzXMLToDuration; The provided argument (%s) is not a valid duration!", text));
    }
    rest.remove_prefix(number.size() + 1);
  }
  // Both are bounded first, so that years * 12 + months cannot overflow 64 bits before the range
  // test.
  if (years > INT32_MAX || months > INT32_MAX || !std::in_range<int32_t>(years * 12 + months)) {
    throw EConvertError("The duration is too long");
  }
  // The 24.0 moves the sum to floating point, where a huge count of days cannot overflow.
  // "P1Y2M3DT4H0.5S" gives 14 months and 76 hours, or 273600 seconds, plus 500 ms: 273600.5.
  const double allSeconds = ((days * 24.0 + hours) * 60 + minutes) * 60 + seconds;
  return {negative, static_cast<int32_t>(years * 12 + months), (allSeconds * 1000 + milliSeconds) / 1000};
}

}  // namespace qz
