/*
 * Binds a call to one method or property of a module, prepares its arguments, runs it and settles
 * who frees the objects involved. Initialize comes first: it resolves the module's type, refuses
 * members that may not be invoked, and makes the header and one argument per parameter. The
 * arguments can then be found and filled before Invoke runs the member. Objects left to the
 * invoker go into FCreatedObjects, while those of the module, of an owner or of another holder
 * stay out, since a second owner would free them twice.
 */
#include "ipc/invoke/Invoker.h"

#include <algorithm>

#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"
#include "common/uQzTypes.h"

namespace qz {
namespace {

[[noreturn]] void FailArgumentType(std::string_view typeName) {
  throw Exception(Format("Arguments of type \"%s\" are not supported by Invokable Methods!", typeName));
}

std::unique_ptr<TObject> CreateArgumentObject(TClass type) {
  // TStream is abstract and cannot be created itself, so a parameter of exactly that class gets a
  // memory stream.
  if (type == TypeOf<TStream>()) return std::make_unique<TQzMemoryStream>();
  if (!type->CanCreate() || type->InheritsFrom(TypeOf<TComponent>())) FailArgumentType(type->Name);
  return type->CreateInstance();
}

}  // namespace

// Keeps a type that is already set. Without a module the type stays null, which Initialize
// reports.
void TQzInvoker::FindModuleType() {
  if (!FModuleType && FModule) FModuleType = TQzTypes::GetTypeInfo(FModule->ClassInfo());
}

bool TQzInvoker::CanInvoke(const TRttiMethod& method) {
  FindModuleType();
  return QzCanInvoke(FModuleType, method, GetInvokeType());
}

bool TQzInvoker::CanInvoke(const TRttiProperty& property) {
  FindModuleType();
  return property.Visibility == mvPublished;
}

bool TQzInvoker::HasMethod(const TTypeInfo* moduleType, std::string_view name, const TRttiMethod*& method,
                           const TRttiProperty*& property) {
  // Goes on past a namesake that may not be invoked, so among overloads the first permitted one
  // wins. If none passes, `found` still holds the last namesake, which lets Initialize tell a
  // forbidden member from one that does not exist.
  const auto find = [&](const auto& members, auto& found) {
    found = nullptr;
    return std::ranges::any_of(members, [&](auto* member) {
      if (!SameText(member->Name, name)) return false;
      found = member;
      return CanInvoke(*member);
    });
  };
  property = nullptr;
  if (find(moduleType->Methods, method)) return true;
  if (!find(moduleType->Properties, property)) return false;
  method = nullptr;  // A hidden method must not pass on the strength of a property with its name.
  return true;
}

void TQzInvoker::Initialize(std::string_view methodOrPropertyName, const TTypeInfo* moduleType,
                            const TRttiMethod* method, const TRttiProperty* property, bool isInvokable) {
  const std::string& name = FMethodOrPropertyName = methodOrPropertyName;
  if (!FModuleType) {
    FindModuleType();
    if (!FModuleType) throw Exception(Format("Failed to find the moduletype for \"%s.%s\"!", FModuleName, name));
    // With the module type not yet known, the caller's method, property and verdict are replaced
    // by a fresh lookup. Otherwise they are used as given.
    isInvokable = HasMethod(FModuleType, name, method, property);
  } else if (moduleType) {
    FModuleType = moduleType;
  }
  if (!method && !property) {
    throw Exception(Format("The specified module \"%s\" does not contain a method or property with the name \"%s\"!",
                           FModuleName, name));
  }
  if (!isInvokable) {
    throw Exception(Format("The method with the name \"%s\" of module \"%s\" cannot be invoked!", name, FModuleName));
  }

  FMethod = method;
  FProperty = method ? nullptr : property;
  if (FMethod) {
    FParameters = FMethod->Parameters;
    // Must precede the arguments, because PrepareArgument binds the header object to the parameter
    // of its class.
    CreateMethodHeader();
    FArgs.resize(FParameters.size());
    for (int i = 0; i < ArgumentCount(); ++i) PrepareArgument(i);
  }
  // By now the arguments are ready, so this default header is not bound to any of them.
  if (!FMethodHeader) FMethodHeader = DefSessionHeaderClass->CreateInstance();
}

// A header parameter takes precedence over the attributes of the method, and the first such
// parameter ends the search. Among attributes the last that qualifies wins, as each one replaces
// the header made before it.
void TQzInvoker::CreateMethodHeader() {
  for (const TRttiParameter& parameter : FParameters) {
    if (parameter.Type()->Kind != tkClass) continue;
    if (IsMethodHeaderParam(parameter) || QzGetHeaderAttribute(parameter)) {
      FMethodHeader = CreateArgumentObject(parameter.Type());
      return;
    }
  }
  for (const auto* attribute : FMethod->GetAttributes<QzInvokableMethodHeader>()) {
    if (attribute->Direction != shdIn && attribute->Direction != shdOut) continue;
    QZ_ASSERT(attribute->HeaderClass, "A Header of an Invokable Method must have a HeaderClass Assigned!");
    FMethodHeader = attribute->HeaderClass->CreateInstance();
  }
}

void TQzInvoker::PrepareArgument(int index) {
  const TRttiParameter& parameter = FParameters[index];
  if (parameter.IsOutput()) FOutputParams[index] = &parameter;

  const TTypeInfo* type = parameter.Type();
  constexpr Set<TTypeKind> unsupported = {tkUnknown, tkMethod, tkArray, tkInterface, tkClassRef, tkPointer};
  if (unsupported.Contains(type->Kind)) FailArgumentType(TValue(type->Kind).ToString());
  FArgs[index] = TValue::Make(parameter.Storage);
  if (type->Kind != tkClass) return;

  // Compares the exact class, so a descendant or an ancestor does not count. The argument merely
  // refers to the header, which FMethodHeader goes on owning.
  if (FMethodHeader && type->CppType && *type->CppType == typeid(*FMethodHeader)) {
    FArgs[index].SetObject(FMethodHeader.get());
  } else {
    SetArgumentObject(index, CreateArgumentObject(type));
  }
}

TValue& TQzInvoker::GetArgument(int index) {
  CheckIndex(index, FArgs.size());
  return FArgs[index];
}

void TQzInvoker::SetArgumentObject(int index, std::unique_ptr<TObject> object) {
  const TValue& argument = GetArgument(index);
  // Noted before the argument changes, as it is the only way back to the old object. The new one
  // is in place before the old one is deleted, and just an object found in FCreatedObjects is
  // deleted: a method header, for example, is left alone.
  TObject* const before = argument.AsObject();
  if (auto unowned = argument.AdoptObject(std::move(object))) FCreatedObjects.Add(std::move(unowned));
  if (FCreatedObjects.Extract(before)) delete before;
}

bool TQzInvoker::FindArgument(std::string_view name, int& index) const {
  for (index = 0; index < ArgumentCount(); ++index) {
    if (SameText(FParameters[index].Name, name)) return true;
  }
  // The overloads below tell a miss by this -1, not by the loop's last index.
  index = -1;
  return false;
}

bool TQzInvoker::FindArgument(std::string_view name, TValue& value) const {
  int index = -1;
  value = FindArgument(name, index) ? FArgs[index] : TValue();
  return index >= 0;
}

bool TQzInvoker::FindArgument(std::string_view name, TParamFlag flag, TValue& value) const {
  int index = -1;
  const bool found = FindArgument(name, index) && FParameters[index].Flags.Contains(flag);
  value = found ? FArgs[index] : TValue();
  return found;
}

const TRttiMember& TQzInvoker::BoundMember() const {
  QZ_ASSERT(FMethod || FProperty, "The invoker has not been initialized!");
  // The cast gives both branches a common type, which the conditional operator needs.
  return FMethod ? static_cast<const TRttiMember&>(*FMethod) : *FProperty;
}

TQzInvokableMethodAccess TQzInvoker::GetAccess() const { return QzGetAccess(BoundMember()); }

bool TQzInvoker::GetSessionRequired() const {
  const auto* attribute = BoundMember().FindAttribute<QzInvokableMethod>();
  return attribute && attribute->SessionRequired;
}

std::string TQzInvoker::GetTargetNameSpace() const {
  // Looked up by name, so the server's class need not have such a property; without it, or without
  // a server, the result is empty.
  const TRttiProperty* property = FAppServer ? FAppServer->ClassInfo()->GetProperty("TargetNameSpace") : nullptr;
  return property ? property->GetValue(FAppServer).AsString() : "";
}

void TQzInvoker::_Invoke(TValue& result) {
  // Called for its assertion alone, which stops a call before Initialize.
  BoundMember();
  result = FMethod ? FMethod->Invoke(FModule, FArgs) : FProperty->GetValue(FModule);
  // A method that itself returns a TValue would give one wrapped in another. Unwrapping it lets
  // Invoke see the real kind when it looks for objects to collect.
  if (auto* inner = result.TryGet<TValue>()) result = std::move(*inner);
}

TValue TQzInvoker::Invoke() {
  TValue result;
  // Also when the method or the writer raises, or their objects would leak.
  const auto collect = [&] {
    if ((result.IsObject() || result.Kind() == tkDynArray) && !ResultIsLent()) Collect(result);
    // A method may have put a new object into an output parameter, so those are examined after the
    // call, not before.
    for (const auto& [index, parameter] : FOutputParams) {
      if (FArgs[index].IsObject()) Collect(FArgs[index]);
    }
  };
  try {
    _Invoke(result);
  } catch (...) {
    collect();
    throw;
  }
  collect();
  return result;
}

// What a property or its accessor hands out still belongs to the module. With a published property
// "Items", the result of "GetItems" is therefore neither collected nor extracted.
bool TQzInvoker::ResultIsLent() const { return !FMethod || QzGetAccessedProperty(FModuleType, *FMethod); }

// Decides whether the invoker may become the owner of an object. A value that holds its object by
// other means than a plain pointer is refused, as is null, the module, the server and the header.
bool TQzInvoker::MayFree(const TValueRef& value) const {
  if (!value.IsObject() || value.Kind() != tkClass || value.Storage()->Holding != THolding::Pointer) return false;
  TObject* const object = value.AsObject();
  if (!object || object == FModule || object == FAppServer || object == FMethodHeader.get()) return false;
  const auto* component = dynamic_cast<TComponent*>(object);
  // An argument with its own hold on the object takes care of it, so freeing it here as well would
  // free it twice.
  const auto isHeldBy = [&](const TValue& argument) {
    return argument.IsObject() && argument.Storage()->Holding != THolding::Pointer && argument.AsObject() == object;
  };
  // What a data member of the module holds is the module's, whichever method hands it out.
  const auto isModules = [&](const TRttiProperty* property) {
    return property->Address && property->Type()->Kind == tkClass && property->Place(FModule).AsObject() == object;
  };
  if (FModuleType && std::ranges::any_of(FModuleType->Properties, isModules)) return false;
  // A component with an owner is freed by that owner.
  return !object->GetAutoDestroy() && !(component && component->GetOwner()) && std::ranges::none_of(FArgs, isHeldBy);
}

void TQzInvoker::Collect(const TValueRef& value) {
  if (value.Kind() == tkDynArray && value.Type()->ElementType()->Kind == tkClass) {
    for (size_t i = 0; i < value.GetArrayLength(); ++i) Collect(value.GetArrayElement(i));
  } else if (MayFree(value) && !FCreatedObjects.Contains(value.AsObject())) {
    FCreatedObjects.Add(value.AsObject());
  }
}

// Moves the result to the caller, or gives null and leaves `result` as it is when the object is
// lent or has another owner.
std::unique_ptr<TObject> TQzInvoker::ExtractResultObject(TValue& result) {
  if (ResultIsLent() || !MayFree(result)) return nullptr;
  TObject* const object = result.AsObject();
  for (TValue& argument : FArgs) {
    // An argument may refer to the same object. It is set to null so that it does not point to
    // something the caller has since freed.
    if (argument.IsObject() && argument.AsObject() == object) argument.SetObject(nullptr);
  }
  // Taken off the list before the unique_ptr is made, or both would free it.
  FCreatedObjects.Extract(object);
  result = {};
  return std::unique_ptr<TObject>(object);
}

}  // namespace qz
