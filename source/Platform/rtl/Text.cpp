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
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QZ_UTF8_BLOCKS 1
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

#if defined(QZ_UTF8_BLOCKS)
// The same rules, judged 32 bytes at a time by looking up the classes of each byte and the one before it, on processors
// that have AVX2. Each bit of a class names a way in which a pair of bytes is malformed; a pair is malformed when a bit
// is in all three of its lookups. A continuation after another is right only as the third or fourth byte of a
// sequence, which the lead two or three bytes back tells.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace Utf8Blocks {
using Block = __m256i;

enum : uint8_t {
  TooShort = 1 << 0,      // A lead byte or ASCII where a continuation is due.
  TooLong = 1 << 1,       // A continuation after ASCII.
  Overlong3 = 1 << 2,     // E0 80-9F
  TooLarge = 1 << 3,      // F4 90-BF, or F5 and above
  Surrogate = 1 << 4,     // ED A0-BF
  Overlong2 = 1 << 5,     // C0 or C1
  TooLarge1000 = 1 << 6,  // F5 and above with 80-8F
  Overlong4 = 1 << 6,     // F0 80-8F
  TwoConts = 1 << 7,      // A continuation after another.
};
using Table = std::array<uint8_t, 16>;
struct Classes {
  int Low, High;
  uint8_t Bits;
};
// Indexed by half a byte.
constexpr Table ByHalf(std::initializer_list<Classes> ranges) {
  Table table{};
  for (const Classes& range : ranges) {
    for (int half = range.Low; half <= range.High; ++half) table[half] |= range.Bits;
  }
  return table;
}
// By the high half of the first byte of a pair, its low half, and the high half of the second byte.
constexpr Table FirstHigh = ByHalf({{0x0, 0x7, TooLong},
                                    {0x8, 0xB, TwoConts},
                                    {0xC, 0xF, TooShort},
                                    {0xC, 0xC, Overlong2},
                                    {0xE, 0xE, Overlong3 | Surrogate},
                                    {0xF, 0xF, TooLarge | TooLarge1000 | Overlong4}});
constexpr Table FirstLow = ByHalf({{0x0, 0xF, TooShort | TooLong | TwoConts},
                                   {0x0, 0x0, Overlong3 | Overlong4},
                                   {0x0, 0x1, Overlong2},
                                   {0x4, 0xF, TooLarge},
                                   {0x5, 0xF, TooLarge1000},
                                   {0xD, 0xD, Surrogate}});
constexpr Table SecondHigh = ByHalf({{0x0, 0x7, TooShort},
                                     {0x8, 0xB, TooLong | Overlong2 | TwoConts},
                                     {0x8, 0x8, Overlong3 | TooLarge1000 | Overlong4},
                                     {0x9, 0x9, Overlong3 | TooLarge},
                                     {0xA, 0xB, Surrogate | TooLarge},
                                     {0xC, 0xF, TooShort}});
// A lead byte this close to the end of a block, above these, wants bytes of the next.
constexpr std::array<uint8_t, 32> LastAllowed = [] {
  std::array<uint8_t, 32> allowed{};
  allowed.fill(0xFF);
  allowed[29] = 0xF0 - 1;
  allowed[30] = 0xE0 - 1;
  allowed[31] = 0xC0 - 1;
  return allowed;
}();

inline Block Lookup(const Table& table, Block halves) {
  return _mm256_shuffle_epi8(
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()))), halves);
}

// The block shifted by `N` bytes, with the end of the one before coming in.
template <int N>
inline Block Before(Block input, Block previous) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

struct Validator {
  Validator() : Errors(_mm256_setzero_si256()), Previous(Errors), Incomplete(Errors) {}

  Block Errors;
  Block Previous;
  Block Incomplete;

  void Add(Block input) {
    if (_mm256_movemask_epi8(input) == 0) return AddAscii();
    const Block lowHalves = _mm256_set1_epi8(0x0F);
    const Block first = Before<1>(input, Previous);
    const Block firstHigh = _mm256_and_si256(_mm256_srli_epi16(first, 4), lowHalves);
    const Block secondHigh = _mm256_and_si256(_mm256_srli_epi16(input, 4), lowHalves);
    const Block special = _mm256_and_si256(
        _mm256_and_si256(Lookup(FirstHigh, firstHigh), Lookup(FirstLow, _mm256_and_si256(first, lowHalves))),
        Lookup(SecondHigh, secondHigh));
    const Block third = _mm256_subs_epu8(Before<2>(input, Previous), _mm256_set1_epi8(char(0xE0 - 0x80)));
    const Block fourth = _mm256_subs_epu8(Before<3>(input, Previous), _mm256_set1_epi8(char(0xF0 - 0x80)));
    const Block due = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
    Errors = _mm256_or_si256(Errors, _mm256_xor_si256(due, special));
    Incomplete = _mm256_subs_epu8(input, _mm256_loadu_si256(reinterpret_cast<const Block*>(LastAllowed.data())));
    Previous = input;
  }
  // A sequence left open before ASCII is cut short; after it, nothing is open.
  void AddAscii() {
    Errors = _mm256_or_si256(Errors, Incomplete);
    Previous = Incomplete = _mm256_setzero_si256();
  }
  bool Valid() {
    AddAscii();
    return _mm256_testz_si256(Errors, Errors);
  }
};

bool IsValid(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  Validator validator;
  for (; end - at >= 64; at += 64) {
    const Block low = _mm256_loadu_si256(reinterpret_cast<const Block*>(at));
    const Block high = _mm256_loadu_si256(reinterpret_cast<const Block*>(at + 32));
    if (_mm256_movemask_epi8(_mm256_or_si256(low, high)) == 0) {
      validator.AddAscii();
      continue;
    }
    validator.Add(low);
    validator.Add(high);
  }
  for (; end - at >= 32; at += 32) validator.Add(_mm256_loadu_si256(reinterpret_cast<const Block*>(at)));
  if (at != end) {
    // Padded with ASCII, which cuts short a sequence left open.
    std::array<char, 32> last{};
    std::memcpy(last.data(), at, static_cast<size_t>(end - at));
    validator.Add(_mm256_loadu_si256(reinterpret_cast<const Block*>(last.data())));
  }
  return validator.Valid();
}

}  // namespace Utf8Blocks
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace Utf8Blocks {
bool Available() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}
}  // namespace Utf8Blocks
#endif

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
#if defined(QZ_UTF8_BLOCKS)
  if (text.size() >= 32 && Utf8Blocks::Available()) return Utf8Blocks::IsValid(text);
#endif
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
