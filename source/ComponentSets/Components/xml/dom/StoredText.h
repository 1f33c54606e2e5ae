#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Platform/rtl/Arena.h"

namespace qz::detail {

/// A node's text as it is written, in the size of a pointer. Up to 7 bytes stand in the object itself; a longer text
/// is kept, behind its size, in the arena of the load that read it, or on the heap once it is set, so a load copies
/// each text once with no heap call.
class TStoredText {
 public:
  TStoredText() { FBytes[Tag] = Short; }
  ~TStoredText() { Drop(); }
  TStoredText(const TStoredText&) = delete;
  TStoredText& operator=(const TStoredText&) = delete;

  std::string_view View() const {
    const auto tag = static_cast<unsigned char>(FBytes[Tag]);
    if (tag & Short) return {FBytes, static_cast<size_t>(tag - Short)};
    const char* const block = Block();
    const auto size = static_cast<unsigned char>(block[0]);
    if (size < LongSize) return {block + 1, size};
    uint64_t longSize;
    std::memcpy(&longSize, block + 1, sizeof longSize);
    return {block + 1 + sizeof longSize, static_cast<size_t>(longSize)};
  }
  operator std::string_view() const { return View(); }

  /// A copy on the heap where it does not stand in place.
  void Assign(std::string_view text) { Store(text, nullptr); }
  /// A copy in `arena`, which outlives the node that holds it, where it does not stand in place.
  void Keep(TArena& arena, std::string_view text) { Store(text, &arena); }
  /// Whether it owns nothing that a destructor must free.
  bool Borrowed() const { return !(static_cast<unsigned char>(FBytes[Tag]) & Owned); }

 private:
  // The last byte tells the forms apart. Little-endian, it is the top byte of a pointer, which a user-space address
  // leaves clear.
  static_assert(std::endian::native == std::endian::little && sizeof(char*) == sizeof(uint64_t));
  static constexpr size_t Tag = 7;
  static constexpr unsigned char Short = 0x40, Owned = 0x80;
  static constexpr uint64_t AddressMask = ~uint64_t{0} >> 8;
  // A size below this takes one byte in front of the text, any other a marker byte and eight more.
  static constexpr unsigned char LongSize = 0x80;

  // Frees the old text last, as `text` may be part of it.
  void Store(std::string_view text, TArena* arena) {
    char* const old = Borrowed() ? nullptr : Block();
    if (text.size() <= Tag) {
      // An empty view may have no data, which memmove must not be given.
      if (!text.empty()) std::memmove(FBytes, text.data(), text.size());
      FBytes[Tag] = static_cast<char>(Short | text.size());
    } else {
      const bool small = text.size() < LongSize;
      const size_t header = small ? 1 : 1 + sizeof(uint64_t);
      char* const block = arena ? arena->KeepText(header + text.size()) : new char[header + text.size()];
      block[0] = static_cast<char>(small ? text.size() : LongSize);
      if (!small) {
        const uint64_t size = text.size();
        std::memcpy(block + 1, &size, sizeof size);
      }
      std::memcpy(block + header, text.data(), text.size());
      const uint64_t word = reinterpret_cast<uintptr_t>(block) | (arena ? 0 : uint64_t{Owned} << 56);
      std::memcpy(FBytes, &word, sizeof word);
    }
    delete[] old;
  }
  void Drop() {
    if (!Borrowed()) delete[] Block();
  }
  char* Block() const {
    uint64_t word;
    std::memcpy(&word, FBytes, sizeof word);
    return reinterpret_cast<char*>(word & AddressMask);
  }

  alignas(8) char FBytes[8];
};

}  // namespace qz::detail
