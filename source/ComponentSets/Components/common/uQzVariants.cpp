/*
 * Converts Variants to plain types with a fallback. Each function tests for an empty value first,
 * so unassigned and Null give the fallback even when `raise` is set; only then does `raise` choose
 * between the throwing conversion and the one that reports failure.
 */
#include "common/uQzVariants.h"

namespace qz {

std::string QzVarToStr(const Variant& value, std::string_view fallback, bool raise) {
  if (QzVarIsEmpty(value)) return std::string(fallback);
  return raise ? value.ToString() : value.TryToString().value_or(std::string(fallback));
}

int QzVarToInt(const Variant& value, int fallback, bool raise) {
  if (QzVarIsEmpty(value)) return fallback;
  return raise ? value.ToInteger() : value.TryToInteger().value_or(fallback);
}

int64_t QzVarToInt64(const Variant& value, int64_t fallback, bool raise) {
  if (QzVarIsEmpty(value)) return fallback;
  return raise ? value.ToInt64() : value.TryToInteger<int64_t>().value_or(fallback);
}

bool QzVarToBool(const Variant& value, bool fallback, bool raise) {
  if (QzVarIsEmpty(value)) return fallback;
  return raise ? value.ToBoolean() : value.TryToBoolean().value_or(fallback);
}

double QzVarToDouble(const Variant& value, double fallback, bool raise) {
  if (QzVarIsEmpty(value)) return fallback;
  return raise ? value.ToDouble() : value.TryToDouble().value_or(fallback);
}

Extended QzVarToExtended(const Variant& value, Extended fallback, bool raise) {
  if (QzVarIsEmpty(value) || (!raise && !value.TryToDouble())) return fallback;
  return Extended(value.ToDouble());
}

}  // namespace qz
