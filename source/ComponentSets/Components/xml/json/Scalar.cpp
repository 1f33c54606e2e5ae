#include "xml/json/Scalar.h"

#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::detail {
namespace {

// The characters that a packed text may hold, by their four bits.
constexpr std::string_view Packable(
    "\0"
    "0123456789-+.eE",
    16);

constexpr std::array<uint8_t, 256> PackCodes = [] {
  std::array<uint8_t, 256> codes{};
  for (size_t code = 1; code < Packable.size(); ++code) codes[static_cast<unsigned char>(Packable[code])] = code;
  return codes;
}();

// Sixteen digits at once, such as two overlapping windows of a number: the codes of the first eight in the low half,
// of the last eight in the high one. False when one is not a digit.
inline bool PackDigits(uint64_t first, uint64_t last, uint64_t& codes) {
#if defined(__SSE2__)
  const __m128i digits =
      _mm_sub_epi8(_mm_set_epi64x(static_cast<int64_t>(last), static_cast<int64_t>(first)), _mm_set1_epi8('0'));
  const __m128i nine = _mm_set1_epi8(9);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine)) != 0xFFFF) return false;
  // Each byte's code is its digit plus one, and each pair of codes goes into one byte.
  const __m128i byteCodes = _mm_add_epi8(digits, _mm_set1_epi8(1));
  const __m128i pairs = _mm_and_si128(_mm_or_si128(byteCodes, _mm_srli_epi16(byteCodes, 4)), _mm_set1_epi16(0xFF));
  codes = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(pairs, pairs)));
  return true;
#else
  constexpr uint64_t high = 0xF0F0F0F0F0F0F0F0, ones = 0x0101010101010101;
  const auto pack = [](uint64_t bytes, uint64_t& packed) {
    if (((bytes & high) | (((bytes + 6 * ones) & high) >> 4)) != 0x33 * ones) return false;
    packed = (bytes & ~high) + ones;
    packed = (packed | packed >> 4) & 0x00FF00FF00FF00FF;
    packed = (packed | packed >> 8) & 0x0000FFFF0000FFFF;
    packed = (packed | packed >> 16) & 0xFFFFFFFF;
    return true;
  };
  uint64_t firstCodes = 0, lastCodes = 0;
  if (!pack(first, firstCodes) || !pack(last, lastCodes)) return false;
  codes = firstCodes | lastCodes << 32;
  return true;
#endif
}

// The value of sixteen digits, one in each four bits, the first lowest: pairs, then fours, then eights, in parallel.
uint64_t SixteenDigits(uint64_t digits) {
  constexpr uint64_t low = 0x0F0F0F0F0F0F0F0F;
  uint64_t value = (digits & low) * 10 + ((digits >> 4) & low);
  value = (value & 0x00FF00FF00FF00FF) * 100 + ((value >> 8) & 0x00FF00FF00FF00FF);
  value = (value & 0x0000FFFF0000FFFF) * 10000 + ((value >> 16) & 0x0000FFFF0000FFFF);
  return (value & 0xFFFFFFFF) * 100000000 + (value >> 32);
}

}  // namespace

std::optional<double> JSONScalar::GetWholeNumber() const {
  uint64_t digits = 0;  // One a nibble, the first lowest.
  size_t count = 0;
  bool negative = false;
  if (Tag() == NumberTag) {
    uint64_t codes = FWord >> 4;
    negative = (codes & 15) == PackCodes['-'];
    if (negative) codes >>= 4;
    count = (static_cast<size_t>(std::bit_width(codes)) + 3) / 4;
    if (count == 0) return std::nullopt;
    // Each code is its digit plus one, and none is zero: a digit that comes out above 9 was some other character.
    const uint64_t ones = 0x1111111111111111 >> (4 * (16 - count));
    digits = codes - ones;
    const uint64_t eights = digits & 8 * ones, sixes = digits & 6 * ones;
    if (((eights >> 3) & ((sixes >> 1) | (sixes >> 2))) != 0) return std::nullopt;
  } else if (Tag() == ShortTag) {
    uint64_t bytes = FWord >> 8;
    count = (FWord & 0xFF) >> TagBits;
    negative = count > 0 && (bytes & 0xFF) == '-';
    if (negative) {
      bytes >>= 8;
      --count;
    }
    for (size_t i = 0; i < count; ++i, bytes >>= 8) {
      const unsigned digit = static_cast<unsigned>(bytes & 0xFF) - unsigned{'0'};
      if (digit > 9) return std::nullopt;
      digits |= uint64_t{digit} << (4 * i);
    }
  }
  if (count == 0) return std::nullopt;
  // Zeros ahead of the first digit, up to sixteen.
  const auto whole = static_cast<double>(SixteenDigits(digits << (4 * (16 - count))));
  return negative ? -whole : whole;
}

Variant JSONScalar::GetVariant() const {
  if (Buffer buffer; IsText()) return GetText(buffer);
  return FWord ? *GetTyped() : Variant::Null();
}

void JSONScalar::SetText(std::string_view text, TArena* arena) {
  Clear();
  FWord = TypedTag;
  Store(text, arena);
}

bool JSONScalar::Pack(std::string_view text) {
  const size_t size = text.size();
  // Most numbers are digits alone: the first eight, and the last eight, of which those beyond the first count.
  uint64_t first = 0, last = 0, codes = 0;
  std::memcpy(&first, text.data(), 8);
  std::memcpy(&last, text.data() + size - 8, 8);
  if (PackDigits(first, last, codes)) {
    FWord = NumberTag | (codes & 0xFFFFFFFF) << 4 | (codes >> 32 >> (4 * (16 - size))) << 36;
    return true;
  }
  uint64_t word = NumberTag;
  for (size_t i = 0; i < size; ++i) {
    const uint64_t code = PackCodes[static_cast<unsigned char>(text[i])];
    if (!code) return false;
    word |= code << (4 * (i + 1));
  }
  FWord = word;
  return true;
}

std::string_view JSONScalar::Unpack(Buffer& buffer) const {
  size_t size = 0;
  for (uint64_t rest = FWord >> 4; rest; rest >>= 4) buffer[size++] = Packable[rest & 15];
  return {buffer.data(), size};
}

void JSONScalar::StoreLong(std::string_view text, TArena* arena) {
  FWord = reinterpret_cast<uintptr_t>(SizedText::Make(text, arena)) << 8 | (arena ? ArenaTag : HeapTag);
}

void JSONScalar::SetVariant(const Variant& value) {
  if (value.IsText()) return SetText(value.GetText());
  auto* held = new Variant(value);
  Clear();
  FWord = reinterpret_cast<uintptr_t>(held) | TypedTag;
}

void JSONScalar::Free() {
  if (Tag() == HeapTag) SizedText::Free(GetLong());
  if (Tag() == TypedTag) delete GetTyped();
  FWord = TypedTag;
}

}  // namespace qz::detail
