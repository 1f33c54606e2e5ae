#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/Variant.h"

namespace qz {

/// True when unassigned or Null; an empty text is a value.
inline bool QzVarIsEmpty(const Variant& value) { return value.IsEmpty() || value.IsNull(); }
/// 0 for what is no array.
inline int QzVarArrayCount(const Variant& value) { return static_cast<int>(value.GetCount()); }

/// Variant's conversions with a default. An empty value gives the default; so does one that cannot be converted, unless
/// `raise` asks for EVariantTypeCastError.
std::string QzVarToStr(const Variant& value, std::string_view fallback = {}, bool raise = false);
int QzVarToInt(const Variant& value, int fallback = 0, bool raise = false);
int64_t QzVarToInt64(const Variant& value, int64_t fallback = 0, bool raise = false);
bool QzVarToBool(const Variant& value, bool fallback = false, bool raise = false);
double QzVarToDouble(const Variant& value, double fallback = 0, bool raise = false);
Extended QzVarToExtended(const Variant& value, Extended fallback = {}, bool raise = false);

}  // namespace qz
