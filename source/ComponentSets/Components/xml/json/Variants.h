#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Variant.h"
#include "common/uQzDataFormats.h"

namespace qz {

/// A date is a string. What JSON has no type for is null.
TQzJSONDataType QzVarTypeToJSONType(const Variant& value);
/// The JSON text of a value. Infinity and NaN are null, and a date is written in local time without a zone. An array
/// nested more than MaxNestingDepth levels deep, whose text the reader would refuse, raises EQzJSONException
/// (NotWellFormed) "The document is nested more than 512 levels deep!".
std::string QzVarToJSON(const Variant& value);

/// Read the XML form, giving local time, or "/Date(milliseconds since 1970)/", with no change of zone. The empty text
/// is 0. They raise EConvertError for anything else.
TDate QzJSONToDate(std::string_view text);
TTime QzJSONToTime(std::string_view text);
TDateTime QzJSONToDateTime(std::string_view text);

/// These give `fallback` instead of raising.
TDate QzJSONToDateDef(std::string_view text, TDate fallback);
TTime QzJSONToTimeDef(std::string_view text, TTime fallback);
TDateTime QzJSONToDateTimeDef(std::string_view text, TDateTime fallback);

/// Null gives `ifNull`, a number or date its count of days, and text is read as above. Anything else, an unassigned
/// Variant included, raises EConvertError.
TDate QzJSONToDate(const Variant& value, TDate ifNull);
TTime QzJSONToTime(const Variant& value, TTime ifNull);
TDateTime QzJSONToDateTime(const Variant& value, TDateTime ifNull);

}  // namespace qz
