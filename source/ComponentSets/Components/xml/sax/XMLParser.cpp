#include "xml/sax/XMLParser.h"

#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"
#include "common/uQzStringUtils.h"
#include "xml/sax/Errors.h"

namespace qz {

bool IsValidNameStartChar(char32_t c) {
  if (c < 0x80) return IsLetter(c) || c == '_';
  static constexpr std::pair<char32_t, char32_t> Ranges[] = {
      {0xC0, 0xD6},     {0xD8, 0xF6},     {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF}, {0x200C, 0x200D},
      {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}};
  return std::ranges::any_of(Ranges, [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool IsValidNameChar(char32_t c) {
  return IsValidNameStartChar(c) || IsDigit(c) || c == '-' || c == '.' || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
         c == 0x203F || c == 0x2040;
}

bool QzIsXMLName(std::string_view name) {
  bool atStart = true, inPrefix = true;
  for (size_t offset = 0; offset < name.size();) {
    const char32_t c = DecodeUtf8(name, offset);
    if (c == ':' && !atStart && inPrefix) {
      atStart = true;
      inPrefix = false;
    } else if (atStart ? IsValidNameStartChar(c) : IsValidNameChar(c) || c == ':' || (c >= 0x10000 && c <= 0xEFFFF)) {
      atStart = false;
    } else {
      return false;
    }
  }
  return !atStart;
}

std::optional<std::string_view> QzDeclaredEncoding(std::string_view declaration) {
  const size_t equals = declaration.find('=', FindText(declaration, "encoding"));
  if (equals == declaration.npos) return std::nullopt;
  const std::string_view value = Trim(declaration.substr(equals + 1));
  // A value of one character has no room for quotes, so it is taken as it stands, and then is seldom a known name.
  if (value.size() <= 1) return value;
  const size_t close = value.find(value.front(), 1);
  if (close == value.npos) return std::nullopt;
  return Trim(value.substr(1, close - 1));
}

TCodePage QzDeclaredCodePage(std::string_view declaration) {
  const std::string_view name = QzDeclaredEncoding(declaration).value_or("");
  const TCodePage codePage = name.empty() ? cpUTF8 : QzCodePage(name);
  // A UTF-16 declaration in single bytes is what a text looks like that was converted after it was written.
  return codePage == cpUTF16 || codePage == cpUTF16BE ? cpUTF8 : codePage;
}

TCodePage QzDetectUtf16(std::string_view bytes) {
  if (bytes.size() < 2 || (bytes[0] == '\0') == (bytes[1] == '\0')) return cpDefault;
  return bytes[1] == '\0' ? cpUTF16 : cpUTF16BE;
}

namespace {

TCodePage DetectCodePage(std::string_view bytes) {
  if (const TCodePage wide = QzDetectUtf16(bytes); wide != cpDefault) return wide;
  bytes.remove_prefix(std::min(bytes.find('<'), bytes.size()));
  return bytes.starts_with("<?xml ") ? QzDeclaredCodePage(bytes.substr(0, bytes.find('>'))) : cpUTF8;
}

}  // namespace

detail::TQzXMLSource::TQzXMLSource(ByteSpan buffer, TCodePage codePage)
    : Bytes(AsChars(buffer)), CodePage(QzSkipByteOrderMark(Bytes, codePage)) {
  if (CodePage == cpDefault) CodePage = DetectCodePage(Bytes);
}

TQzXMLParser::TQzXMLParser(ByteSpan buffer, TCodePage codePage)
    : TQzXMLSource(buffer, codePage), TQzTextParser(AsBytes(Bytes), CodePage) {}

bool TQzXMLParser::CheckMismatch(char expected, bool raise) const {
  if (raise) throw EQzXMLParseError(Format(cQzXMLNotWellFormed, expected, PeekString(1)), XMLErrorCode::NotWellFormed);
  return false;
}

void TQzXMLParser::CheckUnusualNameStart() const {
  if (IsLetter(static_cast<uint8_t>(CurrCharA())) || IsValidNameStartChar(CurrCharW())) return;
  if (Eof()) RaiseEof();
  const auto message = CurrCharA() == ':' ? cQzXMLInvalidNameStartchar1 : cQzXMLInvalidNameStartchar2;
  throw EQzXMLParseError(Format(message, PeekString(1)), XMLErrorCode::InvalidName);
}

}  // namespace qz
