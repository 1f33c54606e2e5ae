#include "Platform/rtl/Automation.h"

namespace qz {
namespace {

Variant InvokeByName(const Variant& object, std::string_view name, TInvokeKind kind,
                     std::span<const Variant> arguments) {
  const Ref<IDispatch> dispatch = VarToDispatch(object);
  if (!dispatch) throw EOleError("Variant does not reference an automation object");
  const auto member = dispatch->GetIDOfName(name);
  if (!member) throw EOleError(Format("Method '%s' not supported by automation object", name));
  return dispatch->Invoke(*member, kind, arguments);
}

}  // namespace

Ref<IDispatch> VarToDispatch(const Variant& value) {
  if (value.GetType() != varDispatch && value.GetType() != varUnknown) return nullptr;
  return value.GetInterface().Query<IDispatch>();
}

Variant OleCall(const Variant& object, std::string_view method, std::initializer_list<Variant> arguments) {
  return InvokeByName(object, method, INVOKE_FUNC, arguments);
}

Variant OleGet(const Variant& object, std::string_view property, std::initializer_list<Variant> indexes) {
  return InvokeByName(object, property, INVOKE_PROPERTYGET, indexes);
}

}  // namespace qz
