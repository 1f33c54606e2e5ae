/*
 * Converts between TDateTime and the XML Schema text of dates and times. The writers turn a local
 * value into fields, moved to UTC if asked, and append date, clock, fraction and zone in turn. The
 * readers decode the text into parts, build a value from them and let ToZone shift it to the
 * requested form. The "Def" readers wrap the plain ones and catch their exceptions, while the
 * Variant overloads send text to the plain ones and take numbers as they are.
 */
#include "xml/utils/Dates.h"

#include <cstdlib>

#include "xml/utils/VariantError.h"

namespace qz {
namespace {

// Needs a value from 0 to 99; a larger one would yield a character that is no digit.
void AppendTwoDigits(std::string& xml, int value) {
  xml += static_cast<char>('0' + value / 10);
  xml += static_cast<char>('0' + value % 10);
}

void AppendDate(std::string& xml, const TDateTimeFields& fields) {
  if (fields.Year < 0) xml += '-';
  const int year = std::abs(fields.Year);
  // Only the digits above the lower four go here: 12345 gives "1", then "23" and "45". The year
  // -17 gives "-", "00" and "17".
  if (year > 9999) AppendInt(xml, year / 10'000);
  AppendTwoDigits(xml, year / 100 % 100);
  AppendTwoDigits(xml, year % 100);
  AppendTwoDigits(xml += '-', fields.Month);
  AppendTwoDigits(xml += '-', fields.Day);
}

void AppendClock(std::string& xml, const TDateTimeFields& fields) {
  AppendTwoDigits(xml, fields.Hour);
  AppendTwoDigits(xml += ':', fields.Minute);
  AppendTwoDigits(xml += ':', fields.Second);
}

void AppendFraction(std::string& xml, const TDateTimeFields& fields) {
  // The first two of three digits, then the last: 7 ms gives "00" and "7", so ".007".
  AppendTwoDigits(xml += '.', fields.MilliSecond / 10);
  xml += static_cast<char>('0' + fields.MilliSecond % 10);
}

void AppendZone(std::string& xml, TDateTime local, TQzZoneForm zone) {
  if (zone.Format == tzfUTC) xml += 'Z';
  if (zone.Format != tzfOffset) return;
  int offset, hours, minutes;
  QzCalcTimeZoneOffset(local, offset, hours, minutes);
  // The sign comes from the whole offset, because at -30 minutes the hours are 0 and could not
  // carry it.
  AppendTwoDigits(xml += offset < 0 ? '-' : '+', hours);
  AppendTwoDigits(xml += ':', minutes);
}

TDateTimeFields FieldsToWrite(TDateTime local, TQzZoneForm zone) {
  return DecodeDateTime(zone.Format == tzfUTC ? QzLocalToUTC(local) : local);
}

// A time of day has no season of its own, so it takes today's.
TDateTime Dated(TDateTime time) {
  // A value outside day 0 has a date of its own, which decides its offset.
  if (time.Days < 0 || time.Days >= 1) return time;
  return IncMilliSecond(DateOf(Now()), DateTimeToMilliSeconds(time));
}

std::string Written(auto append, TDateTime value, TQzZoneForm zone) {
  std::string xml;
  append(xml, value, zone);
  return xml;
}

bool IsZero(std::string_view text) { return text.empty() || text == "0"; }

// EncodeDate knows the years 1 to 9999, and the calendar repeats itself every 400 years.
TDate DateOf(const TQzDateTimeParts& parts) {
  const int year = parts.Negative ? -parts.Year : parts.Year;
  // Moves the year into the range by whole cycles of 400 years, or 146,097 days, and moves the
  // result back. The year -17 gets 1 cycle and is encoded as 383; 12345 gets -6 and is encoded as
  // 9945. The year 0 also gets 1 and becomes 400.
  const int cycles = year < 1 ? -year / 400 + 1 : year > 9999 ? -((year - 9600) / 400) : 0;
  return TDate(IncDay(EncodeDate(year + 400 * cycles, parts.Month, parts.Day), -146'097 * cycles).Days);
}

TTime TimeOf(const TQzDateTimeParts& parts) {
  return EncodeTime(parts.Hour, parts.Minute, parts.Second, parts.MilliSecond);
}

// A time without a date is local time already when the local zone keeps its offset in some season; otherwise it is
// taken to be today's.
TDateTime TimeToLocal(TDateTime time, int offset) {
  const int year = DecodeDateTime(Now()).Year;
  // The first of January and of July stand for the two seasons. With offsets of 60 and 120 minutes
  // there, "+02:00" matches in July and the time is returned unchanged.
  for (const int month : {1, 7}) {
    if (LocalUTCOffset(EncodeDate(year, month, 1)) == offset) return time;
  }
  return IncMinute(time, LocalUTCOffset(Now()) - offset);
}

// Without a zone in the text, only the form without zone is accepted, and the value passes
// unchanged. Otherwise the offset is subtracted to get UTC: 10:00+02:00 becomes 08:00.
TDateTime ToZone(TDateTime value, const TQzDateTimeParts& parts, TQzZoneForm zone) {
  if (parts.TimeZone == tzfNone) {
    if (zone.Format != tzfNone) throw Exception("The XMLDateTime value did not contain timezone information!");
    return value;
  }
  const TDateTime utc = IncMinute(value, -parts.TimeZoneOffset);
  if (zone.Format == tzfUTC) return utc;
  // TimeToLocal gets the unshifted value, since it may return it as it is and otherwise applies
  // the difference of the offsets itself.
  return parts.HasDate ? QzUTCToLocal(utc) : TimeToLocal(value, parts.TimeZoneOffset);
}

template <class T>
T OrDefault(auto read, T fallback) {
  // Catches a bad text as well as the missing zone that ToZone reports; what does not derive from
  // Exception passes through.
  try {
    return read();
  } catch (const Exception&) {
    return fallback;
  }
}

template <class T>
T FromNonText(const Variant& value, T fallback, std::string_view typeName) {
  if (value.IsNull()) return fallback;
  const TVarKind kind = value.GetKind();
  if (kind != vkInteger && kind != vkFloat && kind != vkDateTime) FailVariantKind(typeName);
  // The number is taken as a TDateTime already, so no zone form is applied to it.
  return T(value.ToDouble());
}

}  // namespace

void QzAppendXMLDate(std::string& xml, TDateTime value, TQzZoneForm zone) {
  AppendDate(xml, FieldsToWrite(value, zone));
  // The zone is worked out from the local value, not from the converted fields. In UTC the date
  // itself may differ: 00:30 at +02:00 belongs to the day before.
  AppendZone(xml, value, zone);
}

void QzAppendXMLTime(std::string& xml, TDateTime value, TQzZoneForm zone) {
  // Fields and zone both start from the dated value, so that the clock and the offset written
  // after it follow the same season.
  const TDateTimeFields fields = FieldsToWrite(Dated(value), zone);
  AppendClock(xml, fields);
  AppendFraction(xml, fields);
  AppendZone(xml, Dated(value), zone);
}

void QzAppendXMLDateTime(std::string& xml, TDateTime value, TQzZoneForm zone) {
  const TDateTimeFields fields = FieldsToWrite(value, zone);
  AppendDate(xml, fields);
  AppendClock(xml += 'T', fields);
  if (zone.Format != tzfUTC) AppendFraction(xml, fields);
  AppendZone(xml, value, zone);
}

std::string QzDateToXML(TDateTime value, TQzZoneForm zone) { return Written(QzAppendXMLDate, value, zone); }
std::string QzTimeToXML(TDateTime value, TQzZoneForm zone) { return Written(QzAppendXMLTime, value, zone); }
std::string QzDateTimeToXML(TDateTime value, TQzZoneForm zone) { return Written(QzAppendXMLDateTime, value, zone); }

TDate QzXMLToDate(std::string_view text) { return IsZero(text) ? TDate() : DateOf(QzDecodeISODateTime(text)); }

TTime QzXMLToTime(std::string_view text, TQzZoneForm zone) {
  if (IsZero(text)) return {};
  const TQzDateTimeParts parts = QzDecodeISODateTime(text);
  // The shift can cross midnight, so the outer TimeOf reduces the result to a time of day again.
  return TimeOf(ToZone(TimeOf(parts), parts, zone));
}

TDateTime QzXMLToDateTime(std::string_view text, TQzZoneForm zone) {
  if (IsZero(text)) return {};
  const TQzDateTimeParts parts = QzDecodeISODateTime(text);
  // A text with a time alone is placed on day 0.
  const TDate date = parts.HasDate ? DateOf(parts) : TDate();
  return ToZone(IncMilliSecond(date, DateTimeToMilliSeconds(TimeOf(parts))), parts, zone);
}

TDate QzXMLToDateDef(std::string_view text, TDate fallback) {
  return OrDefault([&] { return QzXMLToDate(text); }, fallback);
}

TTime QzXMLToTimeDef(std::string_view text, TTime fallback, TQzZoneForm zone) {
  return OrDefault([&] { return QzXMLToTime(text, zone); }, fallback);
}

TDateTime QzXMLToDateTimeDef(std::string_view text, TDateTime fallback, TQzZoneForm zone) {
  return OrDefault([&] { return QzXMLToDateTime(text, zone); }, fallback);
}

TDate QzXMLToDate(const Variant& value, TDate fallback) {
  // The fallback serves null alone: a bad text still raises here, and an empty one gives 0.
  return value.IsText() ? QzXMLToDate(value.GetText()) : FromNonText(value, fallback, "Date");
}

TTime QzXMLToTime(const Variant& value, TTime fallback, TQzZoneForm zone) {
  return value.IsText() ? QzXMLToTime(value.GetText(), zone) : FromNonText(value, fallback, "Time");
}

TDateTime QzXMLToDateTime(const Variant& value, TDateTime fallback, TQzZoneForm zone) {
  return value.IsText() ? QzXMLToDateTime(value.GetText(), zone) : FromNonText(value, fallback, "DateTime");
}

TQzXMLDateTimeFormat QzXMLDateTimeFormat(const TQzDateTimeParts& parts) {
  if (parts.TimeZone == tzfOffset) return xdtfTimezone;
  return parts.TimeZone == tzfUTC ? xdtfUTC : xdtfLocal;
}

}  // namespace qz
