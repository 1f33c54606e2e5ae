/*
 * Pads, splits and recases UTF-8 text, and looks up code pages by name. Lengths for padding count
 * UTF-16 units, while splitting and recasing work on the bytes.
 */
#include "common/uQzStringUtils.h"

namespace qz {

std::string QzPadLeft(std::string_view text, size_t length, char fill) {
  // The minimum keeps the unsigned subtraction from wrapping: length 3 with a text of 5 units
  // gives 3 - 3, no fill.
  return std::string(length - std::min(length, Utf16Length(text)), fill).append(text);
}

std::vector<std::string> QzTokenize(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  // An empty delimiter would be found at 0 forever, so it skips the loop and the text stays one
  // part. With "," the text "a,,b" gives "a", "" and "b".
  for (size_t end; !delimiter.empty() && (end = text.find(delimiter)) != text.npos;) {
    parts.emplace_back(text.substr(0, end));
    text.remove_prefix(end + delimiter.size());
  }
  parts.emplace_back(text);
  return parts;
}

std::string QzCharCase(std::string_view text, TQzCharCase style, std::string_view delimiters) {
  std::string result;
  result.reserve(text.size());
  for (size_t offset = 0; offset < text.size();) {
    const size_t start = offset;
    const char32_t c = DecodeUtf8(text, offset);
    const std::string_view character = text.substr(start, offset - start);
    // Looks at the source rather than the result, whose offsets may differ once a letter has
    // changed its length.
    if (start > 0 && delimiters.find(text[start - 1]) == delimiters.npos) {
      result += character;
    } else if (c < 0x80) {
      result += style == ccFirstUpper ? UpperCase(character[0]) : LowerCase(character[0]);
    } else {
      result += style == ccFirstUpper ? UnicodeUpperCase(character) : UnicodeLowerCase(character);
    }
  }
  return result;
}

TCodePage QzCodePage(std::string_view name) {
  if (const auto codePage = FindCodePage(name)) return *codePage;
  throw EEncodingError(Format("The encoding \"%s\" is not supported!", name));
}

}  // namespace qz
