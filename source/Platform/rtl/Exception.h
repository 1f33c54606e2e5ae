#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "Platform/rtl/Format.h"

namespace qz {

/// How deep anything recurses on outside input before it raises.
inline constexpr int MaxNestingDepth = 512;

/// The name of a C++ class without its namespaces.
std::string ShortTypeName(const std::type_info& type);

/// The root of everything the suite raises.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}

  /// The name of the exception's real class, such as "EConvertError".
  std::string ClassName() const { return ShortTypeName(typeid(*this)); }
  const std::string& GetMessage() const { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }

 private:
  std::string FMessage;
};

/// Declares an exception class that adds nothing to its base but its name.
#define QZ_EXCEPTION(Name, Base) \
  class Name : public Base {     \
   public:                       \
    using Base::Base;            \
  }

QZ_EXCEPTION(EAbort, Exception);
QZ_EXCEPTION(EAssertionFailed, Exception);
QZ_EXCEPTION(EArgumentException, Exception);
QZ_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
QZ_EXCEPTION(EConvertError, Exception);
QZ_EXCEPTION(EInvalidCast, Exception);
QZ_EXCEPTION(EIntfCastError, Exception);
QZ_EXCEPTION(EInvalidOperation, Exception);
QZ_EXCEPTION(EListError, Exception);
QZ_EXCEPTION(ENotSupportedException, Exception);
QZ_EXCEPTION(ERangeError, Exception);

/// Raises EAssertionFailed; without a message it tells the condition and where it stands.
[[noreturn]] void FailAssertion(const char* condition, const char* function, std::string_view message = {});

/// QZ_ASSERT(condition) or QZ_ASSERT(condition, message), checked in every build. The message is evaluated only on
/// failure.
#define QZ_ASSERT(condition, ...) \
  ((condition) ? void() : ::qz::FailAssertion(#condition, __func__ __VA_OPT__(, ) __VA_ARGS__))

/// Raises EListError unless 0 <= index < count.
inline void CheckIndex(std::integral auto index, size_t count) {
  if (static_cast<size_t>(index) >= count) throw EListError(Format("List index out of bounds (%d)", index));
}

/// Runs an action when the scope ends, however it ends. The action must not throw.
template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  ScopeExit(Action action) : FAction(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { FAction(); }

 private:
  Action FAction;
};

}  // namespace qz
