// The course of a read: the root, the children, and the objects that are created on the way.

#include "xml/serialization/Deserializer.h"

#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"
#include "common/uQzTextParser.h"
#include "common/uQzTypes.h"
#include "xml/serialization/MemberPlan.h"
#include "xml/serialization/Routines.h"

namespace qz {
namespace {

// A `unique_ptr` and an owner must not both free a component.
void Disown(TObject* object) {
  // A null object, another class and a component without an owner all pass through unchanged, so
  // callers need no test of their own.
  auto* component = dynamic_cast<TComponent*>(object);
  if (component && component->GetOwner()) component->GetOwner()->RemoveComponent(component);
}

// Disowning comes first, because once the variable holds a `unique_ptr` the component would have
// two holders that free it. The result is non-null when the variable is a plain pointer, and then
// the caller must decide who owns the object.
std::unique_ptr<TObject> Adopt(const TValueRef& variable, std::unique_ptr<TObject> object) {
  if (variable.Storage()->Holding == THolding::Unique) Disown(object.get());
  return variable.AdoptObject(std::move(object));
}

// Whether a value of the type is read by a child.
bool HasParts(const TTypeInfo* type) {
  // Null is an ordinary input here: a hook may answer desYes without having selected a member.
  if (!type) return false;
  const TTypeKind kind = type->Kind;
  return kind == tkClass || kind == tkRecord || kind == tkArray || kind == tkDynArray;
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzDeserializer) { t.Name("uQzSerializer.TQzDeserializer"); }

void TQzDeserializer::Deserialize(std::string_view data) {
  TQzViewStream stream(data);
  Deserialize(stream);
}

void TQzDeserializer::Deserialize(TStream& stream) {
  // A child is driven by its parent's events and shares the outcome of that read, so starting one
  // by itself is refused.
  QZ_ASSERT(!FParent, "The \"Deserialize\" method may only be called on the root!");
  FStream = &stream;
  try {
    // CheckInstance must run before the cast below, as it may be what sets FObject. The worker is
    // a bare pointer that FChild keeps alive.
    TQzDeserializer* worker = CheckInstance();
    auto* selfReading = dynamic_cast<IQzDeserializable*>(FObject);
    // An object that reads itself gets the rest of the stream as one text, and no start or end
    // steps are run for it here.
    if (selfReading && selfReading->CanDeserialize(GetFormat())) {
      selfReading->Deserialize(GetFormat(), stream.ReadToEnd(), GetParams());
    } else {
      (worker ? worker : this)->Read();
    }
  } catch (...) {
    // The order matters: the last hooks still need the created object, then Attach binds back to
    // FValue so that FInstance and FObject no longer point at it, and only then is it freed.
    Abandon();
    if (FCreatedInstance) Attach(std::move(FValue), FInstanceTypeInfo);
    FCreatedInstance.reset();
    throw;
  }
  AbandonChildren();
  // What comes back went into a plain pointer, whose holder owns it.
  if (FCreatedInstance && FValue.IsBorrowed()) Adopt(FValue, std::move(FCreatedInstance)).release();
}

// The root has no CreateChildDeserializer to start it and no format event to end it, so both steps
// are run here around the parse.
void TQzDeserializer::Read() {
  if (FInstance.Address) DeserializeStartType();
  Parse();
  if (FInstance.Address) DeserializeEndType();
}

void TQzDeserializer::Parse() {
  // The previous state is put back rather than false, since DeserializeText may parse again inside
  // a parse that is still running.
  const ScopeExit restore = [this, before = std::exchange(FIsParsing, true)] { FIsParsing = before; };
  DoDeserialize();
}

// The text's stream lives in this call, so FStream has to point back at the outer one on each way
// out, a raise included.
void TQzDeserializer::DeserializeText(std::string_view text) {
  TQzViewStream stream(text);
  ++FDepth;
  const ScopeExit restore = [this, outer = std::exchange(FStream, &stream)] {
    FStream = outer;
    --FDepth;
  };
  // Checked once the guard exists, so that a raise for too deep a nesting also restores the depth
  // and the stream.
  CheckDepth();
  Parse();
}

TQzDeserializer* TQzDeserializer::CheckInstance() {
  if (FInstance.Address) return this;
  const bool isNamedByData = !FInstanceTypeInfo;
  if (isNamedByData) {
    // The name is only peeked at: the position is put back so that the real parse starts from the
    // same place. The stream must therefore allow its position to be set.
    const int64_t position = FStream->GetPosition();
    TQzTextParser parser(*FStream, cpUTF8);
    const std::string name = ReadClassName(parser);
    FStream->SetPosition(position);
    if (name.empty()) throw Exception("Failed to read the ClassName from the stream!");
    FInstanceTypeInfo = TQzTypes::GetTypeInfo(name, tnkSchema);
  }
  FCreatedInstance = CreateInstance(FInstanceTypeInfo);
  if (!FCreatedInstance) throw Exception("Failed to create an instance of the requested object!");
  FInstance = FObject = FCreatedInstance.get();
  // CreateInstance is virtual and may return a descendant, so the type is taken from the object
  // itself. GetPlan caches by this type and must not be called earlier.
  FInstanceTypeInfo = FObject->ClassInfo();
  if (!isNamedByData) return this;

  // The class became known only from the data, so the deserializer that suits it is made now and
  // reads as a child of this one.
  const Ref<TQzDeserializer> worker = QzCreateDeserializer(GetFormat(), FObject);
  worker->FName = "subroot";
  // This stores the worker in FChild. Without it the local reference would be the last one, and
  // the returned pointer would dangle.
  worker->SetParent(this);
  return worker.get();
}

std::unique_ptr<TObject> TQzDeserializer::CreateInstance(const TTypeInfo* type) {
  if (type->Kind != tkClass || !type->CanCreate()) {
    throw Exception(Format("Failed to retrieve the Class of type \"%s\"!", type->Name));
  }
  // The parameters "Owner" and "Parent" concern components alone, so other objects are created
  // without them.
  if (!type->InheritsFrom(TypeOf<TComponent>())) return type->CreateInstance();

  auto object = type->CreateInstance(dynamic_cast<TComponent*>(GetObjParam("Owner")));
  TObject* parent = GetObjParam("Parent");
  // The class is looked up by name, which spares this code a dependency on the controls. If the
  // lookup gives null, "Parent" is ignored.
  const TClass control = parent ? GetClass("TControl") : nullptr;
  const TRttiProperty* property = control && type->InheritsFrom(control) ? type->GetProperty("Parent") : nullptr;
  if (property) property->SetValue(object.get(), parent);
  return object;
}

std::unique_ptr<TObject> TQzDeserializer::CreateUnownedInstance(const TTypeInfo* type) {
  auto object = CreateInstance(type);
  Disown(object.get());
  return object;
}

TValue TQzDeserializer::NewHeldValue(const TTypeInfo& type) {
  // TValue is itself excluded, so a TValue is not made to hold another one; it falls through to
  // the empty result.
  if (type.TypeKind == qtkRecord && &type != TypeOf<TValue>()) return TValue::Make(&type);
  if (type.Kind != tkClass) return {};
  TQzDeserializerObjectList& created = *GetCreatedObjects();
  // Exactly one side frees the object: here the TValue takes the `unique_ptr`, while below the
  // list owns it and the value has a plain pointer.
  if (!created.GetOwnsObjects()) return CreateUnownedInstance(&type);
  TValue object = TValue::Make(&type);
  object.SetObject(created.Add(CreateUnownedInstance(&type)));
  return object;
}

TQzDeserializer* TQzDeserializer::CreateHeldValueChild(std::string_view name, TValue value) {
  QZ_ASSERT(FMemberTypeInfo == TypeOf<TValue>());
  // The value is moved into the member before the child is made, because the child is bound to the
  // held value and fills it there.
  TValue& held = FMemberValue.Get<TValue>() = std::move(value);
  // If the TValue belongs to a property with accessors, the setter runs when the child ends; for a
  // field StoreMember does nothing.
  FStoreAfterChild = true;
  if (FMember) name = FMember->Name;
  return CreateChildDeserializer(IsArraySerializer() ? ElementName : name, TValueRef(held), FMemberHelper);
}

// The search goes up through the parents, so a list made on demand is made at the root and all
// levels below it share it.
TQzDeserializerObjectList* TQzDeserializer::GetCreatedObjects() {
  if (FCreatedObjs) return FCreatedObjs;
  if (FParent) return Parent()->GetCreatedObjects();
  if (!FOwnList) FOwnList = std::make_unique<TQzDeserializerObjectList>(false);
  return FOwnList.get();
}

void TQzDeserializer::SetParent(TQzCustomSerializer* parent) {
  // A recycled child comes back to the parent that passed the check before.
  QZ_ASSERT(parent && (parent == FParent || parent->ClassInfo()->InheritsFrom(StaticClassInfo())));
  TQzCustomSerializer::SetParent(parent);
  FCreatedObjs = Parent()->FCreatedObjs;
  // The former child is ended, with its last hooks, before this one takes its place. A recycled
  // child is already in place and must not abandon itself.
  if (Parent()->FChild != this) {
    Parent()->AbandonChildren();
    Parent()->FChild = this;
  }
  FIsOpen = true;
}

// The plan is looked up once and kept. That holds for a recycled child too, as RecycleChild
// insists on the same type.
const detail::TMemberPlan& TQzDeserializer::GetPlan() {
  if (!FPlan) FPlan = &detail::TMemberPlan::Of(*FInstanceTypeInfo);
  return *FPlan;
}

void TQzDeserializer::DeserializeStartType() {
  // A helper that came from a member's hint is already set and wins over the one registered for
  // the class.
  if (FObject && !FCHelper) FCHelper = FindDeserializerHelper(FInstanceTypeInfo);
  if (FCHelper) FCHelper->DeserializeStartType(*this);
  // FIHelper is set before the hook is called, so AfterDeserialize follows even when
  // BeforeDeserialize raises.
  FIHelper = dynamic_cast<IQzDeserializerHelper*>(FObject);
  if (FIHelper) FIHelper->BeforeDeserialize(*this);

  if (!FInstanceTypeInfo || FInstanceTypeInfo->Kind != tkDynArray) return;
  // A dynamic array is emptied first, unless its member repeats. With two elements read before, a
  // repeat keeps the length at 2 and the next element gets index 2; otherwise it gets 0.
  if (!FParent || !Parent()->FMemberRepeats) FValue.SetArrayLength(0);
  FNextElement = FValue.GetArrayLength();
}

void TQzDeserializer::DeserializeEndType() {
  if (FCHelper) FCHelper->DeserializeEndType(*this);
  EndHooks();
  // The parent stores last, so a setter sees a value that the helper and the hooks have finished.
  // Clearing the flag makes it happen once per child.
  if (FParent && std::exchange(Parent()->FStoreAfterChild, false)) Parent()->StoreMember();
}

void TQzDeserializer::EndHooks() {
  FIsOpen = false;
  // The pointer is cleared before the call, so if AfterDeserialize raises, the Abandon that
  // follows does not run it again.
  if (auto* hooks = std::exchange(FIHelper, nullptr)) hooks->AfterDeserialize(*this);
}

void TQzDeserializer::AbandonChildren() noexcept {
  // Each child first abandons its own, so the hooks run from the innermost object outwards.
  if (FChild) FChild->Abandon();
  FChild.reset();
}

void TQzDeserializer::Abandon() noexcept {
  AbandonChildren();
  try {
    EndHooks();
  } catch (...) {
    // The failure that led here is the one to report.
  }
}

// FMemberValue keeps its old content, so FMemberTypeInfo is what tells whether there is a current
// member.
void TQzDeserializer::ClearMember() {
  FMember = nullptr;
  FMemberTypeInfo = nullptr;
  FMemberHelper = nullptr;
  FStoreAfterChild = false;
}

// The value is borrowed, so conversions write straight into the variable. FMember stays null,
// which makes StoreMember do nothing.
void TQzDeserializer::SelectMember(const TValueRef& variable) {
  ClearMember();
  FMemberTypeInfo = variable.Type();
  FMemberValue = TValue::Borrow(variable);
}

TQzCanDeserialize TQzDeserializer::CanDeserialize(std::string& namespaceURI, std::string& name,
                                                  std::string& qualifiedTypeName, bool raiseIfNotFound) {
  ClearMember();
  // A class helper has the whole say: its answer stands, and neither the member lookup nor the
  // child below is done for it.
  if (FCHelper) return FCHelper->CanDeserialize(*this, namespaceURI, name, qualifiedTypeName);
  TQzCanDeserialize answer = FIHelper ? FIHelper->CanDeserialize(*this, namespaceURI, name, qualifiedTypeName) : desNo;
  if (answer == desNo) answer = FindMember(name, qualifiedTypeName, raiseIfNotFound);
  // A hook may have started a child itself, and a second one would abandon it.
  if (answer == desYes && !GetOpenChild() && HasParts(FMemberTypeInfo)) CreateChildDeserializerIfNeeded(name);
  return answer;
}

TQzCanDeserialize TQzDeserializer::FindMember(std::string_view name, std::string& qualifiedTypeName,
                                              bool raiseIfNotFound) {
  const detail::TPlannedMember* planned = FInstanceTypeInfo ? GetPlan().FindRead(name, FNextMember) : nullptr;
  if (!planned) {
    if (!raiseIfNotFound || detail::IsQuietName(name)) return desNo;
    QZ_ASSERT(FInstanceTypeInfo);
    throw EQzSerializeException(
        Format("Failed to find a property or field with the name %s.%s!", FInstanceTypeInfo->QualifiedName, name));
  }
  // No member is selected here, so the current one stays cleared while the format skips the value.
  if (planned->IsIgnored) return desIgnore;

  FMember = planned->Member;
  FMemberTypeInfo = planned->Type;
  FMemberHelper = planned->Helper;
  if (FMember->Address) {
    FMemberValue = TValue::Borrow(FMember->Place(FInstance));
  } else {
    // A property with accessors is read into a copy, which starts as its present value if that has parts or facets.
    const bool needsPresentValue = FMember->IsReadable && FMember->Storage != &StorageOf<TValue> &&
                                   (!FMemberTypeInfo->IsSimpleType() || FMemberTypeInfo->PlainType);
    FMemberValue = needsPresentValue ? FMember->Peek(FInstance) : TValue::Make(FMember->Storage);
  }
  // A type name from the data takes precedence; the declared one merely fills the gap.
  if (qualifiedTypeName.empty()) qualifiedTypeName = FMemberTypeInfo->QualifiedName;
  return desYes;
}

TValueRef TQzDeserializer::FindTextField(std::string_view name) {
  // Helpers and hooks must see each member, and an array has elements instead of named members, so
  // these go the long way.
  if (FCHelper || FIHelper || !FInstanceTypeInfo || FInstanceTypeInfo->MainTypeKind() == mtkArray) return {};
  const detail::TPlannedMember* planned = GetPlan().FindRead(name, FNextMember);
  if (!planned || !planned->TakesText) return {};
  // The current member is untouched until the field qualifies. FMemberValue is not set, so the
  // text has to go into the returned variable and not through DeserializeValue.
  ClearMember();
  FMember = planned->Member;
  FMemberTypeInfo = planned->Type;
  return planned->Place(FInstance);
}

bool TQzDeserializer::IsQuietMember(std::string_view name) {
  if (FCHelper || FIHelper || !FInstanceTypeInfo || !detail::IsQuietName(name)) return false;
  return !GetPlan().ReadsQuietName;
}

void TQzDeserializer::StoreMember() {
  // A field was written in place and a selected variable has no FMember, so only a writable
  // property with accessors gets past this.
  if (!FMember || FMember->Address || !FMember->IsWritable) return;
  // An enumeration may be stored twice, by name and by ordinal, so a simple value is kept.
  FMember->SetValue(FInstance, FMemberTypeInfo->IsSimpleType() ? TValue(FMemberValue) : std::move(FMemberValue));
  // Released only after the setter has returned: if it raises, FPendingObject still owns the
  // object and frees it.
  if (FPendingObject) GetCreatedObjects()->Add(FPendingObject.release());
}

bool TQzDeserializer::IsArraySerializer(TQzTypeKind* elementKind) const {
  if (!FInstanceTypeInfo || FInstanceTypeInfo->MainTypeKind() != mtkArray) return false;
  if (elementKind) *elementKind = FInstanceTypeInfo->ElementType()->TypeKind;
  return true;
}

TValue* TQzDeserializer::InitializeArrayElement(std::string_view name) {
  if (!IsArraySerializer()) return nullptr;
  // The count advances even for simple elements, so each call moves on by one. A dynamic array
  // grows as it goes, as its length is not known beforehand.
  const size_t index = FNextElement++;
  SelectMember(FInstanceTypeInfo->Kind == tkDynArray ? FValue.ResizeToElement(index) : FValue.GetArrayElement(index));
  CreateChildDeserializerIfNeeded(name);
  return &FMemberValue;
}

TQzDeserializer* TQzDeserializer::CreateChildDeserializerIfNeeded(std::string_view name) {
  if (!HasParts(FMemberTypeInfo)) return nullptr;
  const TTypeKind kind = FMemberTypeInfo->Kind;
  if (FMember) name = FMember->Name;
  if (IsArraySerializer()) name = ElementName;
  // Reached with an empty name only for a selected variable outside an array, since members and
  // elements bring their own names.
  if (name.empty()) throw Exception("Unknown Serializer Name");

  if (kind != tkClass) {
    FStoreAfterChild = true;
    return CreateChildDeserializer(name, FMemberValue, FMemberHelper);
  }
  TObject* object = FMemberValue.AsObject();
  // An existing object is passed over if it is foreign or already being read, which also stops a
  // cycle of references. A nil one is passed over if a property could not take a new object.
  // Clearing the member keeps later text from being stored in it.
  if (object ? IsForeignComponent(object) || IsInProgress(object) : FMember && !FMember->IsWritable) {
    ClearMember();
    return nullptr;
  }
  if (!object) object = CreateMemberObject();
  // An object that was there already is filled where it is, and its setter is not called.
  return object ? CreateChildDeserializer(name, std::move(object), FMemberHelper) : nullptr;
}

TClass TQzDeserializer::ResolveClass(TClass declared, std::string_view name, bool hasHelper) {
  const TTypeInfo* named = name == declared->SchemaName() ? declared : FindType(name, tnkSchema, mtkComplex);
  // XML names what a helper has written an object as: an array for a list, a simple type for a simple value.
  if (!named && (name.starts_with("ArrayOf") || FindType(name, tnkSchema))) {
    // With a helper, the name "ArrayOfX" for a declared list class therefore creates the declared
    // class; without one it gives null.
    if (hasHelper || FindDeserializerHelper(declared)) named = declared;
  }
  // The data may name any registered type, so this check keeps an unrelated class out of the
  // member.
  return named && named->InheritsFrom(declared) && named->CanCreate() ? named : nullptr;
}

// Null when the member is to stay nil.
TObject* TQzDeserializer::CreateMemberObject() {
  TClass type = FMemberTypeInfo;
  if (std::string name; ReadClassName(name)) {
    // An empty name means nil, whereas no name at all, the false result, means the declared class.
    if (name.empty()) return nullptr;
    type = ResolveClass(type, name, FMemberHelper);
    // In XML a component's name, or what stands for an object that was left out, is a string.
    if (!type && FindType(name, tnkSchema) == TypeOf<std::string>()) return nullptr;
    if (!type) throw ENotSupportedException(Format("Failed to create an instance of %s!", name));
  }
  // Without a name in the data, a declared class that cannot be created leaves the member nil
  // instead of raising.
  if (!type->CanCreate()) return nullptr;

  // A setter gets the object once it is filled, in the form that it takes it in.
  FStoreAfterChild = FMember && !FMember->Address;
  if (FStoreAfterChild) FMemberValue = TValue::Make(FMember->Storage);
  FPendingObject = Adopt(FMemberValue, CreateInstance(type));
  // Without a setter the plain pointer is already in place, so the list takes the object now;
  // otherwise it waits in FPendingObject for StoreMember.
  if (FPendingObject && !FStoreAfterChild) GetCreatedObjects()->Add(FPendingObject.release());
  return FMemberValue.AsObject();
}

TQzDeserializer* TQzDeserializer::CreateChildDeserializer(std::string_view name, TQzTargetValue value,
                                                          const SerializerHint* hint,
                                                          TQzDeserializerClass deserializerClass) {
  // A recycled child is kept alive by FChild already; only a new one needs a reference until SetParent takes it.
  TQzDeserializer* child = deserializerClass ? nullptr : RecycleChild(value, hint);
  Ref<TQzDeserializer> made;
  if (child) {
  } else if (deserializerClass) {
    QZ_ASSERT(deserializerClass->InheritsFrom(StaticClassInfo()));
    made = AdoptRef(detail::Instantiate<TQzDeserializer>(deserializerClass).release());
    made->Bind(std::move(value));
    child = made.get();
  } else {
    // The value is still intact here, because RecycleChild takes it by reference and moves it only
    // after its last check has passed.
    made = QzCreateDeserializer(GetFormat(), std::move(value));
    child = made.get();
  }
  detail::KeepText(child->FName, name);  // A recycled child mostly has it already.
  if (hint && hint->Option == shoDeserializerHelper) {
    // This has to precede DeserializeStartType, which would otherwise look up the helper of the
    // class.
    child->FCHelper = detail::Instantiate<TQzDeserializerHelper>(hint->GetDeserializerHelperClass());
  }
  // The parent is set before the start, which reads the parent's FMemberRepeats and may call hooks
  // that look at the parent.
  child->SetParent(this);
  child->DeserializeStartType();
  return child;
}

// The last child, if nothing else holds it and it would be made again for this value. It keeps its own last child.
TQzDeserializer* TQzDeserializer::RecycleChild(TQzTargetValue& value, const SerializerHint* hint) {
  TQzDeserializer* last = FChild.get();
  // A count of 1 is FChild's own reference; any more means that somebody still uses the child.
  if (!last || last->FIsOpen || last->GetRefCount() != 1 || (hint && hint->Option == shoDeserializerHelper)) return {};
  if (last->FCHelper || last->GetParams() || last->FCreatedInstance || last->FPendingObject) return {};
  const TTypeInfo* type = value.RealType();
  // ResetFormat comes last because it is the one test that changes the child.
  if (last->FInstanceTypeInfo != type || !last->ResetFormat()) return {};

  // Bind has accepted a value of this type before.
  last->Attach(std::move(value), type);
  last->ClearMember();
  // ClearMember leaves the value alone, so what the last read still holds is let go here.
  if (!last->FMemberValue.IsEmpty()) last->FMemberValue = TValue();
  last->FValueIsNull = last->FMemberRepeats = false;
  last->FNextMember = last->FNextElement = 0;
  return last;
}

// The default for formats that name no classes: false makes CreateMemberObject use the declared
// class.
bool TQzDeserializer::ReadClassName(std::string& name) {
  name.clear();
  return false;
}

}  // namespace qz
