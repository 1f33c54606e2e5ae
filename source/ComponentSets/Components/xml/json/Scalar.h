#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "Platform/rtl/Arena.h"
#include "Platform/rtl/Exception.h"
#include "Platform/rtl/SizedText.h"
#include "Platform/rtl/Variant.h"

namespace qz::detail {

/// What a simple JSON value holds: text, or a Variant that is not text, at first Null.
///
/// A loaded tree consists mostly of these, and all hold text. So it takes one word, which holds a text of up to 7 bytes
/// itself, and one of up to 15 digits, signs, points and exponents packed four bits a character: most numbers. A
/// longer text lies behind its size in the load's arena, or on the heap.
class JSONScalar {
 public:
  /// Room for a text that the word holds packed.
  using Buffer = std::array<char, 15>;

  /// The word of a loaded text, which owns no memory, so that its holder may keep it for a time in place of this.
  enum class Loaded : uintptr_t {};
  static bool IsLoaded(uintptr_t word) { return word & TagMask; }

  JSONScalar() = default;
  explicit JSONScalar(Loaded word) : FWord(static_cast<uintptr_t>(word)) {}
  /// A long text goes into `arena` where one is given, else on the heap.
  explicit JSONScalar(std::string_view text, TArena* arena = nullptr) { Store(text, arena); }
  JSONScalar(const JSONScalar&) = delete;
  JSONScalar& operator=(const JSONScalar&) = delete;
  ~JSONScalar() { Clear(); }

  bool IsText() const { return Tag() != TypedTag; }
  /// Only for text; a packed one is unpacked into `buffer`.
  std::string_view GetText(Buffer& buffer) const {
    switch (Tag()) {
      case ShortTag: return {reinterpret_cast<const char*>(&FWord) + 1, (FWord & 0xFF) >> TagBits};
      case NumberTag: return Unpack(buffer);
      default: return SizedText::Read(GetLong());
    }
  }
  Variant GetVariant() const;
  /// The value of a text that is digits alone, with a minus before them or not, and that the word holds: at most 15
  /// digits, which a double holds exactly. Nothing for any other text.
  std::optional<double> GetWholeNumber() const;
  /// Whether it holds memory of its own, which only its destructor gives back.
  bool OwnsMemory() const { return Tag() == HeapTag || (Tag() == TypedTag && FWord); }

  void SetText(std::string_view text, TArena* arena = nullptr);
  /// Gives up a text that a load keeps in `arena`, or that fits in the word, leaving Null.
  Loaded TakeLoaded() {
    QZ_ASSERT(IsText() && !OwnsMemory(), "Only a loaded text leaves the word");
    return Loaded{std::exchange(FWord, TypedTag)};
  }
  void SetVariant(const Variant& value);

 private:
  // The low bits of the word, below a pointer's alignment, say what it holds.
  static constexpr int TagBits = 3;
  enum : uintptr_t { TypedTag, ShortTag, NumberTag, ArenaTag, HeapTag };
  static_assert(std::endian::native == std::endian::little, "A short text follows its tag");
  static_assert(sizeof(uintptr_t) == 8, "A packed text takes all 64 bits of the word");

  static constexpr uintptr_t TagMask = (1 << TagBits) - 1;

  uintptr_t Tag() const { return FWord & TagMask; }
  // A long text needs no alignment, so its address stands above the tag's byte, which a user-space address leaves
  // room for.
  const char* GetLong() const { return reinterpret_cast<const char*>(FWord >> 8); }
  Variant* GetTyped() const { return reinterpret_cast<Variant*>(FWord); }

  void Store(std::string_view text, TArena* arena) {
    const size_t size = text.size();
    if (size > 7) {
      if (size > sizeof(Buffer) || !Pack(text)) StoreLong(text, arena);
      return;
    }
    // Most texts are short, for which a call of memcpy costs more than two overlapping copies.
    const char* const from = text.data();
    uint64_t word = 0;
    if (size >= 4) {
      uint32_t first = 0, last = 0;
      std::memcpy(&first, from, 4);
      std::memcpy(&last, from + size - 4, 4);
      word = uint64_t{first} << 8 | uint64_t{last} << (8 * (size - 3));
    } else {
      for (size_t i = 0; i < size; ++i) word |= uint64_t{static_cast<unsigned char>(from[i])} << (8 * (i + 1));
    }
    FWord = word | size << TagBits | ShortTag;
  }
  // Four bits a character above the tag, none of them zero, so that the first zero ends the text.
  bool Pack(std::string_view text);
  std::string_view Unpack(Buffer& buffer) const;
  void StoreLong(std::string_view text, TArena* arena);
  // Most values own nothing, which this decides without a call.
  void Clear() {
    if (OwnsMemory()) Free();
  }
  void Free();

  uintptr_t FWord = TypedTag;
};

}  // namespace qz::detail
