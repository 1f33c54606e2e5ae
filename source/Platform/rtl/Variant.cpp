/*
 * Converts, compares and indexes values that carry a type code beside their storage. The code
 * decides how the storage is read, since one int64_t serves integers, Booleans, Null and
 * unassigned alike. Conversions start from the Try methods, which give nothing on failure; the To
 * methods raise instead, and AsType builds on those through Converted. Arrays of bytes are kept as
 * Bytes and other arrays as Items, a split that ArrayOf sets up and the item methods rely on.
 */
#include "Platform/rtl/Variant.h"

#include <algorithm>
#include <cmath>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// The table is indexed by type code, so "15" holds the place of a code that has no name. The flag
// is taken off first: varArray | varByte gives "Array Byte". Codes beyond the table appear as
// numbers.
std::string VarTypeName(TVarType type) {
  static constexpr std::string_view names[] = {"Empty",    "Null",     "Smallint", "Integer",  "Single",   "Double",
                                               "Currency", "Date",     "OleStr",   "Dispatch", "Error",    "Boolean",
                                               "Variant",  "Unknown",  "Decimal",  "15",       "ShortInt", "Byte",
                                               "Word",     "LongWord", "Int64",    "UInt64"};
  if (VarTypeIsArray(type)) return "Array " + VarTypeName(VarElementType(type));
  if (type == varString || type == varUString) return "String";
  const auto code = static_cast<size_t>(type);
  return code < std::size(names) ? std::string(names[code]) : IntToStr(code);
}

std::string DecimalToStr(const TDecimal& value) {
  std::string text;  // Backwards, last digit first.
  auto rest = static_cast<unsigned __int128>(value.High) << 64 | value.Low;
  const bool negative = value.Negative && rest != 0;
  // Running on to place Scale supplies leading zeros, and at least one digit for zero. With Low =
  // 5 and Scale = 2 the text grows as "5", "50", "50.0", which reversed is "0.05".
  for (int place = 0; rest != 0 || place <= value.Scale; ++place, rest /= 10) {
    if (place > 0 && place == value.Scale) text += '.';
    text += static_cast<char>('0' + rest % 10);
  }
  if (negative) text += '-';
  return {text.rbegin(), text.rend()};
}

bool IsNumber(TVarKind kind) { return kind == vkInteger || kind == vkFloat; }

}  // namespace

TVarKind VarKindOf(TVarType type) {
  switch (type) {
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varWord:
    case varLongWord:
    case varUInt64: return vkInteger;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDecimal: return vkFloat;
    case varOleStr:
    case varString:
    case varUString: return vkText;
    case varBoolean: return vkBoolean;
    case varDate: return vkDateTime;
    // An array's code matches no case above, because the flag is part of it.
    default: return VarTypeIsArray(type) ? vkArray : vkOther;
  }
}

Variant Variant::Null() {
  Variant result;
  result.FType = varNull;
  return result;
}

Variant Variant::FromInterface(Ref<IInterface> value, TVarType type) {
  QZ_ASSERT(type == varUnknown || type == varDispatch);
  Variant result;
  result.FType = type;
  result.FValue = std::move(value);
  return result;
}

Variant Variant::CreateArray(size_t count, TVarType elementType) {
  if (elementType == varByte) return Bytes(count);
  // The new items are unassigned, and ArrayOf converts them: to 0 for varInteger, to an empty text
  // for varUString.
  return ArrayOf(Items(count), elementType);
}

Variant Variant::ArrayOf(std::vector<Variant> items, TVarType elementType) {
  if (elementType == varByte) {
    Bytes bytes(items.size());
    // An item that does not fit a byte, such as 300, raises EVariantTypeCastError, as a failed
    // conversion does for the other element types.
    std::transform(items.begin(), items.end(), bytes.begin(), [](const Variant& v) { return v.ToInteger<uint8_t>(); });
    return bytes;
  }
  if (elementType != varVariant) {
    for (Variant& item : items) item = item.AsType(elementType);
  }
  Variant result;
  result.FType = varArray | elementType;
  result.FValue = std::move(items);
  return result;
}

std::optional<int64_t> Variant::TryToInt64() const {
  if (const auto* value = std::get_if<int64_t>(&FValue)) {
    // Null also stores the integer 0, so only its code tells it apart. A varUInt64 of 2^63 or more
    // is stored as a negative number; it gives nothing here, and TryToInteger then turns to
    // TryToUInt64.
    if (IsNull() || (FType == varUInt64 && *value < 0)) return std::nullopt;
    return *value;
  }
  if (IsText()) {
    const std::string& text = GetText();
    // Digits alone are never taken through a double, which would round what is just out of range into it.
    if (text.find_first_not_of("+-0123456789") == text.npos) return TryStrToInt<int64_t>(text);
  }
  const auto number = TryToDouble();
  return number ? TryRound(*number) : std::nullopt;
}

std::optional<uint64_t> Variant::TryToUInt64() const {
  if (FType == varUInt64) return static_cast<uint64_t>(std::get<int64_t>(FValue));
  if (IsText()) return TryStrToInt<uint64_t>(GetText());
  const auto number = TryToDouble();
  // The bound is tested before rounding. That is enough, because doubles just below 2^64 are whole
  // numbers already and cannot round up to it.
  if (number && *number >= 0 && *number < 0x1p64) return static_cast<uint64_t>(std::nearbyint(*number));
  return std::nullopt;
}

std::optional<double> Variant::TryToDouble() const {
  if (IsNull()) return std::nullopt;
  if (const auto* value = std::get_if<int64_t>(&FValue)) {
    return FType == varUInt64 ? static_cast<double>(static_cast<uint64_t>(*value)) : static_cast<double>(*value);
  }
  if (const auto* value = std::get_if<double>(&FValue)) return *value;
  // Goes through the decimal text, so 15 with Scale 1 is parsed as "1.5" and no division by a
  // power of ten adds a rounding of its own.
  if (const auto* value = std::get_if<TDecimal>(&FValue)) return StrToFloat(DecimalToStr(*value));
  return IsText() ? TryStrToFloat(GetText()) : std::nullopt;
}

std::optional<bool> Variant::TryToBoolean() const {
  if (IsText() && SameText(GetText(), "true")) return true;
  if (IsText() && SameText(GetText(), "false")) return false;
  // Reached by other texts too: "0" is false and "2" is true, while a text that is no number gives
  // nothing.
  if (const auto number = TryToDouble()) return *number != 0;
  return std::nullopt;
}

std::optional<std::string> Variant::TryToString() const {
  switch (GetKind()) {
    case vkInteger: return FType == varUInt64 ? IntToStr(ToInteger<uint64_t>()) : IntToStr(ToInt64());
    case vkFloat: return FType == varDecimal ? DecimalToStr(std::get<TDecimal>(FValue)) : FloatToStr(ToDouble());
    case vkText: return GetText();
    case vkBoolean: return ToBoolean() ? "true" : "false";
    case vkDateTime: return FormatDateTime("yyyy-mm-dd'T'hh:nn:ss.zzz", ToDateTime());
    // Null, arrays and interfaces have no text. Nor has varError, although it converts to a
    // number.
    default: return IsEmpty() ? std::optional<std::string>("") : std::nullopt;
  }
}

Variant Variant::AsType(TVarType type) const {
  if (type == FType || type == varVariant) return *this;
  Variant result = Converted(type);
  // Converted may return a neighbouring code, such as varUString for varOleStr or varInteger for
  // varError, so the wanted one is set here. The stored alternative is the same for both.
  result.FType = type;
  return result;
}

Variant Variant::Converted(TVarType type) const {
  switch (type) {
    case varEmpty:
    case varNull: return {};
    case varShortInt: return ToInteger<int8_t>();
    case varSmallint: return ToInteger<int16_t>();
    case varError:
    case varInteger: return ToInteger<int32_t>();
    case varInt64: return ToInt64();
    case varByte: return ToInteger<uint8_t>();
    case varWord: return ToInteger<uint16_t>();
    case varLongWord: return ToInteger<uint32_t>();
    case varUInt64: return ToInteger<uint64_t>();
    case varSingle: return static_cast<float>(ToDouble());
    case varDouble: return ToDouble();
    // Keeps four decimal places: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    case varCurrency: return std::nearbyint(ToDouble() * 10'000) / 10'000;
    case varDate: return ToDateTime();
    case varBoolean: return ToBoolean();
    case varOleStr:
    case varString:
    case varUString: return ToString();
    case varDispatch:
    // Unassigned becomes a null interface; a value that holds no interface raises.
    case varUnknown: return FromInterface(IsEmpty() ? nullptr : GetInterface());
    case varDecimal: {
      // Exact for integers, and otherwise to the digits of the general format.
      std::string digits = GetKind() == vkInteger ? ToString() : FloatToStr(ToDouble());
      const size_t point = digits.find('.');
      // For "-12.5" the point is at 3 and the size is 5, so the scale is 1. The digits left are
      // "125", and the sign is kept apart. They must fit 64 bits, as High stays 0.
      const auto scale = static_cast<uint8_t>(point == digits.npos ? 0 : digits.size() - point - 1);
      const bool negative = digits.starts_with('-');
      std::erase_if(digits, [](char c) { return c == '-' || c == '.'; });
      return TDecimal{.Low = Required(TryStrToInt<uint64_t>(digits), type), .Scale = scale, .Negative = negative};
    }
    default: break;
  }
  // Only an array converts to an array. Its items are converted one by one, so a single misfit
  // fails the whole conversion.
  if (!IsArray() || !VarTypeIsArray(type)) FailConversion(type);
  Items items;
  for (size_t i = 0; i < GetCount(); ++i) items.push_back(GetItem(i));
  return ArrayOf(std::move(items), VarElementType(type));
}

size_t Variant::GetCount() const {
  if (const auto* bytes = std::get_if<Bytes>(&FValue)) return bytes->size();
  return IsArray() ? std::get<Items>(FValue).size() : 0;
}

Variant Variant::GetItem(size_t index) const {
  CheckItem(index);
  if (const auto* bytes = std::get_if<Bytes>(&FValue)) return (*bytes)[index];
  return std::get<Items>(FValue)[index];
}

void Variant::SetItem(size_t index, const Variant& value) {
  // Anything but an array has a count of 0 and fails here, so the std::get below cannot meet
  // another alternative.
  CheckItem(index);
  if (auto* bytes = std::get_if<Bytes>(&FValue)) {
    (*bytes)[index] = value.ToInteger<uint8_t>();
  } else {
    // The conversion comes before the assignment, so a value that does not convert leaves the old
    // item in place.
    std::get<Items>(FValue)[index] = value.AsType(VarElementType(FType));
  }
}

bool Variant::operator==(const Variant& other) const {
  const TVarKind kind = GetKind(), otherKind = other.GetKind();
  if (kind == vkInteger && otherKind == vkInteger) {
    // Equal bits are not enough: varInt64 -1 and the largest varUInt64 share them, but TryToInt64
    // gives -1 for one and nothing for the other. Staying with integers also keeps 2^53 and 2^53 +
    // 1 apart, which as doubles would be equal.
    return FValue == other.FValue && TryToInt64() == other.TryToInt64();
  }
  if (IsNumber(kind) && IsNumber(otherKind)) return ToDouble() == other.ToDouble();
  // Null and unassigned are both vkOther and both store 0, hence the test of the codes. A Boolean
  // never equals an integer, and an array of bytes never equals one kept as Items.
  return kind == otherKind && (kind != vkOther || FType == other.FType) && FValue == other.FValue;
}

void Variant::FailConversion(TVarType wanted) const {
  throw EVariantTypeCastError(
      Format("Could not convert variant of type (%s) into type (%s)", VarTypeName(FType), VarTypeName(wanted)));
}

void Variant::CheckItem(size_t index) const {
  if (index >= GetCount()) throw EVariantBadIndexError("Variant array index out of bounds");
}

}  // namespace qz
