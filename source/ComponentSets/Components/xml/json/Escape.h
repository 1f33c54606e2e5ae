#pragma once

#include <string>
#include <string_view>

#include "common/uQzDataFormats.h"

namespace qz {

/// The body of a JSON string for a text, without the quotes. "/" is escaped, as is every character from U+0100 on;
/// U+0080 to U+00FF are not. Every control code without a letter of its own is written as `\u00XX`, NUL and the
/// vertical tab included, since JSON has no raw control codes. U+0001 to U+0007 are escaped too, not dropped, so that
/// every text reads back as it was.
std::string QzStrToJSON(std::string_view text);
/// The same, appended to `json`.
void QzAppendStrToJSON(std::string& json, std::string_view text);
/// The same between quotes.
inline void QzAppendJSONString(std::string& json, std::string_view text) {
  json += '"';
  QzAppendStrToJSON(json, text);
  json += '"';
}

/// The text that the body of a JSON string stands for. Beyond JSON's own escapes, `\%XX` gives the character U+00XX,
/// as does `%XX` in a jdtNumber, and a backslash before anything else is dropped. A lone surrogate half becomes U+FFFD.
/// Raises EConvertError for missing or bad hexadecimal digits.
std::string QzJSONtoStr(std::string_view json, TQzJSONDataType dataType = jdtString);
namespace detail {
/// QzJSONtoStr, appended to `text`: for the tree's loader, which reuses one buffer.
void QzAppendJSONtoStr(std::string& text, std::string_view json, TQzJSONDataType dataType = jdtString);
}  // namespace detail

}  // namespace qz
