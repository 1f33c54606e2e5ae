#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::detail {

/// The first of the bytes `c...` from `at` on, or `end`. JSON's texts are mostly short, for which a call of memchr
/// costs more than this search: sixteen bytes at a time where it can, then eight.
template <char... c>
const char* FindFirstOf(const char* at, const char* end) {
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i found = (_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)) | ...);
    if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found))) return at + std::countr_zero(mask);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101;
    // Flags the lowest zero byte, and perhaps some above it.
    const auto zeros = [](uint64_t word) { return (word - ones) & ~word & ones * 0x80; };
    for (uint64_t word; end - at >= 8; at += 8) {
      std::memcpy(&word, at, 8);
      if (const uint64_t found = (zeros(word ^ ones * static_cast<uint8_t>(c)) | ...)) {
        return at + std::countr_zero(found) / 8;
      }
    }
  }
  while (at != end && ((*at != c) && ...)) ++at;
  return at;
}

/// Whether the body of a JSON string holds an escape. Names and words are mostly up to sixteen bytes long, which two
/// overlapping words cover without a loop.
inline bool HasBackslash(std::string_view json) {
  const char* const at = json.data();
  const size_t size = json.size();
  if (size > 16) return FindFirstOf<'\\'>(at, at + size) != at + size;
  const auto hasBackslash = [](auto word) {
    using Word = decltype(word);
    constexpr Word ones = static_cast<Word>(0x0101010101010101);
    word ^= ones * '\\';
    return ((word - ones) & ~word & ones * 0x80) != 0;
  };
  const auto overlapping = [&](auto word) {
    decltype(word) last;
    std::memcpy(&word, at, sizeof word);
    std::memcpy(&last, at + size - sizeof word, sizeof word);
    return hasBackslash(word) || hasBackslash(last);
  };
  if (size >= 8) return overlapping(uint64_t{});
  if (size >= 4) return overlapping(uint32_t{});
  return size > 0 && (at[0] == '\\' || at[size / 2] == '\\' || at[size - 1] == '\\');
}

}  // namespace qz::detail
