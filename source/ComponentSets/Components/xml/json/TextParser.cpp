#include "xml/json/TextParser.h"

#include "Platform/rtl/Text.h"
#include "xml/json/Messages.h"
#include "xml/json/Scan.h"
#include "xml/uQzJSONInterfaces.h"

namespace qz {
namespace {

constexpr TQzCharSet NumberCharacters("0123456789.-+eE");
constexpr TQzCharSet EscapeLetters("\"\\/bfnrt");

}  // namespace

TQzJSONTextParser::TQzJSONTextParser(ByteSpan buffer, TCodePage codePage) : TQzTextParser(buffer, codePage) {
  RecogniseEncoding();
}

TQzJSONTextParser::TQzJSONTextParser(TStream& stream, TCodePage codePage) : TQzTextParser(stream, codePage) {
  RecogniseEncoding();
}

void TQzJSONTextParser::RecogniseEncoding() {
  if (!IsSingleByte(GetContentCodePage())) return;
  const std::string_view bytes = GetSourceBytes();

  // JSON starts with ASCII, so the zeros among the first four bytes give the wide encodings away.
  std::string start(bytes.substr(0, 4));
  for (char& c : start) c = c == '\0' ? '0' : 'x';
  if (start == "000x" || start == "0x0x" || start == "x000") throw Exception(std::string(cQzJSONEncodingNotSupported));

  if (start == "x0x0") {
    SetContentCodePage(cpUTF16);
  } else if (GetContentCodePage() == cpDefault || IsValidUtf8(bytes)) {
    SetContentCodePage(cpUTF8);
  }
}

std::string_view TQzJSONTextParser::ReadString() {
  CheckCurrChar('"');
  const char* const start = GetCursor() + 1;
  for (const char* at = start;; at = GetCursor()) {
    SetCursor(detail::FindFirstOf<'"', '\\'>(at, GetEnd()));
    if (CurrCharA() == '"') return Since(start);
    SkipEscape();
  }
}

void TQzJSONTextParser::SkipEscape() {
  NextChar();
  if (CurrCharA() == 'u') return SkipChars(4);  // The digits are left for QzJSONtoStr to judge.
  if (!EscapeLetters.Contains(CurrCharA())) RaiseExpected(R"(", \, /, b, f, n, r, t or u)");
  NextChar();
}

TQzJSONToken TQzJSONTextParser::ReadSimpleValue() {
  const char first = CurrCharA();
  if (first == '"') return {jdtString, ReadString()};
  if (NumberCharacters.Contains(first)) {
    const char* const start = GetCursor();
    SkipWhile(NumberCharacters);
    return {jdtNumber, Since(start)};
  }
  if (first == 't') return {jdtBoolean, ReadLiteral("true")};
  if (first == 'f') return {jdtBoolean, ReadLiteral("false")};
  if (first == 'n') return {jdtNull, ReadLiteral("null")};
  RaiseExpected(R"(", t, f, n, 0..9, ., + or -)");
}

std::string_view TQzJSONTextParser::ReadLiteral(std::string_view literal) {
  // Letter by letter only to find the one that differs.
  if (Rest().starts_with(literal)) {
    SetCursor(GetCursor() + literal.size());
    return literal;
  }
  for (const char& letter : literal) {
    if (CurrCharA() != letter) RaiseExpected({&letter, 1});
    NextChar();
  }
  return literal;
}

void TQzJSONTextParser::RaiseExpected(std::string_view expected) const {
  if (Eof()) RaiseEof();
  throw EQzJSONParseError(Format(cQzJSONNotWellFormed, expected, PeekString(1)), JSONErrorCode::NotWellFormed);
}

void TQzJSONTextParser::RaiseTooDeep() {
  throw EQzJSONParseError(Format(cQzJSONTooDeep, MaxNestingDepth), JSONErrorCode::NotWellFormed);
}

}  // namespace qz
