/*
 * Implements the XPath functions that pick one component out of a duration text. The text is
 * decoded and normalised into two signed totals, months and milliseconds, and each function
 * derives its component from one of them. The totals stay apart because a month has no fixed
 * number of days.
 */
#include <cmath>

#include "xml/utils/Dates.h"
#include "xml/xpath/functions/BuiltIn.h"

namespace qz::xpath {
namespace {

// Every component carries the sign of the duration.
struct Components {
  // Rounding to whole milliseconds comes before any division, so that a fraction stored slightly
  // too low does not lose a millisecond.
  explicit Components(const TQzDuration& duration)
      : AllMonths(duration.Negative ? -duration.Months : duration.Months),
        MilliSeconds(std::llround(duration.Seconds * (duration.Negative ? -1000 : 1000))) {}

  // Division and remainder both cut towards zero, so the parts share one sign: -14 months give -1
  // year and -2 months. Days have no remainder taken, as no larger unit follows them; 90500
  // milliseconds give 1 minute and 30.5 seconds.
  Variant Years() const { return AllMonths / 12; }
  Variant Months() const { return AllMonths % 12; }
  Variant Days() const { return MilliSeconds / MSecsPerDay; }
  Variant Hours() const { return MilliSeconds / 3'600'000 % 24; }
  Variant Minutes() const { return MilliSeconds / 60'000 % 60; }
  Variant Seconds() const { return static_cast<double>(MilliSeconds % 60'000) / 1000; }

  int32_t AllMonths;
  int64_t MilliSeconds;
};

template <Variant (Components::*Component)() const>
struct TDurationFunction : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(1, 1, "The \"fn:%s(arg)\" function must have 1 parameter!");
    if (IsEmptyList(Param(0))) return Variant::Null();
    // The argument is evaluated inside the try as well, so an error raised there is also reported
    // as FORG0006.
    try {
      return (Components(QzXMLToDuration(TextOf(0, context))).*Component)();
    } catch (const Exception&) {
      throw EQzXPathException("FORG0006", Format("An invalid parameter was passed to fn:%s(arg)", GetName()));
    }
  }
};

using TQzXPathFnYearsFromDuration = TDurationFunction<&Components::Years>;
using TQzXPathFnMonthsFromDuration = TDurationFunction<&Components::Months>;
using TQzXPathFnDaysFromDuration = TDurationFunction<&Components::Days>;
using TQzXPathFnHoursFromDuration = TDurationFunction<&Components::Hours>;
using TQzXPathFnMinutesFromDuration = TDurationFunction<&Components::Minutes>;
using TQzXPathFnSecondsFromDuration = TDurationFunction<&Components::Seconds>;

}  // namespace

void RegisterDurationFunctions() {
  RegisterXPathFunction<TQzXPathFnYearsFromDuration>("years-from-duration");
  RegisterXPathFunction<TQzXPathFnMonthsFromDuration>("months-from-duration");
  RegisterXPathFunction<TQzXPathFnDaysFromDuration>("days-from-duration");
  RegisterXPathFunction<TQzXPathFnHoursFromDuration>("hours-from-duration");
  RegisterXPathFunction<TQzXPathFnMinutesFromDuration>("minutes-from-duration");
  RegisterXPathFunction<TQzXPathFnSecondsFromDuration>("seconds-from-duration");
}

}  // namespace qz::xpath
