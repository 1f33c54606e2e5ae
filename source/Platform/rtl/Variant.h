#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/rtl/Bytes.h"
#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Ref.h"

namespace qz {

QZ_EXCEPTION(EVariantError, Exception);
QZ_EXCEPTION(EVariantTypeCastError, EVariantError);
QZ_EXCEPTION(EVariantBadIndexError, EVariantError);

/// The type codes. An array's is that of its elements with the flag: `varArray | varByte`.
enum class TVarType : uint16_t {
  varEmpty = 0,
  varNull = 1,
  varSmallint = 2,
  varInteger = 3,
  varSingle = 4,
  varDouble = 5,
  varCurrency = 6,
  varDate = 7,
  varOleStr = 8,
  varDispatch = 9,
  varError = 10,
  varBoolean = 11,
  varVariant = 12,
  varUnknown = 13,
  varDecimal = 14,
  varShortInt = 16,
  varByte = 17,
  varWord = 18,
  varLongWord = 19,
  varInt64 = 20,
  varUInt64 = 21,
  varString = 256,
  varUString = 258,
  varArray = 8192,
};
using enum TVarType;

constexpr TVarType operator|(TVarType a, TVarType b) {
  return static_cast<TVarType>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr TVarType VarElementType(TVarType type) {
  return static_cast<TVarType>(static_cast<int>(type) & ~static_cast<int>(varArray));
}
constexpr bool VarTypeIsArray(TVarType type) { return type != VarElementType(type); }

/// The families of type codes. Unassigned, Null, interfaces and error codes are vkOther.
enum class TVarKind : uint8_t { vkOther, vkInteger, vkFloat, vkText, vkBoolean, vkDateTime, vkArray };
using enum TVarKind;

TVarKind VarKindOf(TVarType type);

/// An exact decimal number: a magnitude of 96 bits, divided by ten to the power of Scale.
struct TDecimal {
  uint64_t Low = 0;
  uint32_t High = 0;
  uint8_t Scale = 0;
  bool Negative = false;

  bool operator==(const TDecimal&) const = default;
};

/// A value of any simple type, an interface, or an array of those with one dimension that starts at 0. It is unassigned
/// (varEmpty) at first, which is not the same as Null. Copies are independent, except that they share an interface.
class Variant {
 public:
  Variant() = default;
  Variant(std::same_as<bool> auto value) : FType(varBoolean), FValue(int64_t{value}) {}
  /// The type code follows the integer's size and sign.
  template <std::integral T>
  Variant(T value) requires(!std::same_as<T, bool> && !std::same_as<T, char>)
      : FType(IntegerType(sizeof(T), std::is_signed_v<T>)), FValue(static_cast<int64_t>(value)) {}
  Variant(std::floating_point auto value)
      : FType(sizeof(value) == sizeof(float) ? varSingle : varDouble), FValue(static_cast<double>(value)) {}
  Variant(Extended value) : Variant(value.Value) {}
  Variant(TDecimal value) : FType(varDecimal), FValue(value) {}
  Variant(TDateTime value) : FType(varDate), FValue(value.Days) {}
  Variant(TDate value) : Variant(TDateTime(value)) {}
  Variant(TTime value) : Variant(TDateTime(value)) {}
  Variant(std::string value) : FType(varUString), FValue(std::move(value)) {}
  Variant(std::string_view value) : Variant(std::string(value)) {}
  Variant(const char* value) : Variant(std::string(value)) {}
  Variant(std::nullptr_t) = delete;
  Variant(ByteString value) : FType(varString), FValue(std::move(value.str())) {}
  Variant(Bytes value) : FType(varArray | varByte), FValue(std::move(value)) {}

  static Variant Null();
  /// `type` is varUnknown or varDispatch.
  static Variant FromInterface(Ref<IInterface> value, TVarType type = varUnknown);
  /// An array of zeros, empty texts or unassigned values.
  static Variant CreateArray(size_t count, TVarType elementType = varVariant);
  /// An array of the items, each converted to the element type.
  static Variant ArrayOf(std::vector<Variant> items, TVarType elementType = varVariant);

  TVarType GetType() const { return FType; }
  TVarKind GetKind() const { return VarKindOf(FType); }
  /// True when unassigned; not for Null or an empty text.
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }
  bool IsText() const { return std::holds_alternative<std::string>(FValue); }
  bool IsArray() const { return VarTypeIsArray(FType); }

  /// Numbers, Booleans (0 and 1), dates (their days) and texts convert to one another; a fraction rounds to the nearest
  /// integer, a half to the even one. Unassigned is zero. Null, arrays and interfaces convert to nothing, nor does a
  /// number that T cannot hold.
  template <std::integral T = int>
  std::optional<T> TryToInteger() const {
    if (const auto value = TryToInt64()) return std::in_range<T>(*value) ? std::optional<T>(*value) : std::nullopt;
    if (const auto value = TryToUInt64(); value && std::in_range<T>(*value)) return static_cast<T>(*value);
    return std::nullopt;
  }
  std::optional<double> TryToDouble() const;
  /// A number is true unless it is zero; a text may also be "true" or "false", in any case.
  std::optional<bool> TryToBoolean() const;
  /// Booleans are "true" and "false", dates look like "2024-05-09T22:00:00.000", and unassigned is empty.
  std::optional<std::string> TryToString() const;

  /// These raise EVariantTypeCastError where the forms above give nothing.
  template <std::integral T = int>
  T ToInteger() const {
    return Required(TryToInteger<T>(), IntegerType(sizeof(T), std::is_signed_v<T>));
  }
  int64_t ToInt64() const { return ToInteger<int64_t>(); }
  double ToDouble() const { return Required(TryToDouble(), varDouble); }
  bool ToBoolean() const { return Required(TryToBoolean(), varBoolean); }
  std::string ToString() const { return Required(TryToString(), varUString); }
  /// A number is taken as a count of days.
  TDateTime ToDateTime() const { return TDateTime(Required(TryToDouble(), varDate)); }
  /// The value under another type code; varVariant leaves it as it is.
  Variant AsType(TVarType type) const;

  /// What is held, without conversion. These raise EVariantTypeCastError when it is something else.
  const std::string& GetText() const { return Held<std::string>(varUString); }
  const Bytes& GetBytes() const { return Held<Bytes>(varArray | varByte); }
  const Ref<IInterface>& GetInterface() const { return Held<Ref<IInterface>>(varUnknown); }

  /// The length of an array, and 0 for anything else.
  size_t GetCount() const;
  /// These raise EVariantBadIndexError outside the array. SetItem converts to the element type.
  Variant GetItem(size_t index) const;
  void SetItem(size_t index, const Variant& value);
  /// Calls `visit` with each item in turn. An array of Variants lends its own, so that walking nested arrays copies
  /// none of them; a byte array's are made one at a time.
  template <class Visit>
  void ForEachItem(Visit&& visit) const {
    if (const auto* items = std::get_if<Items>(&FValue)) {
      for (const Variant& item : *items) visit(item);
    } else if (const auto* bytes = std::get_if<Bytes>(&FValue)) {
      for (const auto byte : *bytes) visit(Variant(byte));
    }
  }

  /// Numbers of any types are compared by value; other values are equal only within their kind.
  bool operator==(const Variant& other) const;

 private:
  using Items = std::vector<Variant>;

  static constexpr TVarType IntegerType(size_t size, bool isSigned) {
    if (size == 1) return isSigned ? varShortInt : varByte;
    if (size == 2) return isSigned ? varSmallint : varWord;
    if (size == 4) return isSigned ? varInteger : varLongWord;
    return isSigned ? varInt64 : varUInt64;
  }

  template <class T>
  T Required(std::optional<T> value, TVarType wanted) const {
    if (!value) FailConversion(wanted);
    return *std::move(value);
  }
  template <class T>
  const T& Held(TVarType wanted) const {
    if (const T* value = std::get_if<T>(&FValue)) return *value;
    FailConversion(wanted);
  }
  [[noreturn]] void FailConversion(TVarType wanted) const;
  std::optional<int64_t> TryToInt64() const;
  std::optional<uint64_t> TryToUInt64() const;
  Variant Converted(TVarType type) const;
  void CheckItem(size_t index) const;

  TVarType FType = varEmpty;
  // The integer, 0 while unassigned, also holds Booleans and the bits of a varUInt64.
  std::variant<int64_t, double, TDecimal, std::string, Ref<IInterface>, Bytes, Items> FValue;
};

}  // namespace qz
