#pragma once

#include <cstring>
#include <string_view>

#include "Platform/rtl/Arena.h"

namespace qz::detail {

/// A node's text as it is written: kept in the arena of the load that read it, or on the heap once it is set. Half
/// the size of a string, and a load copies each text once, with no heap call.
class TStoredText {
 public:
  TStoredText() = default;
  ~TStoredText() { Drop(); }
  TStoredText(const TStoredText&) = delete;
  TStoredText& operator=(const TStoredText&) = delete;

  std::string_view View() const { return {FData, FSize & ~Owned}; }
  operator std::string_view() const { return View(); }

  /// A copy on the heap.
  void Assign(std::string_view text) {
    char* const copy = text.empty() ? nullptr : new char[text.size()];
    if (copy) std::memcpy(copy, text.data(), text.size());
    Drop();
    Set(copy, text.size(), copy != nullptr);
  }
  /// A copy that lasts as long as `arena`, which outlives the node that holds it.
  void Keep(TArena& arena, std::string_view text) {
    char* const copy = text.empty() ? nullptr : static_cast<char*>(arena.Keep(text.size()));
    if (copy) std::memcpy(copy, text.data(), text.size());
    Drop();
    Set(copy, text.size(), false);
  }
  /// Whether it owns nothing that a destructor must free.
  bool Borrowed() const { return !(FSize & Owned); }

 private:
  static constexpr size_t Owned = ~(~size_t{0} >> 1);

  void Drop() {
    if (!Borrowed()) delete[] FData;
  }
  void Set(const char* data, size_t size, bool owned) {
    FData = data ? data : "";
    FSize = size | (owned ? Owned : 0);
  }

  const char* FData = "";
  size_t FSize = 0;
};

}  // namespace qz::detail
