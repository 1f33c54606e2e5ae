#include <cmath>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"
#include "Platform/rtl/Variant.h"

namespace qz {
namespace {

TValue FromVariant(const Variant& value) {
  switch (value.GetType()) {
    case varEmpty:
    case varNull: return {};
    case varShortInt: return value.ToInteger<int8_t>();
    case varSmallint: return value.ToInteger<int16_t>();
    case varInteger: return value.ToInteger<int32_t>();
    case varInt64: return value.ToInteger<int64_t>();
    case varByte: return value.ToInteger<uint8_t>();
    case varWord: return value.ToInteger<uint16_t>();
    case varLongWord: return value.ToInteger<uint32_t>();
    case varUInt64: return value.ToInteger<uint64_t>();
    case varSingle: return static_cast<float>(value.ToDouble());
    case varBoolean: return value.ToBoolean();
    case varDate: return value.ToDateTime();
    case varDispatch:
    case varUnknown: return value.GetInterface();
    default: break;
  }
  if (value.IsText()) return value.GetText();
  return value.GetKind() == vkFloat ? TValue(value.ToDouble()) : TValue(value);
}

bool IsNumber(TQzMainTypeKind kind) { return kind == mtkInteger || kind == mtkFloat; }

void AssignInteger(const TValueRef& target, const TValueRef& source) {
  const long double number = source.AsFloat();  // Holds every 64-bit integer exactly.
  const bool isSigned = target.Type()->IsSigned;
  if (number != std::trunc(number) || number < (isSigned ? -0x1p63L : 0) || number >= (isSigned ? 0x1p63L : 0x1p64L)) {
    throw ERangeError(Format("%s is not a value of %s", source.ToString(), target.Type()->Name));
  }
  target.SetOrdinal(isSigned ? static_cast<int64_t>(number) : static_cast<int64_t>(static_cast<uint64_t>(number)));
}

// The value that a text stands for, in a form that Assign takes for the type.
TValue Parse(std::string_view text, const TTypeInfo& type) {
  if (type.MainTypeKind() == mtkFloat) return StrToExtended(text);
  if (type.MainTypeKind() == mtkBoolean) return Variant(text).ToBoolean();
  if (const auto ordinal = type.EnumValue(text)) return *ordinal;
  if (const auto number = TryStrToInt<uint64_t>(text)) return *number;
  return type.Kind == tkSet ? TValue(type.StringToSet(text)) : TValue(StrToInt64(text));
}

}  // namespace

TValue TValueRef::Unwrap() const {
  if (const auto* inner = TryGet<TValue>()) return inner->Unwrap();
  if (const auto* variant = TryGet<Variant>()) return FromVariant(*variant);
  if (FStorage && Type()->GetPlain) return Type()->GetPlain(FData);
  return TValue(*this);
}

void TValueRef::Assign(const TValueRef& source) const {
  if (IsEmpty()) FailCast();
  if (FStorage == source.FStorage && FStorage->Copy) return FStorage->Copy(FData, source.FData);
  if (auto* value = TryGet<TValue>()) return void(*value = TValue(source));
  if (auto* variant = TryGet<Variant>()) return void(*variant = source.AsVariant());
  const TValue plain = source.Unwrap();
  if (Type()->SetPlain) return Type()->SetPlain(FData, plain);
  plain.IsEmpty() ? Clear() : Convert(plain);
}

void TValueRef::MoveFrom(const TValueRef& source) const {
  if (!FStorage || FStorage != source.FStorage || !FStorage->Move) return Assign(source);
  if (FData != source.FData) FStorage->Move(FData, source.FData);
}

void TValueRef::Clear() const {
  if (!FStorage->Move) FailCast();
  FStorage->Move(FData, TValue::Make(FStorage).Data());
}

void TValueRef::Convert(const TValueRef& source) const {
  if (FStorage == source.FStorage && FStorage->Copy) return FStorage->Copy(FData, source.FData);
  if (IsObject()) return SetObject(source.AsObject());

  const TQzMainTypeKind to = MainTypeKind(), from = source.MainTypeKind();
  const bool isNamed = source.Kind() == tkEnumeration || source.Kind() == tkSet;
  if (to == mtkInteger && IsNumber(from) && (!isNamed || Kind() == tkInteger || Kind() == tkInt64)) {
    AssignInteger(*this, source);
  } else if ((to == mtkFloat || to == mtkDateTime) && (IsNumber(from) || from == mtkDateTime)) {
    SetFloat(source.AsFloat());
  } else if (to == mtkString && from == mtkString) {
    SetString(source.AsString());
  } else if (to == mtkBoolean && from == mtkBoolean) {
    SetOrdinal(source.AsOrdinal());
  } else if (to == mtkArray && from == mtkArray) {
    SetArrayLength(source.GetArrayLength());
    for (size_t i = 0; i < GetArrayLength(); ++i) GetArrayElement(i).Assign(source.GetArrayElement(i));
  } else if (const auto* array = source.TryGet<Variant>(); to == mtkArray && array && array->IsArray()) {
    SetArrayLength(array->GetCount());
    for (size_t i = 0; i < GetArrayLength(); ++i) GetArrayElement(i).Assign(TValue(array->GetItem(i)));
  } else {
    FailCast();
  }
}

bool TValueRef::ToType(const TTypeInfo* type, TValue& result) const {
  try {
    TValue source = Unwrap();
    const TQzMainTypeKind to = type->MainTypeKind(), from = source.MainTypeKind();
    if (from == mtkString && (IsNumber(to) || to == mtkBoolean)) {
      source = Parse(source.AsString(), *type);
    } else if (to == mtkString && from >= mtkInteger && from <= mtkDateTime) {
      source = source.ToString();
    }
    TValue converted = TValue::Make(type);
    converted.Assign(source);
    result = std::move(converted);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

Variant TValueRef::AsVariant() const {
  if (const auto* variant = TryGet<Variant>()) return *variant;
  const TValue value = Unwrap();
  if (value.IsEmpty()) return IsEmpty() ? Variant() : Variant::Null();
  if (value.IsObject()) return Variant::FromInterface(value.AsObject());
  switch (value.MainTypeKind()) {
    case mtkInteger:
      if (value.Type()->IsSigned) return Variant(value.AsOrdinal()).AsType(value.Type()->VarType());
      if (value.Kind() == tkSet && value.AsFloat() > INT32_MAX) return static_cast<uint64_t>(value.AsOrdinal());
      return Variant(static_cast<uint64_t>(value.AsOrdinal())).AsType(value.Type()->VarType());
    case mtkFloat: return Variant(value.AsFloat()).AsType(value.Type()->VarType());
    case mtkString: return value.AsString();
    case mtkBoolean: return value.AsOrdinal() != 0;
    case mtkDateTime: return TDateTime(static_cast<double>(value.AsFloat()));
    case mtkArray: {
      if (value.Type()->VarType() == varEmpty) FailCast();
      std::vector<Variant> items;
      for (size_t i = 0; i < value.GetArrayLength(); ++i) items.push_back(value.GetArrayElement(i).AsVariant());
      return Variant::ArrayOf(std::move(items), VarElementType(value.Type()->VarType()));
    }
    default: return value.Get<Variant>();
  }
}

std::string TValueRef::ToString() const {
  const TValue value = Unwrap();
  if (value.IsNull()) return {};
  const TTypeInfo& type = *value.Type();
  if (const Exception* error = value.AsException()) return error->GetMessage();
  if (value.IsObject()) return value.AsObject()->ClassName();
  if (type.Kind == tkClassRef) return value.Get<TClass>()->Name;
  if (type.Kind == tkSet) return type.SetToString(value.AsOrdinal());
  if (type.TypeKind == qtkDate) return FormatDateTime("yyyy-mm-dd", value.As<TDateTime>());
  if (type.TypeKind == qtkTime) return FormatDateTime("hh:nn:ss.zzz", value.As<TDateTime>());
  if (type.TypeKind == qtkExtended) return FloatToStr(value.As<Extended>());
  if (type.Kind == tkEnumeration && !type.EnumName(value.AsOrdinal()).empty()) {
    return std::string(type.EnumName(value.AsOrdinal()));
  }
  const bool isScalar = type.MainTypeKind() >= mtkInteger && type.MainTypeKind() <= mtkDateTime;
  return isScalar ? value.AsVariant().ToString() : "(" + type.Name + ")";
}

}  // namespace qz
