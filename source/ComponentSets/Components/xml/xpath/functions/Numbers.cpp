/*
 * Implements the XPath functions that round numbers, take their absolute value or convert to them.
 * TNumberFunction sorts the argument by kind and hands it to the integer or the float version
 * given as template arguments, so whole numbers never pass through floating point.
 * TQzXPathFnNumber stands apart, as it also converts texts and may go without argument.
 */
#include <cmath>

#include "common/uQzVariants.h"
#include "xml/xpath/functions/BuiltIn.h"

namespace qz::xpath {
namespace {

// A function of one number. A text, even of digits, gives Null.
template <Variant (*OfInteger)(const Variant&), Variant (*OfFloat)(double)>
struct TNumberFunction : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(1, 1, "The \"fn:%s(num)\" function must contain 1 parameter!");
    const Variant value = ValueOf(0, context);
    switch (value.GetKind()) {
      case vkInteger: return OfInteger(value);
      case vkFloat:
      case vkDateTime: return OfFloat(value.ToDouble());
      // A truth value becomes a number, so true gives 1.
      case vkBoolean: return value.AsType(varByte);
      default: return Variant::Null();
    }
  }
};

Variant Unchanged(const Variant& integer) { return integer; }

// The lowest int64_t has no positive counterpart, so std::abs would overflow; its result, 2 to the
// power of 63, fits only the unsigned type. A value that does not fit int64_t at all is returned
// as it is.
Variant AbsOfInteger(const Variant& integer) {
  const auto value = integer.TryToInteger<int64_t>();
  if (value == INT64_MIN) return uint64_t{1} << 63;
  return value ? Variant(std::abs(*value)) : integer;
}

Variant AbsOfFloat(double value) { return std::abs(value); }

// A number beyond 64 bits is whole already, and stays floating.
Variant HalfToEven(double value) {
  const auto integer = TryRound(value);
  return integer ? Variant(*integer) : Variant(value);
}

// The value is whole after std::ceil, so HalfToEven only turns it into an integer where it fits:
// 2.1 gives the integer 3.
Variant Ceiling(double value) { return HalfToEven(std::ceil(value)); }
Variant Floor(double value) { return HalfToEven(std::floor(value)); }

using TQzXPathFnAbs = TNumberFunction<AbsOfInteger, AbsOfFloat>;
using TQzXPathFnCeiling = TNumberFunction<Unchanged, Ceiling>;
using TQzXPathFnFloor = TNumberFunction<Unchanged, Floor>;
using TQzXPathFnRoundHalfToEven = TNumberFunction<Unchanged, HalfToEven>;
using TQzXPathFnRound = TQzXPathFnRoundHalfToEven;

struct TQzXPathFnNumber : TValueFunction {
  Variant Value(const Context& context) override {
    Variant value = ArgumentValue(context);
    // An empty value is returned before the conversion is tried; a text that is no number gives
    // Null and raises nothing.
    if (QzVarIsEmpty(value)) return value;
    const auto number = value.TryToDouble();
    return number ? Variant(*number) : Variant::Null();
  }
};

}  // namespace

void RegisterNumberFunctions() {
  RegisterXPathFunction<TQzXPathFnAbs>("abs");
  RegisterXPathFunction<TQzXPathFnCeiling>("ceiling");
  RegisterXPathFunction<TQzXPathFnFloor>("floor");
  RegisterXPathFunction<TQzXPathFnRound>("round");
  RegisterXPathFunction<TQzXPathFnRoundHalfToEven>("half-to-even");
  RegisterXPathFunction<TQzXPathFnNumber>("number");
}

}  // namespace qz::xpath
