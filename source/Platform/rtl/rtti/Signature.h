/*
 * Turns C++ member function types into parameter descriptions and one uniform way to call.
 * DeduceSignature maps a method or event member to a Signature, whose Names joins each parameter
 * type to its written name. Call takes untyped pointers: each one must address a variable of the
 * ArgumentType for the parameter at its index, as PassArgument casts it back without a check. Self
 * recovers the instance, and BoxResult wraps what the method returns.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "Platform/rtl/rtti/TypeInfo.h"

// How C++ signatures map to parameters, arguments and results.

namespace qz {

/// Marks a reference parameter that the method only writes: `{"A", Out("Note")}`.
struct Out {
  explicit Out(const char* name) : Name(name) {}
  const char* Name;
};

namespace detail {

template <class T>
struct Argument {
  using Type = T;
};
// The variable owns its characters, so the view that the method gets stays valid for the whole
// call.
template <>
struct Argument<std::string_view> {
  using Type = std::string;
};
template <Referable T>
struct Argument<T> {
  using Type = T*;
};

/// The variable that carries a parameter or result declared as P.
template <class P>
using ArgumentType = typename Argument<std::remove_cvref_t<P>>::Type;

template <class P>
concept OutputParameter =
    std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> && !Referable<std::remove_cvref_t<P>>;

template <class P>
decltype(auto) PassArgument(void* data) {
  auto& variable = *static_cast<ArgumentType<P>*>(data);
  if constexpr (Referable<std::remove_cvref_t<P>>) {
    if (!variable) throw EInvocationError("An object that is passed by reference cannot be null");
    return *variable;
  } else if constexpr (std::is_lvalue_reference_v<P> || (!std::is_reference_v<P> && IsCopyable<ArgumentType<P>>())) {
    return (variable);
  } else {
    // A `unique_ptr` taken by value lands here and leaves the caller's variable empty; a copyable
    // value is passed as an lvalue above and survives.
    return std::move(variable);
  }
}

template <class R>
TValue BoxResult(R&& result) {
  using Value = std::remove_cvref_t<R>;
  if constexpr (Referable<Value>) {
    return const_cast<Value*>(&result);
  } else if constexpr (std::is_lvalue_reference_v<R> && !IsCopyable<Value>()) {
    // A returned reference to something uncopyable, such as `const std::unique_ptr<TBox>&`, is
    // only borrowed, so the TValue must not outlive it.
    return TValue::Borrow(TValueRef::Of(result));
  } else {
    return TValue(std::forward<R>(result));
  }
}

template <class T>
T& Self(void* instance) {
  // An object arrives as a TObject*. Where no static downcast exists, as from a virtual base or to
  // an interface, the branch below uses dynamic_cast, which throws on a mismatch.
  if constexpr (std::is_base_of_v<TObject, T> && requires(TObject * object) { static_cast<T*>(object); }) {
    return *static_cast<T*>(static_cast<TObject*>(instance));
  } else if constexpr (Referable<T>) {
    return dynamic_cast<T&>(*static_cast<TObject*>(instance));
  } else {
    return *static_cast<T*>(instance);
  }
}

template <class P>
struct ParameterName {
  ParameterName(const char* name) : Name(name) {}
  ParameterName(Out out) requires OutputParameter<P> : Name(out.Name), IsOut(true) {}

  TRttiParameter Describe() const {
    TRttiParameter parameter{{Name, {}}, &StorageOf<ArgumentType<P>>, {}};
    // `int&` gives pfVar, or pfOut when its name was wrapped in Out; `const TBox&` and
    // `string_view` give pfConst; `TBox&` gives no flag.
    if (OutputParameter<P>) parameter.Flags = {IsOut ? pfOut : pfVar};
    if (std::is_const_v<std::remove_reference_t<P>> || std::is_same_v<P, std::string_view>) parameter.Flags = {pfConst};
    return parameter;
  }

  const char* Name;
  bool IsOut = false;
};

template <class R, class... P>
struct Signature {
  static constexpr size_t Arity = sizeof...(P);

  /// Takes exactly one name for each parameter.
  struct Names {
    Names(ParameterName<P>... names) : Parameters{names.Describe()...} {}
    std::vector<TRttiParameter> Parameters;
  };

  static Names Unnamed() { return {ParameterName<P>("")...}; }

  static const TStorage* ResultStorage() {
    if constexpr (std::is_void_v<R>) {
      return nullptr;
    } else {
      return &StorageOf<ArgumentType<R>>;
    }
  }

  template <class T, auto Method>
  static TValue Call(void* instance, void* const* arguments) {
    return CallWith<T, Method>(instance, arguments, std::index_sequence_for<P...>());
  }

  template <class T, auto Method, size_t... I>
  static TValue CallWith(void* instance, [[maybe_unused]] void* const* arguments, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      (Self<T>(instance).*Method)(PassArgument<P>(arguments[I])...);
      return {};
    } else {
      return BoxResult((Self<T>(instance).*Method)(PassArgument<P>(arguments[I])...));
    }
  }
};

template <class R, class C, class... P>
Signature<R, P...> DeduceSignature(R (C::*)(P...));
template <class R, class C, class... P>
Signature<R, P...> DeduceSignature(R (C::*)(P...) const);
template <class R, class... P>
Signature<R, P...> DeduceEvent(const Event<R(P...)>&);
// A method matches `E C::*` as well, but the return type cannot be formed for it, so only Event
// members choose this overload.
template <class E, class C>
auto DeduceSignature(E C::*member) -> decltype(DeduceEvent(std::declval<C>().*member));

/// The signature of a method or event member.
template <auto Member>
using SignatureOf = decltype(DeduceSignature(Member));

template <class R, class C, class P>
P SetterParameter(R (C::*)(P));

}  // namespace detail
}  // namespace qz
