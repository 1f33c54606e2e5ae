#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8 throughout. "Ignoring case" means the ASCII letters; only the Unicode... routines know the others.

namespace qz {

inline constexpr std::string_view sLineBreak = "\r\n";
inline constexpr char32_t ReplacementCharacter = 0xFFFD;

constexpr bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsLetter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
/// 0 to 15, or -1 for what is no hexadecimal digit.
constexpr int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  return LowerCase(c) >= 'a' && LowerCase(c) <= 'f' ? LowerCase(c) - 'a' + 10 : -1;
}

std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
std::string UnicodeLowerCase(std::string_view text);
std::string UnicodeUpperCase(std::string_view text);

constexpr bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerCase(x) == LowerCase(y); });
}
bool UnicodeSameText(std::string_view a, std::string_view b);
/// Whether the `size` bytes at `a` and at `b` are alike. Readers compare names at every element, and most fill 4 to 16
/// bytes, which two overlapping words compare without a call or a loop.
inline bool SameBytes(const char* a, const char* b, size_t size) {
  const auto same = [a, b]<class Word>(Word, size_t at) {
    Word x, y;
    std::memcpy(&x, a + at, sizeof x);
    std::memcpy(&y, b + at, sizeof y);
    return x == y;
  };
  if (size >= 8) {
    for (size_t at = 0; at + 8 < size; at += 8) {
      if (!same(uint64_t{}, at)) return false;
    }
    return same(uint64_t{}, size - 8);
  }
  if (size >= 4) return same(uint32_t{}, 0) && same(uint32_t{}, size - 4);
  for (size_t at = 0; at < size; ++at) {
    if (a[at] != b[at]) return false;
  }
  return true;
}
/// A hash of a text's size and its first and last eight bytes, without a loop, for the tables in which a load keeps
/// each name or text once: they tell most texts apart, and a text that meets another in a slot is simply kept again.
inline uint64_t HashOfEnds(std::string_view text) {
  const size_t size = text.size();
  const char* const at = text.data();
  uint64_t head = 0, tail = 0;
  if (size >= 8) {
    std::memcpy(&head, at, 8);
    std::memcpy(&tail, at + size - 8, 8);
  } else if (size >= 4) {
    uint32_t first, last;
    std::memcpy(&first, at, 4);
    std::memcpy(&last, at + size - 4, 4);
    head = uint64_t{last} << 32 | first;
  } else {
    for (size_t i = 0; i < size; ++i) head = head << 8 | static_cast<unsigned char>(at[i]);
  }
  return (head ^ tail << 1 ^ size) * 0x9E3779B97F4A7C15;
}
/// Negative, zero or positive, ignoring case.
int CompareText(std::string_view a, std::string_view b);
constexpr bool StartsText(std::string_view text, std::string_view start) {
  return SameText(text.substr(0, start.size()), start);
}
constexpr bool EndsText(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && SameText(text.substr(text.size() - end.size()), end);
}
/// The byte offset of `part`, ignoring case, or npos.
size_t FindText(std::string_view text, std::string_view part, size_t from = 0);
inline bool ContainsText(std::string_view text, std::string_view part) { return FindText(text, part) != text.npos; }

/// Orders the keys of a std::map ignoring case.
struct TextLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

/// These drop blanks and control characters, and return a view into their argument.
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);
inline std::string_view Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
/// Views of the parts between delimiters, empty ones included. An empty text has no parts.
std::vector<std::string_view> Split(std::string_view text, char delimiter);

std::string Join(const auto& parts, std::string_view separator) {
  std::string result;
  std::string_view before;
  for (const auto& part : parts) {
    result.append(before).append(part);
    before = separator;
  }
  return result;
}

/// A surrogate half or a value beyond U+10FFFF becomes U+FFFD.
void AppendUtf8(std::string& text, char32_t codePoint);
/// Reads the character at `offset`, which must lie inside the text, and steps past it. An invalid sequence gives
/// U+FFFD.
char32_t DecodeUtf8(std::string_view text, size_t& offset);
bool IsValidUtf8(std::string_view text);
bool IsAscii(std::string_view text);

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);

/// Lengths and offsets that a caller sees count UTF-16 units.
size_t Utf16Length(std::string_view text);
/// The byte offset after `units` UTF-16 units, at most the text's size. It never falls inside a character.
size_t Utf16ToByteOffset(std::string_view text, size_t units);
std::string_view Utf16Substr(std::string_view text, size_t start, size_t count = std::string_view::npos);

}  // namespace qz
