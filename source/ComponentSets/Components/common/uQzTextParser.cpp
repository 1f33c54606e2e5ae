/*
 * Holds a text as UTF-8 between FBegin and FEnd and moves a cursor through it. Each constructor
 * sets FSource and ends in SetContentCodePage, which borrows or converts that source and resets
 * all that points into the text. Line and column are not tracked while the cursor moves; Locate
 * counts them when asked and keeps its place in FLocation.
 */
#include "common/uQzTextParser.h"

#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"

namespace qz {
namespace {

bool IsContinuation(char c) { return (c & 0xC0) == 0x80; }

}  // namespace

TQzTextParser::TQzTextParser(std::string_view text) : FSource(text) { SetContentCodePage(cpUTF8); }

TQzTextParser::TQzTextParser(ByteSpan buffer, TCodePage codePage) { Open(AsChars(buffer), codePage); }

// FStreamBytes holds the copy when the stream's own bytes cannot be borrowed, so the source lasts
// as long as the parser.
TQzTextParser::TQzTextParser(TStream& stream, TCodePage codePage) { Open(QzReadRest(stream, FStreamBytes), codePage); }

void TQzTextParser::Open(std::string_view source, TCodePage codePage) {
  FSource = source;
  SetContentCodePage(QzSkipByteOrderMark(FSource, codePage));
}

void TQzTextParser::SetContentCodePage(TCodePage codePage) {
  // The two names of UTF-8 read the same text, which need not be checked again.
  if (!FBegin || !IsUtf8(codePage) || !IsUtf8(FCodePage)) {
    // Decoding starts from the source and not from the text held so far, so a change of code page
    // never converts twice.
    std::string_view text = FSource;
    // Invalid UTF-8 becomes U+FFFD here, so that no reader passes it on.
    if (!IsUtf8(codePage) || !IsValidUtf8(FSource)) text = FConverted = DecodeText(FSource, codePage);
    FBegin = text.empty() ? "" : text.data();  // Never null, which stands for a mark that is not set.
    FEnd = FBegin + text.size();
  }
  FCodePage = codePage;
  FCursor = FBegin;
  // The marks and the cached location may point into the text just replaced.
  FMarks = {};
  FLocation = {FBegin};
}

void TQzTextParser::RaiseEof() { throw EQzTextParserEOF("Unexpected end of the text!"); }

const char* TQzTextParser::After(const char* at) const {
  size_t size = 0;
  // At the end the size stays 0, so the result is FEnd and never lies beyond it.
  if (at != FEnd) DecodeUtf8({at, FEnd}, size);
  return at + size;
}

char32_t TQzTextParser::CharAt(const char* at) const {
  size_t offset = 0;
  return at == FEnd ? 0 : DecodeUtf8({at, FEnd}, offset);
}

char32_t TQzTextParser::ReadCharW() {
  const char32_t result = CurrCharW();
  NextChar();
  return result;
}

std::string_view TQzTextParser::PeekString(size_t count) const {
  const char* end = FCursor;
  for (; count > 0 && end != FEnd; --count) end = After(end);
  return {FCursor, end};
}

const char* TQzTextParser::GetPos(TQzTextPosition position) const {
  switch (position) {
    // Walks back over continuation bytes to the byte that starts the character, four bytes at
    // most. Behind "é", C3 A9, it passes A9 and stops at C3. At the start of the text it stays
    // there.
    case tpPrevious: {
      const char* at = FCursor;
      while (at != FBegin && IsContinuation(*--at) && FCursor - at < 4) continue;
      return at;
    }
    case tpCurrent: return FCursor;
    case tpNext: return After(FCursor);
    default: return FMarks.at(MarkIndex(position));
  }
}

std::string_view TQzTextParser::Selected(TQzTextPosition from, TQzTextPosition to) const {
  const char* begin = GetPos(from);
  const char* end = GetPos(to);
  return begin && end && begin < end ? std::string_view(begin, end) : std::string_view();
}

const TQzTextParser::Location& TQzTextParser::Locate() const {
  // Counting only runs forward, so a cursor that has moved back starts it again from the first
  // character.
  if (FLocation.At > FCursor) FLocation = {FBegin};
  // Steps as NextChar does, so that damaged UTF-8 counts as the replacement characters it reads as.
  for (auto& [at, line, column, position] = FLocation; at < FCursor;) {
    const char* next = static_cast<uint8_t>(*at) < 0x80 ? at + 1 : After(at);
    // A character of four bytes lies above U+FFFF and takes a surrogate pair in UTF-16.
    const int units = next - at == 4 ? 2 : 1;
    position += units;
    column += units;
    if (*at == '\n' || (*at == '\r' && (next == FEnd || *next != '\n'))) {
      ++line;
      column = 1;
    }
    at = next;
  }
  return FLocation;
}

}  // namespace qz
