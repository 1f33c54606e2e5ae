#include "Platform/rtl/Text.h"

#include <unicode/locid.h>
#include <unicode/stringoptions.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

icu::UnicodeString ToIcu(std::string_view text) { return icu::UnicodeString::fromUTF8(text); }

std::string FromIcu(const icu::UnicodeString& text) {
  std::string result;
  return text.toUTF8String(result);
}

// Negative for an invalid sequence.
UChar32 NextCodePoint(std::string_view text, size_t& offset) {
  UChar32 codePoint;
  U8_NEXT(text.data(), offset, text.size(), codePoint);
  return codePoint;
}

// The offset of the first byte from `offset` on that is not ASCII.
size_t SkipAscii(std::string_view text, size_t offset) {
#if defined(__SSE2__)
  for (; offset + 16 <= text.size(); offset += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + offset));
    if (const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes))) return offset + std::countr_zero(high);
  }
#endif
  for (uint64_t word; offset + sizeof word <= text.size(); offset += sizeof word) {
    std::memcpy(&word, text.data() + offset, sizeof word);
    if (word & 0x8080808080808080) break;
  }
  while (offset < text.size() && U8_IS_SINGLE(text[offset])) ++offset;
  return offset;
}

// A bit for each of the sixteen bytes at `at` that is not ASCII.
unsigned NonAsciiMask(const char* at) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
#else
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) mask |= static_cast<unsigned>(static_cast<uint8_t>(at[i]) >> 7) << i;
  return mask;
#endif
}

// Well-formed UTF-8, as for U8_NEXT (no overlong forms, surrogates or values beyond U+10FFFF), as an automaton whose
// states are bit offsets: a byte's row holds, at each state's offset, the state that the byte leads to. A step is a
// load and a shift with no branch on the text, which text that mixes scripts in short runs would mispredict.
namespace Utf8 {
enum : unsigned { Error = 0, Accept = 6, OneLeft = 12, TwoLeft = 18, AfterE0 = 24, AfterED = 30, ThreeLeft = 36 };
enum : unsigned { AfterF0 = 42, AfterF4 = 48 };

constexpr std::array<uint64_t, 256> Rows = [] {
  std::array<uint64_t, 256> rows{};  // Whatever is not listed leads to Error, which leads nowhere else.
  const auto go = [&rows](unsigned from, int low, int high, unsigned to) {
    for (int byte = low; byte <= high; ++byte) rows[byte] |= uint64_t{to} << from;
  };
  go(Accept, 0x00, 0x7F, Accept);
  go(Accept, 0xC2, 0xDF, OneLeft);
  go(Accept, 0xE0, 0xE0, AfterE0);
  go(Accept, 0xE1, 0xEC, TwoLeft);
  go(Accept, 0xED, 0xED, AfterED);
  go(Accept, 0xEE, 0xEF, TwoLeft);
  go(Accept, 0xF0, 0xF0, AfterF0);
  go(Accept, 0xF1, 0xF3, ThreeLeft);
  go(Accept, 0xF4, 0xF4, AfterF4);
  go(OneLeft, 0x80, 0xBF, Accept);
  go(TwoLeft, 0x80, 0xBF, OneLeft);
  go(AfterE0, 0xA0, 0xBF, OneLeft);
  go(AfterED, 0x80, 0x9F, OneLeft);
  go(ThreeLeft, 0x80, 0xBF, TwoLeft);
  go(AfterF0, 0x90, 0xBF, TwoLeft);
  go(AfterF4, 0x80, 0x8F, TwoLeft);
  return rows;
}();

uint64_t Step(uint64_t state, char byte) { return Rows[static_cast<uint8_t>(byte)] >> state & 63; }

}  // namespace Utf8

// How many of the sixteen bytes at `at` hold ASCII and whole sequences of two bytes alone, as text in Latin, Greek,
// Cyrillic, Arabic or Hebrew script mostly does, ending on a whole sequence: 16, or 15 when the last is a lead byte.
// Such sequences are well-formed whatever their values, so a few comparisons stand for sixteen steps. 0 for others.
size_t TwoByteRun(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const auto within = [bytes](uint8_t low, uint8_t high) {
    const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(low)));
    const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(static_cast<char>(high - low))), offset);
    return static_cast<unsigned>(_mm_movemask_epi8(in));
  };
  const unsigned leads = within(0xC2, 0xDF), trails = within(0x80, 0xBF);
  const auto others = static_cast<unsigned>(_mm_movemask_epi8(bytes)) & ~(leads | trails);
  if (others || trails != ((leads << 1) & 0xFFFF)) return 0;
  return leads & 0x8000 ? 15 : 16;
#else
  static_cast<void>(at);
  return 0;
#endif
}

}  // namespace

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = LowerCase(c);
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperCase(c);
  return result;
}

std::string UnicodeLowerCase(std::string_view text) {
  return IsAscii(text) ? LowerCase(text) : FromIcu(ToIcu(text).toLower(icu::Locale::getRoot()));
}

std::string UnicodeUpperCase(std::string_view text) {
  return IsAscii(text) ? UpperCase(text) : FromIcu(ToIcu(text).toUpper(icu::Locale::getRoot()));
}

bool UnicodeSameText(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return SameText(a, b);
  return ToIcu(a).caseCompare(ToIcu(b), U_FOLD_CASE_DEFAULT) == 0;
}

int CompareText(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (const int difference = uint8_t(UpperCase(a[i])) - uint8_t(UpperCase(b[i]))) return difference;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

size_t FindText(std::string_view text, std::string_view part, size_t from) {
  for (size_t i = from; i <= text.size() && part.size() <= text.size() - i; ++i) {
    if (StartsText(text.substr(i), part)) return i;
  }
  return text.npos;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  for (size_t at; !from.empty() && (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size())) {
    result.append(text.substr(0, at)).append(to);
  }
  return result.append(text);
}

std::vector<std::string_view> Split(std::string_view text, char delimiter) {
  std::vector<std::string_view> parts;
  if (text.empty()) return parts;
  for (size_t at; (at = text.find(delimiter)) != text.npos; text.remove_prefix(at + 1)) {
    parts.push_back(text.substr(0, at));
  }
  parts.push_back(text);
  return parts;
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) return text.push_back(static_cast<char>(codePoint));
  if (codePoint > 0x10FFFF || U_IS_SURROGATE(codePoint)) codePoint = ReplacementCharacter;
  char buffer[U8_MAX_LENGTH];
  size_t size = 0;
  U8_APPEND_UNSAFE(buffer, size, codePoint);
  text.append(buffer, size);
}

char32_t DecodeUtf8(std::string_view text, size_t& offset) {
  const UChar32 codePoint = NextCodePoint(text, offset);
  return codePoint < 0 ? ReplacementCharacter : codePoint;
}

bool IsValidUtf8(std::string_view text) {
  uint64_t state = Utf8::Accept;
  size_t i = 0;
  while (true) {
    if (state == Utf8::Accept && (i = SkipAscii(text, i)) == text.size()) return true;
    if (text.size() - i < 16) break;
    if (const size_t run = state == Utf8::Accept ? TwoByteRun(text.data() + i) : 0) {
      i += run;
      continue;
    }
    // Up to the last byte of these sixteen that is not ASCII, after which ASCII goes back to the quick skip.
    const size_t stop = i + std::max<size_t>(std::bit_width(NonAsciiMask(text.data() + i)), 1);
    for (; i < stop; ++i) state = Utf8::Step(state, text[i]);
    if (state == Utf8::Error) return false;
  }
  for (; i < text.size(); ++i) state = Utf8::Step(state, text[i]);
  return state == Utf8::Accept;
}

bool IsAscii(std::string_view text) { return SkipAscii(text, 0) == text.size(); }

std::u16string ToUtf16(std::string_view text) {
  std::u16string result(text.size(), u'\0');
  size_t size = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t codePoint = DecodeUtf8(text, i);
    U16_APPEND_UNSAFE(result.data(), size, codePoint);
  }
  result.resize(size);
  return result;
}

std::string ToUtf8(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    UChar32 codePoint;
    U16_NEXT(text.data(), i, text.size(), codePoint);
    AppendUtf8(result, codePoint);
  }
  return result;
}

size_t Utf16Length(std::string_view text) {
  size_t units = SkipAscii(text, 0);
  for (size_t i = units; i < text.size();) units += U16_LENGTH(DecodeUtf8(text, i));
  return units;
}

size_t Utf16ToByteOffset(std::string_view text, size_t units) {
  size_t offset = 0;
  for (size_t passed = 0; offset < text.size() && passed < units;) passed += U16_LENGTH(DecodeUtf8(text, offset));
  return offset;
}

std::string_view Utf16Substr(std::string_view text, size_t start, size_t count) {
  text.remove_prefix(Utf16ToByteOffset(text, start));
  return text.substr(0, Utf16ToByteOffset(text, count));
}

}  // namespace qz
