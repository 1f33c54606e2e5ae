#pragma once

#include <type_traits>
#include <utility>

#include "Platform/rtl/Rtti.h"

namespace qz {

/// The address of an object, or of any other value, whose type is given beside it.
struct TQzInstancePtr {
  TQzInstancePtr(std::nullptr_t) {}
  TQzInstancePtr(TObject* object) : Object(object) {}
  TQzInstancePtr(void* data) : Data(data) {}

  TObject* Object = nullptr;
  void* Data = nullptr;
};

/// The parameter through which anything is handed to a serializer: an object, a pointer to one, a record, an array, a
/// simple value, or what a TValue or TValueRef shows. A variable is not copied, so it must outlive the serializer.
class TQzBoundValue : public TValue {
 public:
  TQzBoundValue() = default;
  template <class T>
  TQzBoundValue(T&& value) requires(!std::is_base_of_v<TQzBoundValue, std::remove_cvref_t<T>>)
      : TValue(Capture(std::forward<T>(value))) {}
  TQzBoundValue(TQzInstancePtr instance, const TTypeInfo* type);

  /// An object's own class, and otherwise the declared type. Null when empty, and for a null plain TObject.
  const TTypeInfo* RealType() const;

 private:
  template <class T>
  static TValue Capture(T&& value) {
    using Plain = std::remove_cvref_t<T>;
    constexpr bool isVariable = std::is_lvalue_reference_v<T> && !std::is_convertible_v<Plain, const char*> &&
                                !std::is_same_v<Plain, std::string_view> && !std::is_base_of_v<Exception, Plain>;
    if constexpr (std::is_same_v<Plain, TValueRef> || (std::is_same_v<Plain, TValue> && isVariable)) {
      return Borrow(value);
    } else if constexpr (isVariable || detail::Referable<Plain>) {
      return Borrow(Of(value));
    } else {
      return TValue(std::forward<T>(value));
    }
  }
};

/// The same for a deserializer, which fills the value in place.
class TQzTargetValue : public TQzBoundValue {
 public:
  TQzTargetValue() = default;
  template <class T>
  TQzTargetValue(T&& value) requires(!std::is_base_of_v<TQzTargetValue, std::remove_cvref_t<T>>)
      : TQzBoundValue(std::forward<T>(value)) {
    using Plain = std::remove_cvref_t<T>;
    static_assert(!std::is_const_v<std::remove_reference_t<T>> || std::is_base_of_v<TValueRef, Plain> ||
                      detail::Holder<Plain>::Holding > THolding::InPlace,
                  "A constant cannot be filled");
  }
  TQzTargetValue(TQzInstancePtr instance, const TTypeInfo* type) : TQzBoundValue(instance, type) {}
};

}  // namespace qz
