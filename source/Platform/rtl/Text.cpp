#include "Platform/rtl/Text.h"

#include <unicode/locid.h>
#include <unicode/stringoptions.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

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

// The length of the well-formed sequence of more than one byte at `offset`, or 0. Overlong forms, surrogates and
// values beyond U+10FFFF are not well-formed, as for U8_NEXT; this is only quicker for text that is mostly not ASCII.
size_t SequenceLength(std::string_view text, size_t offset) {
  const auto byte = [&](size_t i) { return offset + i < text.size() ? static_cast<uint8_t>(text[offset + i]) : 0u; };
  const auto isTrail = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(0);
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return isTrail(1) ? 2 : 0;
  if (lead < 0xF0) return isTrail(1, lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && isTrail(2) ? 3 : 0;
  if (lead < 0xF5) {
    return isTrail(1, lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && isTrail(2) && isTrail(3) ? 4 : 0;
  }
  return 0;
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
  for (size_t i = 0; (i = SkipAscii(text, i)) < text.size();) {
    // Text in other scripts comes in runs, which this stays in.
    do {
      const size_t length = SequenceLength(text, i);
      if (length == 0) return false;
      i += length;
    } while (i < text.size() && !U8_IS_SINGLE(text[i]));
  }
  return true;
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
