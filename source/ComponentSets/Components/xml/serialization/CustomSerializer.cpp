/*
 * Keeps the bound value and links serializers into a chain through their parents. Parameter
 * lookups, the test for objects in progress and the depth count all follow that chain, so a nested
 * serializer sees the settings and objects around it.
 */
#include "xml/serialization/CustomSerializer.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzCustomSerializer) { t.Name("uQzSerializer.TQzCustomSerializer"); }

void TQzCustomSerializer::Bind(TQzBoundValue value) {
  const TTypeKind kind = value.Kind();
  if (kind == tkMethod || kind == tkInterface || kind == tkClassRef || kind == tkPointer) {
    throw Exception(Format("Values of type \"%s\" cannot be serialized!", TValue(kind).ToString()));
  }
  // Attach stores a plain TValue, which has no RealType, so the type is worked out first.
  const TTypeInfo* type = value.RealType();
  Attach(std::move(value), type);
}

void TQzCustomSerializer::Attach(TValue&& value, const TTypeInfo* realType) {
  FValue = std::move(value);
  FInstanceTypeInfo = realType;
  FInstance = FValue;
  FObject = FValue.IsObject() ? static_cast<TObject*>(FInstance.Address) : nullptr;
}

TStringList& TQzCustomSerializer::Params() {
  if (!FParams) FParams = std::make_unique<TStringList>();
  return *FParams;
}

TObject* TQzCustomSerializer::GetObjParam(std::string_view name) const {
  if (const int index = FParams ? FParams->IndexOf(name) : -1; index >= 0) return FParams->GetObject(index);
  return FParent ? FParent->GetObjParam(name) : nullptr;
}

// The nearest serializer that sets the name wins. An empty result means that none does; HasParam
// tells the same by a flag.
std::string TQzCustomSerializer::GetParam(std::string_view name) const {
  if (const int index = FParams ? FParams->IndexOfName(name) : -1; index >= 0) return FParams->GetValueFromIndex(index);
  return FParent ? FParent->GetParam(name) : std::string();
}

bool TQzCustomSerializer::HasParam(std::string_view name) const {
  return (FParams && FParams->IndexOfName(name) >= 0) || (FParent && FParent->HasParam(name));
}

void TQzCustomSerializer::SetParam(std::string_view name, std::string_view value) { Params().SetValue(name, value); }

void TQzCustomSerializer::SetObjParam(std::string_view name, TObject* value) {
  const int index = Params().IndexOf(name);
  // Params() above has created the list, so FParams is not null here. A new name is added without
  // a value.
  FParams->PutObject(index >= 0 ? index : FParams->Add(name), value);
}

void TQzCustomSerializer::SetParams(const TStrings& list) {
  for (int i = 0; i < list.GetCount(); ++i) {
    const std::string name = list.GetName(i);
    SetParam(name, list.GetValueFromIndex(i));
    // Looked up again because SetParam may have added the entry, or removed it for an empty value;
    // then the object is dropped too.
    if (const int index = Params().IndexOfName(name); index >= 0) FParams->PutObject(index, list.GetObject(i));
  }
}

// The stream is copied, not shared live, so the parent needs its own before this call. A null
// parent leaves stream and depth unchanged.
void TQzCustomSerializer::SetParent(TQzCustomSerializer* parent) {
  QZ_ASSERT(parent != this);
  FParent = parent;
  if (!parent) return;
  FStream = parent->FStream;
  FDepth = parent->FDepth + 1;
  CheckDepth();
}

void TQzCustomSerializer::CheckDepth() const {
  // Depth starts at 1 for a root: with a limit of 3, a child at 2 passes and a grandchild at 3
  // raises.
  if (FDepth >= MaxNestingDepth) throw EQzSerializeException("The data is nested too deeply!");
}

bool TQzCustomSerializer::IsInProgress(const TObject* object) const {
  for (const TQzCustomSerializer* serializer = this; serializer; serializer = serializer->FParent) {
    // An unbound serializer has a null FObject, which must not count as a match for null.
    if (serializer->FObject == object) return object != nullptr;
  }
  return false;
}

bool TQzCustomSerializer::IsForeignComponent(const TObject* object) const {
  if (!object->ClassInfo()->InheritsFrom(TypeOf<TComponent>())) return false;
  const TComponent* owner = static_cast<const TComponent*>(object)->GetOwner();
  // A component without an owner is not foreign; when no object is bound, one with an owner is.
  return owner && owner != FObject;
}

}  // namespace qz
