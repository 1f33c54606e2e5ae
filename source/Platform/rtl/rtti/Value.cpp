/*
 * Reads and writes variables that are known only by an address and a TStorage, and manages the
 * storage of a TValue. The TValueRef methods choose by kind and byte size, and most raise
 * EInvalidCast through FailCast where the kind does not fit. A TValue is a TValueRef whose FData
 * points at its own FPlain, at a heap variable kept by FOwned, or at a borrowed variable that
 * belongs to someone else. Allocate and Take keep FStorage, FData and FOwned in step.
 */
#include "Platform/rtl/rtti/Value.h"

#include <cstring>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"
#include "Platform/rtl/Variant.h"

namespace qz {
namespace {

// Enumerations, dates and other distinct types are read as the plain value inside them.
template <class T>
T Load(const void* data) {
  T value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

template <class T>
void Store(void* data, auto value) {
  const T narrowed = static_cast<T>(value);
  std::memcpy(data, &narrowed, sizeof narrowed);
}

bool IsOrdinal(const TTypeInfo* type) {
  if (!type) return false;
  const TTypeKind kind = type->Kind;
  return kind == tkInteger || kind == tkInt64 || kind == tkEnumeration || kind == tkSet || kind == tkChar ||
         kind == tkWChar;
}

bool HasOrdinal(const TTypeInfo& type, size_t size, int64_t value) {
  if (type.Kind == tkEnumeration) return !type.EnumName(value).empty();
  if (type.Kind == tkSet) return (value & ~type.FullMask()) == 0;
  // Eight bytes hold any int64_t, and returning here keeps the shift below under 64 bits. One byte
  // gives a span of 256: -128..127 signed, 0..255 unsigned.
  if (size == sizeof value) return true;
  const int64_t span = int64_t{1} << 8 * size;
  return type.IsSigned ? value >= -span / 2 && value < span / 2 : value >= 0 && value < span;
}

}  // namespace

void TValueRef::FailCast() { throw EInvalidCast("Invalid class typecast"); }

TTypeKind TValueRef::Kind() const { return FStorage ? Type()->Kind : tkUnknown; }
TQzTypeKind TValueRef::TypeKind() const { return FStorage ? Type()->TypeKind : qtkUnknown; }

bool TValueRef::IsNull() const {
  switch (Kind()) {
    case tkUnknown: return true;
    case tkClass:
    case tkInterface: return !AsObject();
    case tkClassRef:
    case tkPointer: return !Load<void*>(FData);
    case tkVariant: return Get<Variant>().IsEmpty() || Get<Variant>().IsNull();
    case tkRecord:
      if (const auto* inner = TryGet<TValue>()) return inner->IsNull();
      return Type()->GetPlain && Type()->GetPlain(FData).IsEmpty();
    default: return false;
  }
}

int64_t TValueRef::AsOrdinal() const {
  const TTypeInfo* type = Type();
  if (!IsOrdinal(type)) FailCast();
  switch (FStorage->Size) {
    case 1: return type->IsSigned ? Load<int8_t>(FData) : Load<uint8_t>(FData);
    case 2: return type->IsSigned ? Load<int16_t>(FData) : Load<uint16_t>(FData);
    // The cast to int64_t matters: otherwise both branches would become uint32_t and a signed -1
    // would read as 4294967295.
    case 4: return type->IsSigned ? int64_t{Load<int32_t>(FData)} : Load<uint32_t>(FData);
    default: return Load<int64_t>(FData);
  }
}

void TValueRef::SetOrdinal(int64_t value) const {
  const TTypeInfo* type = Type();
  if (!IsOrdinal(type)) FailCast();
  if (!HasOrdinal(*type, FStorage->Size, value))
    throw ERangeError(Format("%d is not a value of %s", value, type->Name));
  // Unsigned stores serve signed types too, since the bits are the same: -1 in one byte is stored
  // as 255 and AsOrdinal reads it back as -1.
  switch (FStorage->Size) {
    case 1: return Store<uint8_t>(FData, value);
    case 2: return Store<uint16_t>(FData, value);
    case 4: return Store<uint32_t>(FData, value);
    default: return Store<int64_t>(FData, value);
  }
}

long double TValueRef::AsFloat() const {
  if (Kind() != tkFloat) {
    const int64_t ordinal = AsOrdinal();
    // AsOrdinal gives a large unsigned 64-bit value as a negative number; the cast to uint64_t
    // restores it, so that all bits set reads as 18446744073709551615 and not -1.
    return Type()->IsSigned ? static_cast<long double>(ordinal) : static_cast<uint64_t>(ordinal);
  }
  if (TypeKind() == qtkExtended) return Load<long double>(FData);
  return TypeKind() == qtkSingle ? Load<float>(FData) : Load<double>(FData);
}

void TValueRef::SetFloat(long double value) const {
  if (Kind() != tkFloat) FailCast();
  if (TypeKind() == qtkExtended) return Store<long double>(FData, value);
  TypeKind() == qtkSingle ? Store<float>(FData, value) : Store<double>(FData, value);
}

std::string* TValueRef::TryGetString() const {
  const TTypeKind kind = Kind();
  return kind == tkUString || kind == tkLString ? static_cast<std::string*>(FData) : nullptr;
}

std::string TValueRef::AsString() const {
  if (const std::string* text = TryGetString()) return *text;
  if (Kind() == tkWString) return ToUtf8(*static_cast<std::u16string*>(FData));
  if (Kind() == tkChar) return {Load<char>(FData)};
  if (Kind() == tkWChar) return ToUtf8(std::u16string{Load<char16_t>(FData)});
  FailCast();
}

void TValueRef::SetString(std::string_view value) const {
  switch (Kind()) {
    case tkUString:
    case tkLString: *static_cast<std::string*>(FData) = value; break;
    case tkWString: *static_cast<std::u16string*>(FData) = ToUtf16(value); break;
    case tkChar: Store<char>(FData, value.empty() ? '\0' : value[0]); break;
    // The first UTF-8 character takes at most four bytes, so no more are converted. An empty text
    // stores the terminating zero.
    case tkWChar: Store<char16_t>(FData, ToUtf16(value.substr(0, 4)).c_str()[0]); break;
    default: FailCast();
  }
}

TObject* TValueRef::AsObject() const {
  if (IsEmpty()) return nullptr;
  if (!IsObject()) FailCast();
  return FStorage->GetObject(FData);
}

void TValueRef::SetObject(TObject* object) const {
  // Needed for a `unique_ptr`: assigning the object it already holds would delete that object.
  if (IsObject() && AsObject() == object) return;
  // A bare pointer cannot hand over ownership, so a `unique_ptr` takes only null here; AdoptObject
  // fills it.
  if (!IsObject() || !FStorage->SetObject || (object && FStorage->Holding == THolding::Unique)) FailCast();
  if (!FStorage->SetObject(FData, object)) FailCast();
}

std::unique_ptr<TObject> TValueRef::AdoptObject(std::unique_ptr<TObject> object) const {
  if (!FStorage || !FStorage->SetObject || !FStorage->SetObject(FData, object.get())) FailCast();
  if (!object) return nullptr;
  const auto* component = dynamic_cast<TComponent*>(object.get());
  const bool hasOwner = component && component->GetOwner();
  if (FStorage->Holding == THolding::Counted && !hasOwner) object->SetAutoDestroy(true);
  // When the `unique_ptr` variable, the owner or the reference count is to free the object, the
  // caller's hold ends and null is returned. A plain pointer to an ownerless object gives it back,
  // and the caller must keep it alive.
  if (FStorage->Holding == THolding::Unique || hasOwner || object->GetAutoDestroy()) object.release();
  return object;
}

const Exception* TValueRef::AsException() const {
  const auto* error = TryGet<const Exception*>();
  return error ? *error : nullptr;
}

size_t TValueRef::GetArrayLength() const {
  if (!FStorage || !Type()->ArrayLength) FailCast();
  return Type()->ArrayLength(FData);
}

void TValueRef::SetArrayLength(size_t length) const {
  if (length == GetArrayLength()) return;
  if (!Type()->ResizeArray) throw ERangeError(Format("The length of %s cannot be %d", Type()->Name, length));
  Type()->ResizeArray(FData, length);
}

TValueRef TValueRef::GetArrayElement(size_t index) const {
  if (index >= GetArrayLength()) throw ERangeError(Format("Array index out of bounds (%d)", index));
  const TTypeInfo* type = Type();
  return {type->ElementStorage, type->ArrayElement(FData, index)};
}

TValueRef TValueRef::ResizeToElement(size_t index) const {
  const TTypeInfo* type = Type();
  if (type && type->ResizeToElement) return {type->ElementStorage, type->ResizeToElement(FData, index)};
  SetArrayLength(index + 1);  // Which raises for an array that keeps its length.
  return GetArrayElement(index);
}

// Keeps only the address, so the exception must outlive the value.
TValue::TValue(const Exception& error) : TValue(&error) {}

TValue::TValue(const TValueRef& source) {
  const TStorage* storage = source.Storage();
  if (!storage) return;
  // A full copy is made where the type allows it. An object that cannot be copied, in place or in
  // a `unique_ptr`, is kept by pointer or Ref, and anything else is borrowed and must outlive the
  // value.
  if (storage->Copy && storage->New) {
    Allocate(storage);
    storage->Copy(FData, source.Data());
  } else if (source.IsObject()) {
    Allocate(source.Type()->Storage);
    SetObject(source.AsObject());
  } else {
    *this = Borrow(source);
  }
}

TValue TValue::Make(const TStorage* storage) {
  TValue value;
  if (storage) value.Allocate(storage->Holding == THolding::InPlace ? storage->Type()->Storage : storage);
  return value;
}

TValue TValue::Make(const TTypeInfo* type) { return Make(type ? type->Storage : nullptr); }

TValue TValue::Borrow(const TValueRef& variable) {
  TValue value;
  static_cast<TValueRef&>(value) = variable;
  return value;
}

TValue& TValue::operator=(const TValue& other) {
  // An owned copyable variable is duplicated, so the two values do not affect each other. An owned
  // one without Copy is shared through FOwned, and a borrowed one stays borrowed.
  if (other.FOwned && other.FStorage->Copy) return *this = TValue(static_cast<const TValueRef&>(other));
  Take(other, other.FOwned);
  return *this;
}

TValue& TValue::operator=(TValue&& other) noexcept {
  if (this == &other) return *this;
  const auto before = std::move(FOwned);  // `other` may live inside it.
  Take(other, std::move(other.FOwned));
  static_cast<TValueRef&>(other) = {};
  return *this;
}

void TValue::Take(const TValue& other, std::shared_ptr<void> owned) noexcept {
  std::memmove(FPlain, other.FPlain, sizeof FPlain);
  FStorage = other.FStorage;
  // A plain value lives inside the TValue itself, so the address must move to this one's FPlain;
  // copied as it is, it would point into `other`.
  FData = other.FData == other.FPlain ? FPlain : other.FData;
  // Last, because dropping the old variable may destroy `other`.
  FOwned = std::move(owned);
}

// Callers pass a fresh TValue: the plain case neither clears FPlain nor drops an earlier FOwned.
void TValue::Allocate(const TStorage* storage) {
  if (!storage->New) throw EInvalidOperation(Format("A value of %s cannot be created", storage->Type()->QualifiedName));
  if (!storage->IsPlain) FOwned = storage->New();
  FStorage = storage;
  FData = storage->IsPlain ? FPlain : FOwned.get();
}

}  // namespace qz
