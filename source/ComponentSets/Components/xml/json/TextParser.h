#pragma once

#include <string_view>

#include "common/uQzDataFormats.h"
#include "common/uQzTextParser.h"

namespace qz {

/// A string, number, Boolean or null as it was written; a string without its quotes.
struct TQzJSONToken {
  TQzJSONDataType Type;
  std::string_view Text;
};

/// The character source of the JSON readers, which knows JSON's encodings and tokens.
///
/// A syntax error raises EQzJSONParseError, and the end of the text inside a token EQzTextParserEOF.
class TQzJSONTextParser : public TQzTextParser {
 public:
  explicit TQzJSONTextParser(std::string_view text) : TQzTextParser(text) {}
  /// Under code page 0 or a single-byte one, UTF-16LE is recognised without a byte order mark, valid UTF-8 is read as
  /// UTF-8, and unmarked UTF-16BE and UTF-32 raise Exception.
  TQzJSONTextParser(ByteSpan buffer, TCodePage codePage);
  TQzJSONTextParser(TStream& stream, TCodePage codePage);

  /// Whether `expected` is the current character.
  bool CheckCurrChar(char expected, bool raise = true) const {
    if (CurrCharA() == expected) return true;
    if (raise) RaiseExpected({&expected, 1});
    return false;
  }
  /// Reads a string from its opening quote, and stops on the closing one. Escapes are checked but not decoded.
  std::string_view ReadString();
  /// Reads the value at the cursor, and stops on a string's closing quote or after any other value. A number is any
  /// run of digits, signs, "." and "e".
  TQzJSONToken ReadSimpleValue();

  /// Reports that the current character is not what is `expected`, or that the text has ended.
  [[noreturn]] void RaiseExpected(std::string_view expected) const;
  /// Raises when a container at that depth, counted from 1, lies beyond MaxNestingDepth.
  static void CheckDepth(size_t depth) {
    if (depth > MaxNestingDepth) RaiseTooDeep();
  }

 private:
  [[noreturn]] static void RaiseTooDeep();
  void RecogniseEncoding();
  void SkipEscape();
  std::string_view ReadLiteral(std::string_view literal);
};

}  // namespace qz
