#pragma once

#include <optional>
#include <string_view>

namespace qz::jsonpath {

enum class Relation { Unequal, Equal, Smaller, SmallerEqual, Greater, GreaterEqual };

/// Compares two operands of a filter: as text when either is quoted, else as numbers, Booleans or text, whichever both
/// can be. A number and something else give nothing.
std::optional<bool> Compare(std::string_view a, Relation relation, std::string_view b, bool caseInsensitive);

}  // namespace qz::jsonpath
