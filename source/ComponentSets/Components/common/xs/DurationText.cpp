#include "common/xs/DurationText.h"

#include <algorithm>
#include <cmath>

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

// `fraction` starts at the decimal point, or is empty.
int MilliSecondsOf(std::string_view fraction) {
  return fraction.size() <= 1 ? 0 : static_cast<int>(std::lround(StrToFloat(fraction) * 1000));
}

}  // namespace

std::string QzDurationToXML(const TQzDuration& duration) {
  const int64_t months = std::abs(int64_t{duration.Months});
  const auto milliSeconds = TryRound(std::abs(duration.Seconds) * 1000);
  if (!milliSeconds) throw EConvertError(Format("%s seconds are not a valid duration", FloatToStr(duration.Seconds)));

  std::string xml = duration.Negative ? "-P" : "P";
  if (months == 0 && *milliSeconds == 0) return xml + "0Y";
  AppendComponent(xml, months / 12, 'Y');
  AppendComponent(xml, months % 12, 'M');
  AppendComponent(xml, *milliSeconds / MSecsPerDay, 'D');
  if (const int64_t time = *milliSeconds % MSecsPerDay; time != 0) {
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

  int years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0, milliSeconds = 0;
  bool inTime = false;
  while (!rest.empty()) {
    if (rest.starts_with('T')) {
      inTime = true;
      rest.remove_prefix(1);
    }
    const std::string_view number = rest.substr(0, rest.find_first_not_of("0123456789."));
    switch (number.size() < rest.size() ? rest[number.size()] : '\0') {
      case 'Y': years = StrToInt(number); break;
      case 'M': (inTime ? minutes : months) = StrToInt(number); break;
      case 'D': days = StrToInt(number); break;
      case 'H': hours = StrToInt(number); break;
      case 'S': {
        const size_t point = std::min(number.find('.'), number.size());
        seconds = StrToInt(number.substr(0, point));
        milliSeconds = MilliSecondsOf(number.substr(point));
        break;
      }
      default: throw Exception(Format("QzXMLToDuration; The provided argument (%s) is not a valid duration!", text));
    }
    rest.remove_prefix(number.size() + 1);
  }
  return QzEncodeDuration(years, months, days, hours, minutes, seconds, milliSeconds, negative);
}

}  // namespace qz
