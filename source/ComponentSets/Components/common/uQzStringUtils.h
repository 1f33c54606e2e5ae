#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Bytes.h"
#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Text.h"
#include "Platform/rtl/Unicode.h"

namespace qz {

/// `set` lists the members, one byte each, so a character above U+00FF is in no set.
constexpr bool QzCharInSet(char32_t c, std::string_view set) {
  return c <= 0xFF && set.find(static_cast<char>(c)) != set.npos;
}

/// Fills the text up to `length` UTF-16 units. A longer text is not cut.
std::string QzPadLeft(std::string_view text, size_t length, char fill = ' ');

/// Ignores the case of every letter, not only of the ASCII ones.
inline bool QzSameText(std::string_view a, std::string_view b) { return UnicodeSameText(a, b); }

/// The parts between the occurrences of a delimiter, empty ones included. An empty text has no parts.
std::vector<std::string> QzTokenize(std::string_view text, std::string_view delimiter);

inline std::string QzNormalizeString(std::string_view text, TNormalizationForm form) {
  return NormalizeText(text, form);
}
/// Drops the accents: "Crème brûlée" gives "Creme brulee".
inline std::string QzSimplifyString(std::string_view text) { return RemoveDiacritics(text); }

enum class TQzCharCase : uint8_t { ccFirstUpper = 6, ccFirstLower = 7 };
using enum TQzCharCase;

/// Changes the case of the first letter, and of each one that follows a delimiter. The rest stays as it is.
std::string QzCharCase(std::string_view text, TQzCharCase style, std::string_view delimiters = " ");

/// The code page of an encoding's name, and back. Both raise EEncodingError for what they do not know.
TCodePage QzCodePage(std::string_view name);
inline std::string QzCodePage(TCodePage codePage) { return CodePageName(codePage); }

struct TQzEncoding {
  /// Text to the bytes of a code page.
  static ByteString ConvertW(std::string_view text, TCodePage codePage = cpDefault) {
    return ByteString(EncodeText(text, codePage));
  }
  /// The bytes of a code page to text.
  static std::string ConvertA(const ByteString& bytes, TCodePage codePage = cpDefault) {
    return DecodeText(bytes.str(), codePage);
  }
};

}  // namespace qz
