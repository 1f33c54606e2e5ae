/*
 * Implements the XPath functions that join, take apart and re-zone dates and times. Arguments
 * arrive as text, QzDecodeISODateTime turns them into parts, and a function then either picks one
 * part or writes a new text. Two templates carry most of the functions: one takes the part to pick
 * as its argument, the other the way to write a text without its zone. RegisterDateFunctions ties
 * the classes to their names and has to run before an expression can use them.
 */
#include "xml/utils/Dates.h"

#include <cstdlib>

#include "common/uQzVariants.h"
#include "xml/xpath/functions/BuiltIn.h"

namespace qz::xpath {
namespace {

using Parts = TQzDateTimeParts;

// The sign is written apart from the digits, since hours alone would lose it: -30 gives "-00:30"
// and -90 gives "-01:30".
std::string OffsetText(int64_t minutes) {
  return Format("%s%02d:%02d", minutes < 0 ? "-" : "+", std::abs(minutes) / 60, std::abs(minutes) % 60);
}

std::string DateText(const Parts& parts) {
  return Format("%s%04d-%02d-%02d", parts.Negative ? "-" : "", parts.Year, parts.Month, parts.Day);
}

// The three digits of the milliseconds are written even when they are zero, so a rewritten
// "10:00:00" becomes "10:00:00.000".
std::string TimeText(const Parts& parts) {
  return Format("%02d:%02d:%02d.%03d", parts.Hour, parts.Minute, parts.Second, parts.MilliSecond);
}

std::string DateTimeText(const Parts& parts) { return DateText(parts) + 'T' + TimeText(parts); }

// Takes year, month and day from the first argument and the clock time from the second; whatever
// else the two texts hold, apart from sign and zone, is dropped. The result is a text.
struct TQzXPathFnDateTime : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(2, 2, "The \"fn:dateTime(date, time)\" function must have 2 parameters!");
    const Parts date = QzDecodeISODateTime(TextOf(0, context)), time = QzDecodeISODateTime(TextOf(1, context));
    if (date.TimeZone != tzfNone && time.TimeZone != tzfNone && date.TimeZone != time.TimeZone) {
      throw EQzXPathException("FORG0008", "An invalid parameter was passed to fn:dateTime(arg)");
    }
    // Parts keep the sign apart from the year, and EncodeDateTime gets the year without it, so the
    // minus is put in front by hand.
    std::string text = date.Negative ? "-" : "";
    QzAppendXMLDateTime(
        text, EncodeDateTime(date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second, time.MilliSecond));
    // The zone of the time comes first and that of the date fills in when the time has none. If
    // neither has one, the result has none either.
    const Parts& zone = time.TimeZone == tzfNone ? date : time;
    if (zone.TimeZone == tzfNone) return text;
    return text + (zone.TimeZone == tzfUTC ? "Z" : OffsetText(zone.TimeZoneOffset));
  }
};

Variant Year(const Parts& parts) { return parts.Negative ? -parts.Year : parts.Year; }
Variant Month(const Parts& parts) { return parts.Month; }
Variant Day(const Parts& parts) { return parts.Day; }
Variant Hours(const Parts& parts) { return parts.Hour; }
Variant Minutes(const Parts& parts) { return parts.Minute; }
// Adds up in whole milliseconds and divides once, so 5 seconds and 250 milliseconds give 5.25. The
// result is floating even for whole seconds.
Variant Seconds(const Parts& parts) { return (parts.Second * 1000 + parts.MilliSecond) / 1000.0; }

// Gives the zone as a duration text and not as "+02:00". An offset of 120 minutes becomes 7200
// seconds; for -120 the seconds stay positive and Negative carries the sign. Null means that the
// text names no zone.
Variant TimeZone(const Parts& parts) {
  if (parts.TimeZone == tzfNone) return Variant::Null();
  return QzDurationToXML({.Negative = parts.TimeZoneOffset < 0, .Seconds = std::abs(parts.TimeZoneOffset) * 60.0});
}

// Takes a date, a time or a date-time alike, whichever its name speaks of.
template <Variant (*Component)(const Parts&)>
struct TComponentFunction : TQzXPathFunction {
  Variant Value(const Context& context) override {
    if (GetCount() != 1) {
      // The last word of the function's name serves as the parameter's name in the message:
      // "year-from-dateTime" gives "dateTime".
      const std::string parameter = GetName().substr(GetName().rfind('-') + 1);
      throw EQzDomSyntax(Format("The \"fn:%s(%s)\" function must have 1 parameter!", GetName(), parameter));
    }
    return Component(QzDecodeISODateTime(TextOf(0, context)));
  }
};

using TQzXPathFnYearFromDateTime = TComponentFunction<Year>;
using TQzXPathFnMonthFromDateTime = TComponentFunction<Month>;
using TQzXPathFnDayFromDateTime = TComponentFunction<Day>;
using TQzXPathFnHoursFromDateTime = TComponentFunction<Hours>;
using TQzXPathFnMinutesFromDateTime = TComponentFunction<Minutes>;
using TQzXPathFnSecondsFromDateTime = TComponentFunction<Seconds>;
using TQzXPathFnTimeZoneFromDateTime = TComponentFunction<TimeZone>;
using TQzXPathFnYearFromDate = TComponentFunction<Year>;
using TQzXPathFnMonthFromDate = TComponentFunction<Month>;
using TQzXPathFnDayFromDate = TComponentFunction<Day>;
using TQzXPathFnTimeZoneFromDate = TComponentFunction<TimeZone>;
using TQzXPathFnHoursFromTime = TComponentFunction<Hours>;
using TQzXPathFnMinutesFromTime = TComponentFunction<Minutes>;
using TQzXPathFnSecondsFromTime = TComponentFunction<Seconds>;
using TQzXPathFnTimeZoneFromTime = TComponentFunction<TimeZone>;

// Adds, replaces or removes the zone of a text. The clock time is not shifted.
template <std::string (*WithoutZone)(const Parts&)>
struct TAdjustFunction : TQzXPathFunction {
  // A text without zone is kept as it was written and only gets the new zone appended. One with a
  // zone is written anew from its parts, which drops the old zone: the time "10:00:00+01:00" with
  // the zone "PT2H" becomes "10:00:00.000+02:00". A Null first argument is handed back before
  // anything is decoded.
  Variant Value(const Context& context) override {
    // Without arguments the first is still asked for, which raises EListError.
    RequireCount(0, 2, "The \"fn:%s(dt,timezone)\" function may not have more than 2 parameters!");
    const Variant value = ValueOrNull(0, context);
    if (value.IsNull()) return value;
    const std::string text = QzVarToStr(value);
    const Parts parts = QzDecodeISODateTime(text);
    return (parts.TimeZone == tzfNone ? text : WithoutZone(parts)) + NewZone(context);
  }

  // The number of arguments decides: with one, the local offset of the present moment is used, not
  // that of the date in the text. A second argument that is Null or an empty list gives an empty
  // text, which leaves the result without zone.
  std::string NewZone(const Context& context) const {
    if (GetCount() == 1) return OffsetText(LocalUTCOffset(Now()));
    const Variant zone = ValueOrNull(1, context);
    if (zone.IsNull()) return {};
    const TQzDuration offset = QzXMLToDuration(QzVarToStr(zone));
    // Dividing by -60 turns seconds into minutes and applies the sign at once: "-PT5H" holds 18000
    // seconds and gives -300, written as "-05:00". Seconds short of a full minute are cut off.
    return OffsetText(static_cast<int64_t>(offset.Seconds) / (offset.Negative ? -60 : 60));
  }

  // An empty list has to be caught here, because its own value would be an empty text and not
  // Null.
  Variant ValueOrNull(size_t index, const Context& context) const {
    return IsEmptyList(Param(index)) ? Variant::Null() : ValueOf(index, context);
  }
};

using TQzXPathFnAdjustDateTimeToTimeZone = TAdjustFunction<DateTimeText>;
using TQzXPathFnAdjustDateToTimeZone = TAdjustFunction<DateText>;
using TQzXPathFnAdjustTimeToTimeZone = TAdjustFunction<TimeText>;

}  // namespace

// Names that ask for the same part share one class, such as year-from-dateTime and year-from-date;
// only the registered name, which the error message quotes, tells them apart.
void RegisterDateFunctions() {
  RegisterXPathFunction<TQzXPathFnDateTime>("dateTime");
  RegisterXPathFunction<TQzXPathFnYearFromDateTime>("year-from-dateTime");
  RegisterXPathFunction<TQzXPathFnMonthFromDateTime>("month-from-dateTime");
  RegisterXPathFunction<TQzXPathFnDayFromDateTime>("day-from-dateTime");
  RegisterXPathFunction<TQzXPathFnHoursFromDateTime>("hours-from-dateTime");
  RegisterXPathFunction<TQzXPathFnMinutesFromDateTime>("minutes-from-dateTime");
  RegisterXPathFunction<TQzXPathFnSecondsFromDateTime>("seconds-from-dateTime");
  RegisterXPathFunction<TQzXPathFnTimeZoneFromDateTime>("timezone-from-dateTime");
  RegisterXPathFunction<TQzXPathFnYearFromDate>("year-from-date");
  RegisterXPathFunction<TQzXPathFnMonthFromDate>("month-from-date");
  RegisterXPathFunction<TQzXPathFnDayFromDate>("day-from-date");
  RegisterXPathFunction<TQzXPathFnTimeZoneFromDate>("timezone-from-date");
  RegisterXPathFunction<TQzXPathFnHoursFromTime>("hours-from-time");
  RegisterXPathFunction<TQzXPathFnMinutesFromTime>("minutes-from-time");
  RegisterXPathFunction<TQzXPathFnSecondsFromTime>("seconds-from-time");
  RegisterXPathFunction<TQzXPathFnTimeZoneFromTime>("timezone-from-time");
  RegisterXPathFunction<TQzXPathFnAdjustDateTimeToTimeZone>("adjust-dateTime-to-timezone");
  RegisterXPathFunction<TQzXPathFnAdjustDateToTimeZone>("adjust-date-to-timezone");
  RegisterXPathFunction<TQzXPathFnAdjustTimeToTimeZone>("adjust-time-to-timezone");
}

}  // namespace qz::xpath
