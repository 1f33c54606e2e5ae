#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Rtti.h"

namespace qz {

/// A type's name in a JSON schema: "integer", "float", "double", "boolean", "string", "date", "dateTime" (for a time
/// too), "xml", "json", "any" for an interface, or else its schema name. Also gives its format, which may be empty.
std::string QzJSONType(const TTypeInfo* type, std::string& format, TQzSchemaDataType* schemaType = nullptr);

/// A value of a simple type from the text of a JSON scalar, without quotes. `unescape` resolves the escapes in strings,
/// characters, dates and Variants; a Variant then gets the text with its XML references resolved too ("a&amp;" is
/// "a&"), as a string. An enumeration is read by name or ordinal, a set as "[a,b]" or by its mask.
/// Raises EConvertError for a bad number or date, and Exception for a bad enumerator or a type that is not simple.
TValue QzJSONToVal(std::string_view text, const TTypeInfo* type, bool unescape = true);
/// The same for a registered type, by its qualified name.
TValue QzJSONToVal(std::string_view text, std::string_view typeName, bool unescape = true);

/// The serializer's JSON for a Boolean, enumeration, set, object, record or array. Any other value is written as by
/// QzValToXML, so a string comes back escaped for XML and without quotes.
std::string QzValToJSON(const TValue& value);

}  // namespace qz
