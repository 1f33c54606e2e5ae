#include "controls/codeeditor/parser/LangParser.h"

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

constexpr size_t StreamChunkUnits = 4096;

/// Into `characters`, keeping its capacity: lines come one after another.
void Decode(std::string_view text, std::u32string& characters) {
  characters.resize(text.size());
  size_t count = 0;
  for (size_t offset = 0; offset < text.size(); ++count) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    characters[count] = byte < 0x80 ? (++offset, char32_t{byte}) : DecodeUtf8(text, offset);
  }
  characters.resize(count);
}

/// Appends up to `count` units and tells whether all of them came.
bool ReadUnits(TStream& stream, std::u16string& units, size_t count) {
  const size_t before = units.size();
  units.resize(before + count);
  const size_t read = stream.ReadUpTo(units.data() + before, count * sizeof(char16_t)) / sizeof(char16_t);
  units.resize(before + read);
  return read == count;
}

}  // namespace

bool TQzLangParser::GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                                 bool& lineBreak) {
  const TlngToken kind = InternalGetNextToken(token);
  background = clWindow;
  textColor = clWindowText;
  fontStyle = {};
  lineBreak = kind == TlngToken::tLineBreak || kind == TlngToken::tEndOfFile;
  return kind != TlngToken::tEndOfFile;
}

TlngToken TQzLangParser::InternalGetNextToken(std::string& token) {
  token.clear();
  for (;;) {
    const char32_t c = ReadChar();
    if (c == 0 || c == '\r') {
      if (token.empty()) return c == 0 ? TlngToken::tEndOfFile : TlngToken::tLineBreak;
      PushChar(c);
      return TlngToken::tLine;
    }
    if (c != '\n') AppendUtf8(token, c);
  }
}

std::string TQzLangParser::CreateMethod(const TObject*, std::string_view, std::string&) { return {}; }

std::string TQzLangParser::GetSameMethods(const TObject*, std::string_view) { return {}; }

int TQzLangParser::MethodLineNr(std::string_view) { return -1; }

void TQzLangParser::GetPaintInfo(std::string_view token, TColor& background, TColor& textColor,
                                 TFontStyles& fontStyle) {
  OnPaintInfo(token, background, textColor, fontStyle);
}

void TQzLangParser::SetInputStream(TStream* stream, bool owner) {
  if (FOwnedStream.get() == stream) static_cast<void>(FOwnedStream.release());
  FOwnedStream.reset(owner ? stream : nullptr);
  FInputStream = stream;
  LoadPushBuffer();
}

void TQzLangParser::Reset() {
  if (OnGetNewBuffer) {
    std::string unused;
    OnGetNewBuffer(true, unused);
  } else if (FInputStream) {
    FInputStream->SetPosition(0);
  }
  FLineNr = 1;
  SetPushBuffer({}, false);
}

void TQzLangParser::ResetBuffer() {
  Reset();
  SetPushBuffer({}, false);
}

void TQzLangParser::LoadPushBuffer() {
  if (OnGetNewBuffer) {
    std::string text;
    const bool more = OnGetNewBuffer(false, text);
    SetPushBuffer(more ? text : std::string_view(), !more);
  } else if (FInputStream) {
    std::u16string units;
    bool more = ReadUnits(*FInputStream, units, StreamChunkUnits);
    const bool endsInsidePair = more && (units.back() & 0xFC00) == 0xD800;
    if (endsInsidePair) more = ReadUnits(*FInputStream, units, 1);
    SetPushBuffer(ToUtf8(units), !more);
  }
}

void TQzLangParser::SetPushBuffer(std::string_view text, bool isLast) {
  Decode(text, FPushBuffer);
  if (isLast) FPushBuffer += U'\0';
  FPushPos = 0;
}

char32_t TQzLangParser::InternalReadChar() {
  if (FPushPos >= FPushBuffer.size()) LoadPushBuffer();
  if (FPushPos >= FPushBuffer.size()) return 0;
  const char32_t c = FPushBuffer[FPushPos++];
  if (c == '\n') ++FLineNr;
  return c;
}

void TQzLangParser::InternalPushChar(char32_t c) {
  if (c == '\n') --FLineNr;
  if (FPushPos > 0) {
    FPushBuffer[--FPushPos] = c;
  } else {
    FPushBuffer.insert(0, 1, c);
  }
}

void TQzLangParser::PushStr(std::string_view text) {
  if (text.empty()) return;
  std::u32string characters;
  Decode(text, characters);
  for (auto c = characters.rbegin(); c != characters.rend(); ++c) PushChar(*c);
}

char32_t TQzLangParser::PeekChar() {
  const char32_t c = ReadChar();
  PushChar(c);
  return c;
}

}  // namespace qz
