#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xml/serialization/Hints.h"

// The texts of simple values that JSON and XML have in common.

namespace qz::detail {

/// A number, text, Boolean or moment, nullable or not.
inline bool HasText(const TTypeInfo& type) {
  return type.MainTypeKind() >= mtkInteger && type.MainTypeKind() <= mtkDateTime;
}
/// The type of what a Variant held. That is never Variant again: an array gives an array type.
const TTypeInfo* ContentType(const TValueRef& unwrapped);
/// Raises unless the type is a nullable record.
const TTypeInfo* RequirePlainType(const TTypeInfo* type);

/// A value of the type (a nullable record's plain type), or an empty one, whatever `value` wraps it in. A text stays
/// one if the type is a date or time. Raises EInvalidCast for a value that the type cannot hold.
TValue Coerced(const TTypeInfo& type, const TValueRef& value);

/// An integer, the ordinal of an enumeration, or the mask of a set.
void AppendOrdinal(std::string& text, const TValueRef& value);
/// A date, time or date-time, with the zone that its type or a hint asks for.
void AppendMoment(std::string& text, const TValueRef& value, TQzAttributeList attributes);
bool IsUTC(const TTypeInfo& type);

/// The name of an enumerator, or those of a set as "[a,b]", less their prefix. An ordinal without a name gives its
/// number.
std::string OrdinalToNames(const TTypeInfo& enumerationOrSet, int64_t ordinal);
/// The reverse, with or without prefix, brackets and blanks. An unknown name gives nothing for an enumeration, and
/// raises EConvertError for a set.
std::optional<int64_t> NamesToOrdinal(const TTypeInfo& enumerationOrSet, std::string_view names);

}  // namespace qz::detail
