#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <utility>

#include "Platform/rtl/Exception.h"

namespace qz {

/// The base of every interface and object. An interface derives from it virtually and states its `IID`.
///
/// By default references are not counted, and the object lives as long as its scope or its owner says. `Counted`
/// (Object.h) adds the count.
class IInterface {
 public:
  static constexpr std::string_view IID = "{00000000-0000-0000-C000-000000000046}";

  virtual ~IInterface() = default;

  virtual void AddRef() const noexcept {}
  virtual void Release() const noexcept {}
  /// Whether dropping the last Ref frees the object. Only a counted object on the heap may be told so.
  virtual bool GetAutoDestroy() const { return false; }
  virtual void SetAutoDestroy(bool) {}
};

/// A counted reference. Making one from a plain pointer is always safe, since the count lives in the object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* object) noexcept : FObject(object) {
    if (FObject) FObject->AddRef();
  }
  Ref(const Ref& other) noexcept : Ref(other.FObject) {}
  Ref(Ref&& other) noexcept : FObject(std::exchange(other.FObject, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& other) noexcept requires std::convertible_to<U*, T*> : Ref(other.get()) {}
  ~Ref() {
    if (FObject) FObject->Release();
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(FObject, other.FObject);
    return *this;
  }

  T* get() const noexcept { return FObject; }
  T* operator->() const noexcept { return FObject; }
  T& operator*() const noexcept { return *FObject; }
  explicit operator bool() const noexcept { return FObject != nullptr; }
  void reset() noexcept { *this = nullptr; }

  /// The same object through another of its interfaces or classes; null when it has none such.
  template <class U>
  Ref<U> Query() const {
    return dynamic_cast<U*>(FObject);
  }
  /// Like Query, but raises EIntfCastError. Null stays null.
  template <class U>
  Ref<U> As() const {
    Ref<U> result = Query<U>();
    if (FObject && !result) throw EIntfCastError("Interface not supported");
    return result;
  }

  template <class U>
  bool operator==(const Ref<U>& other) const noexcept {
    return FObject == other.get();
  }
  bool operator==(const T* other) const noexcept { return FObject == other; }

 private:
  T* FObject = nullptr;
};

/// Hands a counted object made with `new` to its references: the last one frees it.
template <class T>
Ref<T> AdoptRef(T* object) {
  Ref<T> result = object;
  object->SetAutoDestroy(true);
  return result;
}

template <class T, class... Arguments>
Ref<T> MakeRef(Arguments&&... arguments) {
  static_assert(T::IsCounted, "MakeRef needs a counted class, such as a descendant of TInterfacedObject");
  return AdoptRef(new T(std::forward<Arguments>(arguments)...));
}

}  // namespace qz
