#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Ref.h"
#include "Platform/rtl/Variant.h"

// Late binding: objects whose members are found by name at run time, such as those of another application.

namespace qz {

QZ_EXCEPTION(EOleError, Exception);

using TDispID = int;

enum class TInvokeKind { INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT };
using enum TInvokeKind;

struct TFunctionDescription {
  std::string Name;
  TInvokeKind Kind = INVOKE_FUNC;
  int ParameterCount = 0;
};

/// A late-bound object, or a sink for the events of one. A sink needs only Invoke.
class IDispatch : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{00020400-0000-0000-C000-000000000046}";

  /// What the object tells about its members, which may be nothing.
  virtual std::vector<TFunctionDescription> GetFunctions() { return {}; }
  /// Nothing for a name that the object does not know.
  virtual std::optional<TDispID> GetIDOfName(std::string_view) { return std::nullopt; }
  /// The arguments stand in their declared order. A call that fails raises.
  virtual Variant Invoke(TDispID member, TInvokeKind kind, std::span<const Variant> arguments) = 0;
};

/// What a late-bound object that fires events also implements.
class IConnectionPointContainer : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{B196B284-BAB4-101A-B69C-00AA00341D07}";

  /// Has the events of the interface `eventsIID` sent to the sink, on any thread. Returns the cookie for Unadvise.
  virtual int Advise(std::string_view eventsIID, Ref<IDispatch> sink) = 0;
  virtual void Unadvise(std::string_view eventsIID, int cookie) = 0;
};

/// The late-bound object in a Variant; null when it holds anything else.
Ref<IDispatch> VarToDispatch(const Variant& value);
inline Variant DispatchToVar(Ref<IDispatch> object) { return Variant::FromInterface(object, varDispatch); }

/// These reach a member of the object in a Variant by its name, and raise EOleError when there is no object or no such
/// member: `OleCall(OleGet(explorer, "CommandBars"), "FindControl", {1, 5488})`.
Variant OleCall(const Variant& object, std::string_view method, std::initializer_list<Variant> arguments = {});
Variant OleGet(const Variant& object, std::string_view property, std::initializer_list<Variant> indexes = {});

}  // namespace qz
