#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/rtl/Arena.h"
#include "Platform/rtl/SizedText.h"

namespace qz::detail {

/// A member's name, in one word: a pointer to a copy of its text behind its size. A load keeps each name once in its
/// arena, for all its members of that name; a name given any other way has a copy of its own on the heap.
class JSONName {
 public:
  /// A load's copy of a name, which its members share.
  using Shared = const char*;
  static Shared Keep(std::string_view text, TArena& arena) { return SizedText::Make(text, &arena); }

  JSONName() : FWord(Word(Empty, false)) {}
  explicit JSONName(std::string_view text) : FWord(Make(text)) {}
  explicit JSONName(Shared shared) : FWord(Word(shared, false)) {}
  JSONName(const JSONName&) = delete;
  JSONName& operator=(const JSONName&) = delete;
  ~JSONName() { Free(); }

  std::string_view GetText() const { return SizedText::Read(Block()); }
  /// Whether it holds memory of its own, which only its destructor gives back.
  bool OwnsMemory() const { return FWord & Owned; }
  void SetText(std::string_view text);

 private:
  static constexpr char Empty[1] = {0};
  static constexpr uintptr_t Owned = 1;

  // A copy needs no alignment, so its address stands above a byte for the flag, which a user-space address leaves
  // room for.
  static uintptr_t Word(const char* block, bool owned) { return reinterpret_cast<uintptr_t>(block) << 8 | owned; }
  static uintptr_t Make(std::string_view text) {
    return text.empty() ? Word(Empty, false) : Word(SizedText::Make(text, nullptr), true);
  }
  const char* Block() const { return reinterpret_cast<const char*>(FWord >> 8); }
  void Free() {
    if (OwnsMemory()) SizedText::Free(Block());
  }

  uintptr_t FWord;
};

}  // namespace qz::detail
