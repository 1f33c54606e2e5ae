// How the text of a simple value becomes a member's value.

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "xml/serialization/Deserializer.h"
#include "xml/serialization/ValueText.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

bool StartsAsNumber(std::string_view text) { return !text.empty() && (IsDigit(text[0]) || text[0] == '-'); }

// Both formats write numbers as plain digits, which are read here without the general conversions; anything else is
// left to them. Up to 18 digits fit an Int64. Up to 15 stand for an exact double, and a power of ten up to 1e15 is
// exact too, so the one division rounds as any correct reading would.
struct TPlainNumber {
  uint64_t Digits = 0;
  int Decimals = 0;
  bool IsNegative = false;
};

// Inlined in its two callers, where it runs for every number.
[[gnu::always_inline]] inline std::optional<TPlainNumber> ReadPlainNumber(std::string_view text, bool allowDecimals) {
  TPlainNumber number{.IsNegative = text.starts_with('-')};
  const char* at = text.data() + number.IsNegative;
  const char* const end = text.data() + text.size();
  // A tight loop per run of digits, since numbers are short and this runs for every one.
  const auto readDigits = [&number, &at, end] {
    const char* const start = at;
    for (unsigned digit; at != end && (digit = static_cast<uint8_t>(*at) - unsigned{'0'}) < 10; ++at) {
      number.Digits = number.Digits * 10 + digit;  // Wraps harmlessly where there are too many digits.
    }
    return static_cast<int>(at - start);
  };
  int count = readDigits();
  if (count > 0 && allowDecimals && at != end && *at == '.') {
    ++at;
    if ((number.Decimals = readDigits()) == 0) return std::nullopt;
    count += number.Decimals;
  }
  if (at != end || count == 0 || count > (allowDecimals ? 15 : 18)) return std::nullopt;
  return number;
}

template <class T>
std::optional<T> ReadPlainInteger(std::string_view text) {
  const auto number = ReadPlainNumber(text, false);
  if (!number) return std::nullopt;
  const auto value = number->IsNegative ? -static_cast<int64_t>(number->Digits) : static_cast<int64_t>(number->Digits);
  if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(value);
}

std::optional<double> ReadPlainDouble(std::string_view text) {
  constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const auto number = ReadPlainNumber(text, true);
  if (!number) return std::nullopt;
  const double value = static_cast<double>(number->Digits) / powers[number->Decimals];
  return number->IsNegative ? -value : value;
}

// A text without a zone is taken to be in the zone of the type.
TQzTimeZoneFormat ZoneForUTC(std::string_view text) {
  const auto parts = QzTryDecodeISODateTime(text);
  return parts && parts->TimeZone != tzfNone ? tzfUTC : tzfNone;
}

}  // namespace

bool TQzDeserializer::OfferToHelpers(std::string_view namespaceURI, std::string_view name, std::string_view value,
                                     std::string_view qualifiedTypeName) {
  bool handled = false;
  if (FCHelper) FCHelper->DeserializeValue(*this, namespaceURI, name, value, qualifiedTypeName, handled);
  if (FIHelper && !handled) FIHelper->DeserializeValue(*this, namespaceURI, name, value, qualifiedTypeName, handled);
  return handled;
}

void TQzDeserializer::DeserializeValue(std::string_view namespaceURI, std::string_view name, std::string_view value,
                                       std::string_view qualifiedTypeName) {
  if ((FCHelper || FIHelper) && OfferToHelpers(namespaceURI, name, value, qualifiedTypeName)) return;
  if (!FMemberTypeInfo) {
    const bool hasParts = FInstance.Address && !FInstanceTypeInfo->IsSimpleType();
    if (hasParts && namespaceURI.empty() && name.empty()) DeserializeText(value);
    return;
  }

  if (FMemberValue.IsObject()) {
    // A component of another owner was written as its name, which says too little to find it again.
    if (!value.empty() && FMemberTypeInfo->InheritsFrom(TypeOf<TComponent>())) return;
    if (!value.empty()) FailValue(value, *FMemberTypeInfo);
    if (!FMemberValue.AsObject()) return;
    FMemberValue.SetObject(nullptr);
  } else if (FValueIsNull) {
    FMemberValue.Assign(FMemberTypeInfo->Kind == tkVariant ? TValue(Variant::Null()) : TValue());
  } else {
    ValueToVariable(FMemberValue, value, qualifiedTypeName);
  }
  StoreMember();
}

void TQzDeserializer::FailValue(std::string_view value, const TTypeInfo& type) {
  throw Exception(Format("The value \"%s\" of type \"%s\" is not supported!", value, TValue(type.TypeKind).ToString()));
}

void TQzDeserializer::ValueToVariable(const TValueRef& variable, std::string_view value,
                                      std::string_view qualifiedTypeName) {
  ValueToVariable(*variable.Type(), variable, value, qualifiedTypeName);
}

void TQzDeserializer::StoreOther(const TTypeInfo& type, const TValueRef& variable, std::string_view value,
                                 std::string_view qualifiedTypeName) {
  if (type.PlainType) {
    const TValue plain = TValue::Make(type.PlainType);
    ValueToVariable(plain, value, qualifiedTypeName);
    return variable.Assign(plain);
  }
  switch (type.MainTypeKind()) {
    case mtkInteger: return variable.SetOrdinal(ValueToOrdinal(type, value, qualifiedTypeName));
    case mtkBoolean: return variable.SetOrdinal(ValueToBool(value));
    case mtkFloat:
    case mtkDateTime: return variable.SetFloat(ValueToNumber(type, value));
    case mtkString:
      if (std::string* text = variable.TryGetString()) return void(*text = ValueToStr(value));
      return variable.SetString(ValueToStr(value));
    default:
      if (type.Kind != tkVariant) FailValue(value, type);
      variable.Get<Variant>() = ValueToVar(value, qualifiedTypeName);
  }
}

// The commonest types, which their storage tells at once, stored without the generic setters.
bool TQzDeserializer::StoreCommon(const TValueRef& variable, std::string_view value) {
  const TStorage* const storage = variable.Storage();
  void* const data = variable.Data();
  // A small integer that does not fit is left to SetOrdinal, which raises for it as for any ordinal.
  const auto storeSmall = [&]<class T>(T) {
    if (storage != &StorageOf<T>) return false;
    const int number = ValueToInt(value);
    static_cast<T>(number) == number ? void(*static_cast<T*>(data) = static_cast<T>(number))
                                     : variable.SetOrdinal(number);
    return true;
  };
  if (storage == &StorageOf<std::string>) {
    *static_cast<std::string*>(data) = ValueToStr(value);
  } else if (storage == &StorageOf<int>) {
    *static_cast<int*>(data) = ValueToInt(value);
  } else if (storage == &StorageOf<int64_t>) {
    *static_cast<int64_t*>(data) = ValueToInt64(value);
  } else if (storage == &StorageOf<double>) {
    *static_cast<double*>(data) = ValueToFloat(value);
  } else if (storage == &StorageOf<bool>) {
    *static_cast<bool*>(data) = ValueToBool(value);
  } else {
    return storeSmall(uint8_t{}) || storeSmall(int8_t{}) || storeSmall(uint16_t{}) || storeSmall(int16_t{});
  }
  return true;
}

int64_t TQzDeserializer::ValueToOrdinal(const TTypeInfo& type, std::string_view value,
                                        std::string_view qualifiedTypeName) {
  switch (type.TypeKind) {
    case qtkCardinal:
    case qtkInt64: return ValueToInt64(value);
    case qtkUInt64: return static_cast<int64_t>(QzXMLToUInt64(value));
    case qtkSet:
      if (!StartsAsNumber(value)) return *detail::NamesToOrdinal(type, ValueToStr(value));
      return value[0] == '-' ? ValueToInt64(value) : static_cast<int64_t>(QzXMLToUInt64(value));
    case qtkEnumeration: break;
    default: return ValueToInt(value);
  }
  // A name may be left with digits alone when it loses its prefix, so only a sure number skips the lookup.
  const bool isNumber = qualifiedTypeName == "System.Integer" || qualifiedTypeName == "System.Int64";
  if (!isNumber || !StartsAsNumber(value)) {
    if (const auto ordinal = detail::NamesToOrdinal(type, ValueToStr(value)); ordinal && !value.empty())
      return *ordinal;
  }
  QZ_ASSERT(value.empty() || StartsAsNumber(value), "Failed to get the EnumValue for " + std::string(value));
  return ValueToInt64(value);
}

double TQzDeserializer::ValueToNumber(const TTypeInfo& type, std::string_view value) {
  switch (type.TypeKind) {
    case qtkDate: return ValueToDate(value).Days;
    case qtkTime: return (detail::IsUTC(type) ? QzXMLToTime(value, ZoneForUTC(value)) : ValueToTime(value)).Days;
    case qtkDateTime:
      return (detail::IsUTC(type) ? QzXMLToDateTime(value, ZoneForUTC(value)) : ValueToDateTime(value)).Days;
    default: break;
  }
  const double number = ValueToFloat(value);
  if (type.TypeKind == qtkSingle && std::isinf(static_cast<float>(number)) && !std::isinf(number)) {
    throw ERangeError(Format("%s is not a value of %s", value, type.Name));
  }
  return number;
}

int TQzDeserializer::ValueToInt(std::string_view value) {
  const auto plain = ReadPlainInteger<int>(value);
  return plain ? *plain : QzXMLToInt(value);
}

int64_t TQzDeserializer::ValueToInt64(std::string_view value) {
  const auto plain = ReadPlainInteger<int64_t>(value);
  return plain ? *plain : QzXMLToInt64(value);
}

double TQzDeserializer::ValueToFloat(std::string_view value) {
  const auto plain = ReadPlainDouble(value);
  return plain ? *plain : QzXMLToDouble(value);
}
TDate TQzDeserializer::ValueToDate(std::string_view value) { return QzXMLToDate(value); }
TTime TQzDeserializer::ValueToTime(std::string_view value) { return QzXMLToTime(value); }
TDateTime TQzDeserializer::ValueToDateTime(std::string_view value) { return QzXMLToDateTime(value); }
bool TQzDeserializer::ValueToBool(std::string_view value) { return QzXMLToBool(value); }

Variant TQzDeserializer::ValueToVar(std::string_view value, std::string_view qualifiedTypeName) {
  const TTypeInfo* type = FindType(qualifiedTypeName);
  if (!type || !type->IsSimpleType() || type->MainTypeKind() == mtkOther) return ValueToStr(value);
  const TValue typed = TValue::Make(type);
  ValueToVariable(typed, value);
  return typed.AsVariant();
}

TValue TQzDeserializer::ValueToVal(std::string_view value, std::string_view qualifiedTypeName) {
  const TTypeInfo* type = TQzTypes::GetTypeInfo(qualifiedTypeName);
  if (!type->IsSimpleType() || (type->MainTypeKind() == mtkOther && type->Kind != tkVariant)) {
    throw Exception(
        Format("Failed to convert \"%s\" into a TValue!\r\nThe type %s is not supported.", value, qualifiedTypeName));
  }
  TValue result = TValue::Make(type);
  ValueToVariable(result, value);
  return result;
}

}  // namespace qz
