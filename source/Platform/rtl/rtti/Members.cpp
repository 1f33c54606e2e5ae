#include "Platform/rtl/Text.h"
#include "Platform/rtl/rtti/TypeInfo.h"

namespace qz {
namespace {

void* Require(TInstance instance, const TRttiMember& member) {
  if (!instance.Address) throw EInvocationError(Format("%s.%s needs an instance", member.Parent->Name, member.Name));
  return instance.Address;
}

}  // namespace

size_t TRttiProperty::Offset() const {
  if (!Address || Parent->Kind != tkRecord) return 0;
  const TValue record = TValue::Make(Parent);
  return static_cast<char*>(Address(record.Data())) - static_cast<char*>(record.Data());
}

TValue TRttiProperty::Peek(TInstance instance) const {
  if (!IsReadable) throw EPropertyError(Format("Property %s is write-only", Name));
  void* const self = Require(instance, *this);
  return Address ? TValue::Borrow(Place(instance)) : Getter(self);
}

TValue TRttiProperty::GetValue(TInstance instance) const {
  TValue value = Peek(instance);
  return Address ? TValue(static_cast<const TValueRef&>(value)) : value;
}

void TRttiProperty::SetValue(TInstance instance, TValue value) const {
  if (!IsWritable) throw EPropertyError(Format("Property %s is read-only", Name));
  void* const self = Require(instance, *this);
  // A borrowed variable is somebody else's, so it must not be moved from.
  if (value.IsBorrowed()) value = TValue(static_cast<const TValueRef&>(value));
  Address ? Place(instance).MoveFrom(value) : Setter(self, value);
}

std::string TRttiProperty::ToString() const {
  return Format("%s%s: %s", IsField ? "" : "property ", Name, Type()->Name);
}

std::string TRttiParameter::ToString() const {
  const char* mode = Flags.Contains(pfOut)     ? "out "
                     : Flags.Contains(pfVar)   ? "var "
                     : Flags.Contains(pfConst) ? "const "
                                               : "";
  return Format("%s%s: %s", mode, Name, Type()->Name);
}

TValue TRttiMethod::Invoke(TInstance instance, std::span<TValue> arguments) const {
  if (arguments.size() != Parameters.size()) throw EInvocationError("Parameter count mismatch");
  std::vector<void*> addresses(arguments.size());
  std::vector<TValue> converted;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].Storage() == Parameters[i].Storage) {
      addresses[i] = arguments[i].Data();
      continue;
    }
    converted.resize(arguments.size());
    converted[i] = TValue::Make(Parameters[i].Storage);
    converted[i].Storage()->Copy ? converted[i].Assign(arguments[i]) : converted[i].MoveFrom(arguments[i]);
    addresses[i] = converted[i].Data();
  }

  TValue result = Call(Require(instance, *this), addresses.data());

  for (size_t i = 0; i < converted.size(); ++i) {
    if (converted[i].IsEmpty() || !Parameters[i].IsOutput()) continue;
    // The argument may be what keeps an unchanged object alive.
    if (arguments[i].IsObject() && converted[i].IsObject() && arguments[i].AsObject() == converted[i].AsObject())
      continue;
    arguments[i] = std::move(converted[i]);
  }
  return result;
}

std::string TRttiMethod::ToString() const {
  std::vector<std::string> parameters;
  for (const TRttiParameter& parameter : Parameters) parameters.push_back(parameter.ToString());
  std::string text = (ResultStorage ? "function " : "procedure ") + Name;
  if (!parameters.empty()) text += "(" + Join(parameters, "; ") + ")";
  return ResultStorage ? text + ": " + ReturnType()->Name : text;
}

}  // namespace qz
