#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/rtl/Variant.h"

namespace qz::detail {

/// What a simple JSON value holds: text, or a Variant that is not text, at first Null.
///
/// A loaded tree consists mostly of these, and all hold text. So it is half the size of a Variant, and has room for
/// the digits of a double without a second allocation.
class JSONScalar {
 public:
  JSONScalar() : FTyped{TypedTag, nullptr} {}
  explicit JSONScalar(std::string_view text) { Store(text); }
  JSONScalar(const JSONScalar&) = delete;
  JSONScalar& operator=(const JSONScalar&) = delete;
  ~JSONScalar() { Clear(); }

  bool IsText() const { return FShort.Tag != TypedTag; }
  /// Only for text.
  std::string_view GetText() const {
    return FShort.Tag == LongTag ? std::string_view(FLong.Text, FLong.Size) : std::string_view(FShort.Text, FShort.Tag);
  }
  Variant GetVariant() const;

  void SetText(std::string_view text);
  void SetVariant(const Variant& value);

 private:
  // Any other tag is the size of a short text.
  static constexpr uint8_t LongTag = 254, TypedTag = 255;

  struct Short {
    uint8_t Tag;
    char Text[23];
  };
  struct Long {
    uint8_t Tag;
    size_t Size;
    char* Text;
  };
  struct Typed {
    uint8_t Tag;
    Variant* Value;
  };

  void Store(std::string_view text);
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
