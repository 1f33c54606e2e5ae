/*
 * Decides how two operand texts of a filter compare. Order tries integers, floating-point numbers,
 * Booleans and then text, and Compare checks its answer against the relation asked for.
 */
#include "xml/json/PathComparison.h"

#include <compare>
#include <utility>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"

namespace qz::jsonpath {
namespace {

bool StartsQuoted(std::string_view text) { return text.starts_with('\'') || text.starts_with('"'); }

std::string_view Unquoted(std::string_view text) {
  // Only a matching pair is removed: a lone quote, or one that is never closed, stays part of the
  // text.
  return StartsQuoted(text) && text.size() > 1 && text.back() == text.front() ? text.substr(1, text.size() - 2) : text;
}

// Any signed or unsigned 64-bit integer, as a pair that sorts as the integers do.
std::optional<std::pair<bool, uint64_t>> TryInteger(std::string_view text) {
  // The flag sorts negatives first, and their two's complement bits already rise with the value.
  // So -1 comes before 18446744073709551615, although both have the same 64 bits.
  if (const auto value = TryStrToInt<int64_t>(text)) return {{*value >= 0, static_cast<uint64_t>(*value)}};
  if (const auto value = TryStrToInt<uint64_t>(text)) return {{true, *value}};
  return std::nullopt;
}

std::optional<bool> TryBoolean(std::string_view text) {
  if (SameText(text, "true") || SameText(text, "false")) return SameText(text, "true");
  return std::nullopt;
}

std::optional<std::partial_ordering> Order(std::string_view a, std::string_view b, bool caseInsensitive) {
  if (!StartsQuoted(a) && !StartsQuoted(b)) {
    // Integers come first to keep all their digits: as doubles, 9007199254740993 and
    // 9007199254740992 would be equal.
    if (const auto x = TryInteger(a), y = TryInteger(b); x && y) return *x <=> *y;
    if (const auto x = TryStrToFloat(a), y = TryStrToFloat(b); x || y) {
      // 1 against 1.0 is equal here, while 1 against abc has no order.
      return x && y ? std::optional(*x <=> *y) : std::nullopt;
    }
    if (const auto x = TryBoolean(a), y = TryBoolean(b); x && y) return *x <=> *y;
  }
  // With a quoted operand, '10' sorts before 9, character by character.
  return caseInsensitive ? LowerCase(Unquoted(a)) <=> LowerCase(Unquoted(b)) : Unquoted(a) <=> Unquoted(b);
}

}  // namespace

std::optional<bool> Compare(std::string_view a, Relation relation, std::string_view b, bool caseInsensitive) {
  const auto order = Order(a, b, caseInsensitive);
  if (!order) return std::nullopt;
  switch (relation) {
    case Relation::Unequal: return *order != 0;
    case Relation::Equal: return *order == 0;
    case Relation::Smaller: return *order < 0;
    case Relation::SmallerEqual: return *order <= 0;
    case Relation::Greater: return *order > 0;
    case Relation::GreaterEqual: return *order >= 0;
  }
  return std::nullopt;
}

}  // namespace qz::jsonpath
