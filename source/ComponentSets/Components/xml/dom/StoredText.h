#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Platform/rtl/Arena.h"

namespace qz::detail {

/// A node's text as it is written, in the size of a pointer. Up to 7 bytes stand in the object itself; a longer text
/// is kept in the arena of the load that read it, or on the heap once it is set, so a load copies
/// each text once with no heap call.
class TStoredText {
 public:
  TStoredText() { FBytes[Tag] = Short; }
  ~TStoredText() { Drop(); }
  TStoredText(const TStoredText&) = delete;
  TStoredText& operator=(const TStoredText&) = delete;

  std::string_view View() const {
    const uint64_t word = Word();
    const auto tag = static_cast<unsigned char>(word >> 56);
    if (tag & Short) return {FBytes, static_cast<size_t>(tag - Short)};
    if (tag & Sized) return {Block(word & SizedAddressMask), static_cast<size_t>(word >> SizeShift & MaxSized)};
    const char* const block = Block(word & AddressMask);
    uint64_t size;
    std::memcpy(&size, block, sizeof size);
    return {block + sizeof size, static_cast<size_t>(size)};
  }
  operator std::string_view() const { return View(); }

  /// A copy on the heap where it does not stand in place.
  void Assign(std::string_view text) { Store(text, nullptr); }
  /// A copy in `arena`, which outlives the node that holds it, where it does not stand in place.
  void Keep(TArena& arena, std::string_view text) {
    // A load's usual case, short of the heap's.
    if (text.size() <= Tag && Borrowed()) return PutInPlace(text);
    Store(text, &arena);
  }
  /// The text that `kept` holds in place or in an arena, without a copy. The two may share a record as no text is
  /// ever changed where it is kept: every change stores a new one.
  void Share(const TStoredText& kept) {
    Drop();
    std::memcpy(FBytes, kept.FBytes, sizeof FBytes);
  }
  /// Whether it owns nothing that a destructor must free.
  bool Borrowed() const { return !(static_cast<unsigned char>(FBytes[Tag]) & Owned); }

 private:
  // The last byte tells the forms apart. Little-endian, it is the top byte of a pointer, which a user-space address
  // leaves clear.
  static_assert(std::endian::native == std::endian::little && sizeof(char*) == sizeof(uint64_t));
  static constexpr size_t Tag = 7;
  static constexpr unsigned char Short = 0x40, Owned = 0x80, Sized = 0x20;
  static constexpr uint64_t AddressMask = ~uint64_t{0} >> 8;
  // A text below 16 KiB at an address below 2^47, as good as every one, keeps its size in the bits of the word that
  // such an address leaves clear, and takes no more than its bytes; any other is kept behind an eight-byte size.
  static constexpr int SizeShift = 47;
  static constexpr uint64_t MaxSized = (uint64_t{1} << (56 - SizeShift + 5)) - 1;
  static constexpr uint64_t SizedAddressMask = (uint64_t{1} << SizeShift) - 1;

  // Frees the old text last, as `text` may be part of it. Out of line, so that the short case of Keep stays small.
  [[gnu::noinline]] void Store(std::string_view text, TArena* arena) {
    char* const old = Borrowed() ? nullptr : OwnBlock();
    if (text.size() <= Tag) {
      PutInPlace(text);
    } else {
      const uint64_t owned = arena ? 0 : uint64_t{Owned} << 56;
      char* block = text.size() <= MaxSized ? Allocate(text.size(), arena) : nullptr;
      uint64_t word;
      if (block && reinterpret_cast<uintptr_t>(block) <= SizedAddressMask) {
        word = reinterpret_cast<uintptr_t>(block) | uint64_t{text.size()} << SizeShift | uint64_t{Sized} << 56 | owned;
      } else {
        if (!arena) delete[] block;
        block = Allocate(sizeof(uint64_t) + text.size(), arena);
        const uint64_t size = text.size();
        std::memcpy(block, &size, sizeof size);
        word = reinterpret_cast<uintptr_t>(block) | owned;
        block += sizeof size;
      }
      std::memcpy(block, text.data(), text.size());
      std::memcpy(FBytes, &word, sizeof word);
    }
    delete[] old;
  }
  void PutInPlace(std::string_view text) {
    // An empty view may have no data, which memmove must not be given.
    if (!text.empty()) std::memmove(FBytes, text.data(), text.size());
    FBytes[Tag] = static_cast<char>(Short | text.size());
  }
  static char* Allocate(size_t size, TArena* arena) { return arena ? arena->KeepText(size) : new char[size]; }
  void Drop() {
    if (!Borrowed()) delete[] OwnBlock();
  }
  uint64_t Word() const {
    uint64_t word;
    std::memcpy(&word, FBytes, sizeof word);
    return word;
  }
  static char* Block(uint64_t address) { return reinterpret_cast<char*>(address); }
  // What Allocate gave for a text that is not in place.
  char* OwnBlock() const {
    const uint64_t word = Word();
    return Block(word & (word >> 56 & Sized ? SizedAddressMask : AddressMask));
  }

  alignas(8) char FBytes[8];
};

}  // namespace qz::detail
