#pragma once

#include <array>
#include <concepts>
#include <memory>
#include <string>
#include <type_traits>

#include "Platform/rtl/Object.h"

namespace qz {

/// The type information of T. It is built on first use and lives for ever, so compare it by address. A pointer,
/// `unique_ptr` or `Ref` has that of its class or interface.
template <class T>
const TTypeInfo* TypeOf();

/// How a variable holds its object.
enum class THolding : uint8_t { NoObject, InPlace, Pointer, Unique, Counted };

/// How one C++ type keeps a value. `TBox*` and `unique_ptr<TBox>` share their type information and differ here.
struct TStorage {
  const TTypeInfo* (*Type)();
  size_t Size;
  THolding Holding = THolding::NoObject;
  /// Small, copied bytewise, and all zero when new.
  bool IsPlain = false;
  /// Each of these is null where the C++ type cannot do it.
  std::shared_ptr<void> (*New)() = nullptr;
  void (*Copy)(void* to, const void* from) = nullptr;
  void (*Move)(void* to, void* from) = nullptr;
  TObject* (*GetObject)(void* data) = nullptr;
  /// False when the object is of the wrong class. A `unique_ptr` takes it over.
  bool (*SetObject)(void* data, TObject* object) = nullptr;
};

namespace detail {

inline constexpr size_t PlainSize = 16;

template <class T>
concept Referable = std::is_base_of_v<IInterface, T>;

template <class T>
struct Holder {
  using Target = T;
  static constexpr THolding Holding = Referable<T> ? THolding::InPlace : THolding::NoObject;
};
template <Referable T>
struct Holder<T*> {
  using Target = std::remove_const_t<T>;
  static constexpr THolding Holding = THolding::Pointer;
};
template <Referable T>
struct Holder<std::unique_ptr<T>> {
  using Target = T;
  static constexpr THolding Holding = THolding::Unique;
};
template <class T>
struct Holder<Ref<T>> {
  using Target = T;
  static constexpr THolding Holding = THolding::Counted;
};

template <class T>
concept StaticArray = std::same_as<T, std::array<typename T::value_type, std::tuple_size<T>::value>>;

template <class T>
concept DynamicArray = !Referable<T> && !requires {
  typename T::traits_type;
}
&&requires(T array) {
  typename T::value_type;
  array.resize(0);
  array[0];
};

// A container claims to be copyable whatever its elements are.
template <class T>
constexpr bool IsCopyable() {
  if constexpr (StaticArray<T> || DynamicArray<T>) {
    return IsCopyable<typename T::value_type>();
  } else {
    return std::is_copy_assignable_v<T>;
  }
}

template <class To, class From>
To* CastObject(From* object) {
  if constexpr (std::is_convertible_v<From*, To*>) {
    return object;
  } else {
    return dynamic_cast<To*>(object);
  }
}

template <class T>
constexpr TStorage MakeStorage() {
  using Target = typename Holder<T>::Target;
  constexpr THolding holding = Holder<T>::Holding;

  TStorage storage{&TypeOf<Target>, sizeof(T), holding};
  if constexpr (holding == THolding::InPlace) {
    storage.GetObject = [](void* data) { return CastObject<TObject>(static_cast<T*>(data)); };
  } else {
    storage.IsPlain = std::is_scalar_v<T> && sizeof(T) <= PlainSize;
    if constexpr (std::is_default_constructible_v<T>) {
      storage.New = [] {
        return std::shared_ptr<void>(
            new T(), +[](void* data) { delete static_cast<T*>(data); });
      };
    }
    if constexpr (IsCopyable<T>()) {
      storage.Copy = [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
    }
    if constexpr (std::is_move_assignable_v<T>) {
      storage.Move = [](void* to, void* from) { *static_cast<T*>(to) = std::move(*static_cast<T*>(from)); };
    }
    if constexpr (holding != THolding::NoObject) {
      storage.GetObject = [](void* data) {
        const T& holder = *static_cast<T*>(data);
        return holder ? CastObject<TObject>(const_cast<Target*>(&*holder)) : nullptr;
      };
      storage.SetObject = [](void* data, TObject* object) {
        Target* target = CastObject<Target>(object);
        if (object && !target) return false;
        *static_cast<T*>(data) = T(target);
        return true;
      };
    }
  }
  return storage;
}

}  // namespace detail

template <class T>
inline constexpr TStorage StorageOf = detail::MakeStorage<T>();

}  // namespace qz
