#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/rtti/Kinds.h"
#include "Platform/rtl/rtti/Storage.h"

namespace qz {

class TValue;
class Variant;

/// A view of a variable of any described type, through which it is read and written in place. As with std::span, a
/// const view can still write. An operation that does not suit the type raises EInvalidCast.
class TValueRef {
 public:
  TValueRef() = default;
  TValueRef(const TStorage* storage, void* data) : FStorage(storage), FData(data) {}
  template <class T>
  static TValueRef Of(T& variable) {
    return {&StorageOf<std::remove_const_t<T>>, const_cast<std::remove_const_t<T>*>(&variable)};
  }

  bool IsEmpty() const { return !FStorage; }
  /// Empty, a null object or class reference, an unassigned or Null Variant, or a nullable record without a value.
  bool IsNull() const;
  /// The declared type, or null when empty. An object's real class is `AsObject()->ClassInfo()`.
  const TTypeInfo* Type() const { return FStorage ? FStorage->Type() : nullptr; }
  TTypeKind Kind() const;
  TQzTypeKind TypeKind() const;
  TQzMainTypeKind MainTypeKind() const { return ToMainTypeKind(TypeKind()); }
  const TStorage* Storage() const { return FStorage; }
  void* Data() const { return FData; }

  /// The variable itself, when it is exactly a T.
  template <class T>
  T* TryGet() const {
    return FStorage == &StorageOf<T> ? static_cast<T*>(FData) : nullptr;
  }
  template <class T>
  T& Get() const {
    if (!TryGet<T>()) FailCast();
    return *static_cast<T*>(FData);
  }
  /// A copy converted as by Assign.
  template <class T>
  T As() const {
    T result{};
    Of(result).Assign(*this);
    return result;
  }
  /// Converts as by Assign, and also from text to a number, Boolean, enumeration or set, and from those to text.
  bool ToType(const TTypeInfo* type, TValue& result) const;
  /// What a TValue, Variant or nullable record holds, empty for nothing; any other value itself. A Variant array
  /// stays as it is.
  TValue Unwrap() const;

  /// Copies a value of the same type, or converts: between numbers (ERangeError when it does not fit), between texts,
  /// from an integer to an enumeration or set, between related classes and interfaces, between arrays, and into and
  /// out of a TValue, Variant or nullable record. An empty value gives the zero value.
  void Assign(const TValueRef& source) const;
  /// Like Assign, but may empty the source, and so also serves `unique_ptr`.
  void MoveFrom(const TValueRef& source) const;

  /// Integers, characters, Booleans, enumerations and a set's mask. A UInt64 travels as its bit pattern.
  int64_t AsOrdinal() const;
  /// Raises ERangeError for what the type does not have: a gap in an enumeration, an unknown member of a set.
  void SetOrdinal(int64_t value) const;
  /// Floats, and dates as days. Integers can be read too.
  long double AsFloat() const;
  void SetFloat(long double value) const;
  /// Strings and characters. A character takes the first of the text, or NUL.
  std::string AsString() const;
  void SetString(std::string_view value) const;
  /// The string itself where the variable keeps one of bytes (all but wide strings); else null.
  std::string* TryGetString() const;
  /// A simple value as a Variant; enumerations and sets give their ordinal.
  Variant AsVariant() const;
  /// The text of any value: numbers with ".", "true", an enumerator's name, "[a,b]", ISO dates, a class's name.
  std::string ToString() const;

  /// True for a class or interface, null or not.
  bool IsObject() const { return FStorage && FStorage->GetObject; }
  /// Null also for an empty value.
  TObject* AsObject() const;
  /// Stores an object without taking it over, which a `unique_ptr` refuses for anything but null.
  void SetObject(TObject* object) const;
  /// Stores a new object. A `unique_ptr`, or a `Ref` to a counted class, takes it over; otherwise it is given back
  /// for the caller to keep alive. A component that has an owner is left to it, unless a `unique_ptr` takes it.
  [[nodiscard]] std::unique_ptr<TObject> AdoptObject(std::unique_ptr<TObject> object) const;
  /// The exception that the value refers to, or null.
  const Exception* AsException() const;

  size_t GetArrayLength() const;
  /// Raises ERangeError for another length than a static array's own.
  void SetArrayLength(size_t length) const;
  /// Raises ERangeError outside the array. The view is good until the array is resized.
  TValueRef GetArrayElement(size_t index) const;
  /// SetArrayLength(index + 1) and then GetArrayElement(index) in one step, for an array that is filled element by
  /// element: one that grows by one only appends.
  TValueRef ResizeToElement(size_t index) const;

 protected:
  [[noreturn]] static void FailCast();
  /// Assign for a source that has been unwrapped.
  void Convert(const TValueRef& source) const;
  void Clear() const;

  const TStorage* FStorage = nullptr;
  void* FData = nullptr;
};

/// A value of any described type, with its type. It owns the value as a variable of that type would: a plain pointer
/// does not own its object, a `Ref` or `unique_ptr` does. Copies share a value that cannot be copied.
class TValue : public TValueRef {
 public:
  TValue() = default;
  TValue(std::nullptr_t) {}
  TValue(const char* text) : TValue(std::string(text)) {}
  TValue(std::string_view text) : TValue(std::string(text)) {}
  /// Refers to the exception, which must outlive the value.
  TValue(const Exception& error);
  template <class T>
  TValue(T value) requires(!std::is_base_of_v<TValueRef, T> && !std::is_base_of_v<Exception, T> &&
                           !detail::Referable<T>) {
    Allocate(&StorageOf<T>);
    *static_cast<T*>(FData) = std::move(value);
  }
  /// Copies what a view shows. An object held in place or by `unique_ptr` gives a plain pointer to it; anything else
  /// that cannot be copied is borrowed.
  explicit TValue(const TValueRef& source);

  /// The zero value: of a class a null pointer, of an interface a null Ref.
  static TValue Make(const TStorage* storage);
  static TValue Make(const TTypeInfo* type);
  /// A value that only refers to a variable, which must outlive it and its copies.
  static TValue Borrow(const TValueRef& variable);
  bool IsBorrowed() const { return FStorage && !FOwned && FData != FPlain; }

  TValue(const TValue& other) : TValueRef() { *this = other; }
  TValue(TValue&& other) noexcept { *this = std::move(other); }
  TValue& operator=(const TValue& other);
  TValue& operator=(TValue&& other) noexcept;

 private:
  void Allocate(const TStorage* storage);
  void Take(const TValue& other, std::shared_ptr<void> owned) noexcept;

  alignas(long double) unsigned char FPlain[detail::PlainSize] = {};
  std::shared_ptr<void> FOwned;
};

}  // namespace qz
