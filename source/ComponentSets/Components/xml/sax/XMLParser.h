#pragma once

#include <optional>
#include <string_view>

#include "common/uQzTextParser.h"

namespace qz {

/// The name characters of XML 1.0, without the colon and those beyond U+FFFF.
bool IsValidNameStartChar(char32_t c);
bool IsValidNameChar(char32_t c);
/// Whether the reader takes `name` whole as an element's or an attribute's name: a prefix and a colon, if any, and a
/// local part, each starting with a name-start character. The local part may hold more colons.
bool QzIsXMLName(std::string_view name);

/// The encoding that the content of an XML declaration names, as a view into that content.
std::optional<std::string_view> QzDeclaredEncoding(std::string_view declaration);
/// The code page in which to read a text whose declaration could be read byte by byte; UTF-8 unless it names another.
/// Raises EEncodingError for a name that is not known.
TCodePage QzDeclaredCodePage(std::string_view declaration);
/// The UTF-16 code page that a zero in the first character of a markup text gives away, else cpDefault.
TCodePage QzDetectUtf16(std::string_view bytes);

namespace detail {

/// The bytes to read and their code page, decided before the text parser borrows them.
struct TQzXMLSource {
  TQzXMLSource(ByteSpan buffer, TCodePage codePage);

  std::string_view Bytes;
  TCodePage CodePage;
};

}  // namespace detail

/// The character source of the XML reader.
class TQzXMLParser : private detail::TQzXMLSource, public TQzTextParser {
 public:
  /// Under code page 0 the encoding is that of a byte order mark, else UTF-16 if the text looks so, else that of the
  /// XML declaration, else UTF-8. Bytes read as UTF-8 that are not reach nobody as such: the text parser turns each
  /// bad sequence into U+FFFD, as in every other code page.
  TQzXMLParser(ByteSpan buffer, TCodePage codePage);

  /// Whether `expected` is the current character. Raises EQzXMLParseError instead of answering no, when told to.
  bool CheckCurrChar(char expected, bool raise = true) const {
    return CurrCharA() == expected || CheckMismatch(expected, raise);
  }
  /// Raises EQzXMLParseError unless a name may start with the current character.
  void CheckValidNameStartChar() const {
    // Most names start with an ASCII letter, which needs no decoding.
    const char c = static_cast<char>(CurrCharA() | 0x20);
    if (c < 'a' || c > 'z') CheckUnusualNameStart();
  }

 private:
  bool CheckMismatch(char expected, bool raise) const;
  void CheckUnusualNameStart() const;
};

}  // namespace qz
