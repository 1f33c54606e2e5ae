#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "Platform/rtl/Arena.h"

namespace qz::detail {

/// A copy of a text behind its size, for a word that points at it: a size below 128 takes one byte, any other a
/// marker byte and eight more. It needs no alignment, so an arena packs such texts without gaps.
class SizedText {
 public:
  /// In `arena`, which outlives every holder, or else on the heap, for Free.
  static char* Make(std::string_view text, TArena* arena) {
    const bool small = text.size() < LongSize;
    const size_t header = small ? 1 : 1 + sizeof(uint64_t);
    char* const block = arena ? arena->KeepText(header + text.size()) : new char[header + text.size()];
    block[0] = static_cast<char>(small ? text.size() : LongSize);
    if (!small) {
      const uint64_t size = text.size();
      std::memcpy(block + 1, &size, sizeof size);
    }
    // An empty view may have no data, which memcpy must not be given.
    if (!text.empty()) std::memcpy(block + header, text.data(), text.size());
    return block;
  }
  static void Free(const char* block) { delete[] block; }

  static std::string_view Read(const char* block) {
    const auto size = static_cast<unsigned char>(block[0]);
    if (size < LongSize) return {block + 1, size};
    uint64_t longSize;
    std::memcpy(&longSize, block + 1, sizeof longSize);
    return {block + 1 + sizeof longSize, static_cast<size_t>(longSize)};
  }

 private:
  static constexpr unsigned char LongSize = 0x80;
};

}  // namespace qz::detail
