/*
 * Gives a member its name and passes reads and writes on to the node of its value. Getters go
 * through Readable, which accepts only a simple value; setters go through Writable, which first
 * creates a missing one.
 */
#include "xml/json/Member.h"

#include "Platform/rtl/Text.h"
#include "xml/json/Escape.h"
#include "xml/json/Handler.h"
#include "xml/json/SimpleType.h"
#include "xml/json/Variants.h"

namespace qz {

void TQzJSONMember::SetName(std::string_view name) {
  FName.SetText(name);
  // A name of its own lies on the heap and is freed only by the destructor, unlike a load's shared
  // name. An empty name owns nothing.
  if (FName.OwnsMemory()) PinArena();
}

bool TQzJSONMember::HasName(std::string_view name, bool caseInsensitive) const {
  return caseInsensitive ? SameText(FName.GetText(), name) : FName.GetText() == name;
}

TQzJSONBase& TQzJSONMember::Readable(std::string_view method) const {
  TQzJSONBase* const value = Value();
  // The cast also gives null for a missing value, so that raises just as an object or array does.
  if (!dynamic_cast<TQzJSONSimpleType*>(value)) RaiseNotSupported(method);
  return *value;
}

TQzJSONBase& TQzJSONMember::Writable(std::string_view method, TQzJSONDataType valueType) {
  ValueOrNew(valueType);
  return Readable(method);
}

void TQzJSONMember::SetAsVariant(const Variant& value) {
  // The variant's type counts only when the value has to be created.
  Writable("SetAsVariant", QzVarTypeToJSONType(value)).SetAsVariant(value);
}

TQzJSONObject* TQzJSONMember::GetAsObject() {
  // The qualified call skips this override, which would otherwise call itself without end.
  return ValueOrNew(jdtObject).GetJSONType() == jdtObject ? Value()->GetAsObject() : TQzJSONBase::GetAsObject();
}

TQzJSONArray* TQzJSONMember::GetAsArray() {
  return ValueOrNew(jdtArray).GetJSONType() == jdtArray ? Value()->GetAsArray() : TQzJSONBase::GetAsArray();
}

TQzJSONBase* TQzJSONMember::AddValue(TQzJSONDataType valueType) {
  return HasValue() ? TQzJSONBase::AddValue(valueType) : CreateValue(valueType);
}

const TQzJSONContainer* TQzJSONMember::AppendUpToContainer(std::string& json) const {
  QzAppendJSONString(json, FName.GetText());
  (json += ':') += ' ';
  if (HasValue()) return AppendValue(json);
  // A member "x" without a value gives `"x": null`, with no container to hand back.
  json += "null";
  return nullptr;
}

// A load's members, made here beside the vtable (see TQzJSONHandler::New).
template TQzJSONMember* TQzJSONHandler::New(TArena*, detail::JSONName::Shared);

}  // namespace qz
