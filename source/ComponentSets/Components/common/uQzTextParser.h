#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Stream.h"
#include "common/uQzException.h"

namespace qz {

QZ_EXCEPTION(EQzTextParserEOF, EQzException);

/// What the character reads give outside the text. Inside it NUL is data, so test Eof() to tell the two apart.
inline constexpr char cQzEOFA = '\0';

/// A set of bytes to skip over or to: `constexpr TQzCharSet Separators(",]}")`.
class TQzCharSet {
 public:
  constexpr explicit TQzCharSet(std::string_view members) {
    for (char c : members) FMembers[static_cast<uint8_t>(c)] = true;
  }
  constexpr bool Contains(char c) const { return FMembers[static_cast<uint8_t>(c)]; }

 private:
  std::array<bool, 256> FMembers{};
};

/// A place in a parser's text: a character next to the cursor, or one of the three marks.
enum class TQzTextPosition { tpPrevious, tpCurrent, tpNext, tpMark3, tpMark4, tpMark5 };
using enum TQzTextPosition;

/// A cursor over a text, on which the JSON, XML and path parsers are built.
///
/// Whatever the source's encoding, the parser holds UTF-8: valid UTF-8 input is borrowed, and must then outlive the
/// parser unchanged; other input is converted once, and what is invalid in it becomes U+FFFD. Every view it returns
/// points into that text. NUL is data.
class TQzTextParser {
 public:
  explicit TQzTextParser(std::string_view text);
  /// A leading byte order mark is skipped, and overrules any code page but a UTF-16 one. Without a mark, code page 0
  /// is read as UTF-8 until SetContentCodePage says otherwise.
  TQzTextParser(ByteSpan buffer, TCodePage codePage);
  /// The same for the rest of a stream, which is left at its end. A memory stream's bytes are borrowed.
  TQzTextParser(TStream& stream, TCodePage codePage);
  TQzTextParser(const TQzTextParser&) = delete;
  TQzTextParser& operator=(const TQzTextParser&) = delete;
  virtual ~TQzTextParser() = default;

  /// The code page in which the source is read; 0 while neither the caller nor a mark has named one.
  TCodePage GetContentCodePage() const { return FCodePage; }
  /// Reads the source anew in that code page, from its first character. Marks and earlier views become void.
  void SetContentCodePage(TCodePage codePage);

  bool Eof() const { return FCursor == FEnd; }
  void First() { FCursor = FBegin; }
  /// Steps over one whole character. Raises EQzTextParserEOF at the end.
  void NextChar() {
    if (Eof()) RaiseEof();
    FCursor = static_cast<uint8_t>(*FCursor) < 0x80 ? FCursor + 1 : After(FCursor);
  }
  /// NextChar, `count` times.
  void SkipChars(size_t count) {
    while (count-- > 0) NextChar();
  }

  /// The A forms give a character's first byte, which is enough to compare with ASCII; the W forms give its code
  /// point. All give NUL outside the text.
  char CurrCharA() const { return Eof() ? cQzEOFA : *FCursor; }
  char32_t CurrCharW() const { return CharAt(FCursor); }
  char32_t PrevCharW() const { return FCursor == FBegin ? 0 : CharAt(GetPos(tpPrevious)); }
  /// The byte `offset` bytes after the cursor.
  char PeekCharA(size_t offset = 1) const { return offset < Rest().size() ? FCursor[offset] : cQzEOFA; }
  /// The current character, after which the cursor steps as with NextChar.
  char ReadCharA() {
    const char result = CurrCharA();
    NextChar();
    return result;
  }
  char32_t ReadCharW();
  /// The next `count` characters from the current one on, or as many as there are.
  std::string_view PeekString(size_t count) const;

  /// The skips stop at the end of the text and never raise.
  void SkipWhile(char c) {
    Skip([c](char x) { return x == c; });
  }
  void SkipWhile(const TQzCharSet& set) {
    Skip([&set](char x) { return set.Contains(x); });
  }
  /// Whitespace is everything up to U+0020.
  void SkipWhitespace() {
    Skip([](char x) { return static_cast<uint8_t>(x) <= ' '; });
  }
  void SkipTo(char c) {
    if (Eof() || *FCursor == c) return;
    const void* found = std::memchr(FCursor, c, Rest().size());
    FCursor = found ? static_cast<const char*>(found) : FEnd;
  }
  void SkipTo(const TQzCharSet& set) {
    Skip([&set](char x) { return !set.Contains(x); });
  }
  /// Steps over `text` if it stands at the cursor, and tells whether it did.
  bool SkipIf(std::string_view text) {
    if (!Rest().starts_with(text)) return false;
    FCursor += text.size();
    return true;
  }

  /// Remembers the cursor's place in tpMark3, tpMark4 or tpMark5.
  void SetMark(TQzTextPosition mark) { FMarks.at(MarkIndex(mark)) = FCursor; }
  void ClearMark(TQzTextPosition mark) { FMarks.at(MarkIndex(mark)) = nullptr; }
  /// Null for a mark that is not set.
  const char* GetPos(TQzTextPosition position) const;
  /// The text from one place up to, not including, another. Empty when a mark is not set or `to` is the earlier.
  std::string_view Selected(TQzTextPosition from, TQzTextPosition to = tpCurrent) const;

  /// For a reader that scans with its own pointer, and sets the cursor before anyone else looks at it.
  const char* GetCursor() const { return FCursor; }
  void SetCursor(const char* cursor) { FCursor = cursor; }
  const char* GetEnd() const { return FEnd; }
  std::string_view GetText() const { return {FBegin, FEnd}; }
  std::string_view Rest() const { return {FCursor, FEnd}; }
  /// The text from an earlier cursor up to the present one.
  std::string_view Since(const char* start) const { return {start, FCursor}; }

  /// Lines and columns count from 1, and CR LF is one line break. Columns and the position, which counts from 0, are
  /// in UTF-16 units. They are worked out when asked, from where the last question left off.
  int GetLineNr() const { return Locate().Line; }
  int GetColNr() const { return Locate().Column; }
  int GetPosition() const { return Locate().Position; }

  [[noreturn]] static void RaiseEof();

 protected:
  /// The source as it was given, less its byte order mark.
  std::string_view GetSourceBytes() const { return FSource; }

 private:
  struct Location {
    const char* At = nullptr;
    int Line = 1;
    int Column = 1;
    int Position = 0;
  };

  static size_t MarkIndex(TQzTextPosition mark) { return static_cast<size_t>(mark) - static_cast<size_t>(tpMark3); }

  void Skip(auto skips) {
    const char* cursor = FCursor;
    while (cursor != FEnd && skips(*cursor)) ++cursor;
    FCursor = cursor;
  }
  void Open(std::string_view source, TCodePage codePage);
  const char* After(const char* at) const;
  char32_t CharAt(const char* at) const;
  const Location& Locate() const;

  const char* FCursor = nullptr;
  const char* FEnd = nullptr;
  const char* FBegin = nullptr;
  std::array<const char*, 3> FMarks{};
  TCodePage FCodePage{};
  std::string_view FSource;
  std::string FStreamBytes;
  std::string FConverted;
  mutable Location FLocation;
};

}  // namespace qz
