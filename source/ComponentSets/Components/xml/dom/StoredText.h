#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Platform/rtl/Arena.h"

namespace qz::detail {

/// A node's text as it is written, in half the size of a string. Up to 15 bytes stand in the object itself; a longer
/// text is kept in the arena of the load that read it, or on the heap once it is set, so a load copies each text once
/// with no heap call.
class TStoredText {
 public:
  TStoredText() { FBytes[Tag] = Short; }
  ~TStoredText() { Drop(); }
  TStoredText(const TStoredText&) = delete;
  TStoredText& operator=(const TStoredText&) = delete;

  std::string_view View() const {
    const auto tag = static_cast<unsigned char>(FBytes[Tag]);
    if (tag & Short) return {FBytes, static_cast<size_t>(tag - Short)};
    uint64_t size;
    std::memcpy(&size, FBytes + sizeof(char*), sizeof size);
    return {Data(), static_cast<size_t>(size & SizeMask)};
  }
  operator std::string_view() const { return View(); }

  /// A copy on the heap where it does not stand in place.
  void Assign(std::string_view text) { Store(text, nullptr); }
  /// A copy in `arena`, which outlives the node that holds it, where it does not stand in place.
  void Keep(TArena& arena, std::string_view text) { Store(text, &arena); }
  /// Whether it owns nothing that a destructor must free.
  bool Borrowed() const { return !(static_cast<unsigned char>(FBytes[Tag]) & Owned); }

 private:
  // The last byte tells the two forms apart. Little-endian, it is the top byte of a long text's size.
  static_assert(std::endian::native == std::endian::little);
  static constexpr size_t Tag = 15;
  static constexpr unsigned char Short = 0x40, Owned = 0x80;
  static constexpr uint64_t SizeMask = ~uint64_t{0} >> 8;

  // Frees the old text last, as `text` may be part of it.
  void Store(std::string_view text, TArena* arena) {
    char* const old = Borrowed() ? nullptr : Data();
    if (text.size() <= Tag) {
      // An empty view may have no data, which memmove must not be given.
      if (!text.empty()) std::memmove(FBytes, text.data(), text.size());
      FBytes[Tag] = static_cast<char>(Short | text.size());
    } else {
      char* const copy = arena ? arena->KeepText(text.size()) : new char[text.size()];
      std::memcpy(copy, text.data(), text.size());
      const uint64_t size = (text.size() & SizeMask) | (arena ? 0 : uint64_t{Owned} << 56);
      std::memcpy(FBytes, &copy, sizeof copy);
      std::memcpy(FBytes + sizeof copy, &size, sizeof size);
    }
    delete[] old;
  }
  void Drop() {
    if (!Borrowed()) delete[] Data();
  }
  char* Data() const {
    char* data;
    std::memcpy(&data, FBytes, sizeof data);
    return data;
  }

  alignas(8) char FBytes[16];
};

}  // namespace qz::detail
