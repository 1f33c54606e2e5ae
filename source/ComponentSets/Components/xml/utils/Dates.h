#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Variant.h"
#include "common/uQzDateUtils.h"
#include "common/xs/DurationText.h"

namespace qz {

enum class TQzXMLDateTimeFormat : uint8_t { xdtfLocal, xdtfUTC, xdtfTimezone };
using enum TQzXMLDateTimeFormat;

/// A parameter that takes a zone form from either enumeration.
struct TQzZoneForm {
  constexpr TQzZoneForm(TQzTimeZoneFormat format = tzfNone) : Format(format) {}
  constexpr TQzZoneForm(TQzXMLDateTimeFormat format)
      : Format(format == xdtfUTC        ? tzfUTC
               : format == xdtfTimezone ? tzfOffset
                                        : tzfNone) {}

  TQzTimeZoneFormat Format;
};

/// The value is a local time. It is written as it is, or followed by its offset, or converted to UTC and followed by
/// "Z". Times have milliseconds, except in a UTC date-time, which drops them.
std::string QzDateToXML(TDateTime value, TQzZoneForm zone = {});
std::string QzTimeToXML(TDateTime value, TQzZoneForm zone = {});
std::string QzDateTimeToXML(TDateTime value, TQzZoneForm zone = {});
void QzAppendXMLDate(std::string& xml, TDateTime value, TQzZoneForm zone = {});
void QzAppendXMLTime(std::string& xml, TDateTime value, TQzZoneForm zone = {});
void QzAppendXMLDateTime(std::string& xml, TDateTime value, TQzZoneForm zone = {});

/// An empty text and "0" give 0. A bad text and a date that does not exist raise EConvertError. Years before 1 and
/// after 9999 are read as the writers write them: "-0017" is the year -17 of a calendar in which 0 comes before 1, and
/// "10000" has five digits.
///
/// QzXMLToDate ignores the time and the zone. The others give UTC in the UTC form and local time otherwise; unless the
/// form is the one without zone, the text must have a zone. A time without a date has no season: when the local zone
/// keeps its offset at some time of this year, the time is local already, so "00:30+02:00" is 00:30 in Berlin also in
/// winter; a time with another offset, or "Z", is taken to be today's. QzTimeToXML likewise gives a time on day 0
/// the offset of today.
TDate QzXMLToDate(std::string_view text);
TTime QzXMLToTime(std::string_view text, TQzZoneForm zone = {});
TDateTime QzXMLToDateTime(std::string_view text, TQzZoneForm zone = {});

/// These give the default instead of raising.
TDate QzXMLToDateDef(std::string_view text, TDate fallback);
TTime QzXMLToTimeDef(std::string_view text, TTime fallback, TQzZoneForm zone = {});
TDateTime QzXMLToDateTimeDef(std::string_view text, TDateTime fallback, TQzZoneForm zone = {});

/// Null gives the default, a text is read as above, and a number or date is taken unchanged. Anything else raises
/// EConvertError.
TDate QzXMLToDate(const Variant& value, TDate fallback);
TTime QzXMLToTime(const Variant& value, TTime fallback, TQzZoneForm zone = {});
TDateTime QzXMLToDateTime(const Variant& value, TDateTime fallback, TQzZoneForm zone = {});

inline TQzDateTimeParts QzDecodeXMLDateTime(std::string_view text) { return QzDecodeISODateTime(text); }
/// The zone form that a decoded text had.
TQzXMLDateTimeFormat QzXMLDateTimeFormat(const TQzDateTimeParts& parts);

}  // namespace qz
