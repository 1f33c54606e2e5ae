#pragma once

// What the argument readers of the invokers share: which kinds they take, how they fail, and how XML text becomes a
// value.

#include <string>
#include <string_view>

#include "Platform/rtl/Rtti.h"

namespace qz {
class TQzDeserializer;
}

namespace qz::detail {

/// Integers, floats, characters, strings, enumerations, sets and Variants: what a reader takes as a text.
bool IsTextKind(TTypeKind kind);
bool IsValueRecord(const TTypeInfo* type);
/// Whether data may have an object of that class made: one that can be created and is no component, which would join
/// an owner or a registry as it is made.
bool MayCreateFromData(const TTypeInfo* type);
/// "tkInteger" and so on.
std::string KindName(TTypeKind kind);

[[noreturn]] void FailUnsupportedArgument(std::string_view name);
[[noreturn]] void FailUnsupportedValue(std::string_view text, TTypeKind kind);
/// The two lines of a value that has no place or no meaning. The quote after the value is missing, as it always was.
[[noreturn]] void FailValue(std::string_view text, std::string_view reason);
[[noreturn]] void FailEnumeration(std::string_view text);

/// Gives a TValue argument a new object of the class that the data names, read by a child of `reader` and freed with
/// its created objects, where data may make one; otherwise the argument becomes an empty text.
void ReadNamedObject(TQzDeserializer& reader, std::string_view name, TValue& value, const TTypeInfo* named);

/// Stores the XML text of an element, not yet decoded, in a simple argument, a TValue or a stream (from Base64).
void XMLTextToArgument(const TValueRef& argument, std::string_view text);

}  // namespace qz::detail
