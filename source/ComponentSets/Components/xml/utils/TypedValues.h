#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Variant.h"
#include "Platform/rtl/rtti/Value.h"

namespace qz {

/// Reads a text as a Variant for a simple kind of type. An enumeration or set must be a number, and qtkVariant gives
/// the text itself, not decoded. Raises EConvertError for a bad text and Exception for another kind.
Variant QzXMLToVariant(std::string_view xml, TQzTypeKind kind);
/// Reads by the type code of the type with that qualified name. An unknown name gives the text itself.
Variant QzXMLToVariant(std::string_view xml, std::string_view typeName);

/// Reads a text as a value of a simple type or nullable record. An enumeration or set is given by name or by number; a
/// set's number with bits outside the set raises ERangeError rather than keeping them.
/// A character is the first of the decoded text ("&lt;x" gives '<'), since QzValToXML escapes it.
/// Raises EConvertError for a bad text, and Exception for an unknown enumerator or a type that is not simple.
TValue QzXMLToValue(std::string_view xml, const TTypeInfo* type);
/// Raises EQzTypeNotFound for an unknown qualified name.
TValue QzXMLToValue(std::string_view xml, std::string_view typeName);

/// The escaped text of a simple value, and the XML serialization of an object, record or array. An enumeration beyond
/// its range gives the name of the lowest value. A number of a floating type is written as QzAppendXMLFloat writes it,
/// with all the digits that it needs to read back, rather than with the 15 of the value's plain text.
std::string QzValToXML(const TValue& value);

/// QzAppendXMLFloat of a value of a floating type, a single keeping the digits of a single.
void QzAppendXMLFloat(std::string& xml, const TValueRef& value);

}  // namespace qz
