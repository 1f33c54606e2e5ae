#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Platform/rtl/Arena.h"
#include "Platform/rtl/Variant.h"

namespace qz::detail {

/// What a simple JSON value or a member's name holds: text, or a Variant that is not text, at first Null.
///
/// A loaded tree consists mostly of these, and all hold text. So it takes two words, which hold most names and
/// numbers themselves; a longer text that a load made lies in the load's arena.
class JSONScalar {
 public:
  JSONScalar() : FTyped{TypedTag, nullptr} {}
  /// A long text goes into `arena` where one is given, else on the heap.
  explicit JSONScalar(std::string_view text, TArena* arena = nullptr) { Store(text, arena); }
  JSONScalar(const JSONScalar&) = delete;
  JSONScalar& operator=(const JSONScalar&) = delete;
  ~JSONScalar() { Clear(); }

  bool IsText() const { return FShort.Tag != TypedTag; }
  /// Only for text.
  std::string_view GetText() const {
    if (FShort.Tag < ArenaTag) return {FShort.Text, FShort.Tag};
    return {FLong.Text, LongSize()};
  }
  Variant GetVariant() const;
  /// Whether it holds memory of its own, which only its destructor gives back.
  bool OwnsMemory() const { return FShort.Tag == LongTag || (FShort.Tag == TypedTag && FTyped.Value); }

  void SetText(std::string_view text, TArena* arena = nullptr);
  void SetVariant(const Variant& value);

 private:
  // Any other tag is the size of a short text.
  static constexpr uint8_t ArenaTag = 253, LongTag = 254, TypedTag = 255;
  static_assert(std::endian::native == std::endian::little, "A long text's size follows its tag");

  struct Short {
    uint8_t Tag;
    char Text[15];
  };
  struct Long {
    uint8_t Tag;
    uint8_t Size[7];
    const char* Text;
  };
  struct Typed {
    uint8_t Tag;
    Variant* Value;
  };

  size_t LongSize() const {
    size_t size = 0;
    std::memcpy(&size, FLong.Size, sizeof FLong.Size);
    return size;
  }
  // Most texts are short, for which a call of memcpy costs more than two overlapping copies.
  void Store(std::string_view text, TArena* arena) {
    const size_t size = text.size();
    if (size > sizeof FShort.Text) return StoreLong(text, arena);
    FShort.Tag = static_cast<uint8_t>(size);
    const char* const from = text.data();
    if (size >= 8) {
      std::memcpy(FShort.Text, from, 8);
      std::memcpy(FShort.Text + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
      std::memcpy(FShort.Text, from, 4);
      std::memcpy(FShort.Text + size - 4, from + size - 4, 4);
    } else {
      for (size_t i = 0; i < size; ++i) FShort.Text[i] = from[i];
    }
  }
  void StoreLong(std::string_view text, TArena* arena);
  // Most values own nothing, which this decides without a call.
  void Clear() {
    if (FShort.Tag >= LongTag) Free();
  }
  void Free();

  union {
    Short FShort;
    Long FLong;
    Typed FTyped;
  };
};

}  // namespace qz::detail
