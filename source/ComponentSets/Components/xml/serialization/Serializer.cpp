/*
 * Walks a bound value and decides what is written and in which order; the markup itself comes from
 * SerializeStartType, SerializeName, SerializeValue and SerializeEndType. Serialize opens the
 * root, and WriteContent runs the object's hooks around DoSerialize, which goes through the
 * members or elements. Each of these is offered to a helper first and then reaches WriteValue,
 * which sends it on by kind. Objects, records and arrays get a child serializer whose WriteContent
 * repeats the walk. All children write into the buffer of the root, so the order of the calls is
 * the order of the text.
 */
#include "xml/serialization/Serializer.h"

#include "Platform/rtl/Automation.h"
#include "Platform/rtl/Text.h"
#include "xml/serialization/MemberPlan.h"
#include "xml/serialization/Routines.h"

namespace qz {
namespace {

constexpr size_t FlushSize = 64 * 1024;

// Runs `always` after `action`, however that ends. Unlike a destructor, it may raise.
void Finally(auto action, auto always) {
  try {
    action();
  } catch (...) {
    // Should this raise as well, its exception replaces the one from `action`.
    always();
    throw;
  }
  // Stands outside the try block, so that a failure here does not run `always` a second time.
  always();
}

// A TValue stands for what it holds.
TValueRef Held(TValueRef value) {
  while (const TValue* inner = value.TryGet<TValue>()) value = *inner;
  return value;
}

// An empty value has no type; Variant stands in, so callers can use the result without a null
// check.
const TTypeInfo* TypeOrVariant(const TValueRef& value) { return value.IsEmpty() ? TypeOf<Variant>() : value.Type(); }

}  // namespace

QZ_DESCRIBE_CLASS(TQzSerializer) { t.Name("uQzSerializer.TQzSerializer"); }

void TQzSerializer::SetParam(std::string_view name, std::string_view value) {
  TQzCustomSerializer::SetParam(name, value);
  // Cached because it is tested for each value. Setting any parameter reads it again, and only the
  // exact text "true" turns it on.
  FExcludeChildren = GetParam("excludechildren") == "true";
}

void TQzSerializer::SetParent(TQzCustomSerializer* parent) {
  TQzCustomSerializer::SetParent(parent);
  QZ_ASSERT(!parent || parent->ClassInfo()->InheritsFrom(StaticClassInfo()));
  const auto* writer = static_cast<TQzSerializer*>(parent);
  // A child takes over its parent's output pointer, so at every depth it leads to the buffer of
  // the root. Without a parent the serializer writes to its own.
  FOutput = writer ? writer->FOutput : &FBuffer;
  // A child without parameters inherits the flag; one that has parameters goes by those.
  FExcludeChildren = writer && !GetParams() ? writer->FExcludeChildren : GetParam("excludechildren") == "true";
}

void TQzSerializer::Write(std::u16string_view text) { Write(ToUtf8(text)); }

bool TQzSerializer::HasMarkup(const TTypeInfo& type) const {
  QZ_ASSERT(!type.IsSimpleType() || !FParent,
            "Basic types are only allowed on the Root level (For serialing basic values)");
  return !type.IsSimpleType();
}

// Builds the path from the inside out by putting each parent's name in front. With a nameless
// root, a member "Lines" and in it "Price", the path grows from "Price" to "Lines.Price".
void TQzSerializer::Fail(std::string_view reason) const {
  std::string path;
  for (auto* writer = this; writer; writer = static_cast<const TQzSerializer*>(writer->FParent)) {
    if (!writer->FMemberName.empty()) path = std::string(writer->FMemberName) + (path.empty() ? "" : ".") + path;
  }
  throw EQzSerializeException(Format("Serialization failure at \"%s\"\r\n%s", path, reason));
}

void TQzSerializer::WriteTo(TStream& stream, auto action) {
  FStream = &stream;
  // Makes this the root again: output goes to its own buffer, even if it was a child before.
  SetParent(nullptr);
  // Runs on failure too, so the stream then receives the text up to that point. The exchange
  // leaves the buffer empty for the next use.
  Finally(action, [&] { stream.WriteBuffer(std::exchange(FBuffer, {})); });
}

TQzSerializedData TQzSerializer::Serialize() {
  TMemoryStream stream;
  Serialize(stream);
  return stream.Take();
}

void TQzSerializer::Serialize(TStream& stream) {
  WriteTo(stream, [&] {
    const bool withRoot = GetParam("excluderoot") != "true";
    // Without an address there is nothing to walk, so a single value is written, or nothing at all
    // if the root is excluded. An index of -1 means that the value is no array element.
    if (!FInstance.Address) {
      if (withRoot) SerializeValue({}, TypeOrVariant(FValue), {}, -1, {});
      return;
    }
    const bool isWrapped = withRoot && !FInstanceTypeInfo->IsSimpleType();
    // Written before WriteContent calls BeforeSerialize, so a hook that reports the object as
    // handled replaces the content but not this frame.
    if (isWrapped) SerializeStartType({}, FInstanceTypeInfo, -1);
    WriteContent({}, true);
    if (isWrapped) SerializeEndType({}, FInstanceTypeInfo, -1);
  });
}

void TQzSerializer::Serialize(TStream& stream, const TTypeInfo* eventType, std::string_view,
                              std::span<const TValue> arguments) {
  // Checked before anything is attached or written, so a mismatch leaves the stream untouched.
  if (eventType->Parameters.size() != arguments.size()) {
    throw Exception("Failed to trigger the event!\r\nThe paramatercount does not match the count of the prototype.");
  }
  Attach({}, eventType);
  WriteTo(stream, [&] {
    SerializeStartType(FName, eventType, -1);
    for (size_t i = 0; i < arguments.size(); ++i) {
      const TRttiParameter& parameter = eventType->Parameters[i];
      // The parameter's type counts, not the argument's: a number may stand for a Variant or an enumeration.
      TValue argument = TValue::Borrow(arguments[i]);
      if (argument.Type() != parameter.Type()) {
        argument = TValue::Make(parameter.Type());
        argument.Assign(arguments[i]);
      }
      SerializeFieldOrProp(parameter.Name, argument);
    }
    SerializeEndType(FName, eventType, -1);
  });
}

void TQzSerializer::WriteContent(std::string_view name, bool isRoot) {
  FMemberName = name;
  // The object may itself implement the hooks. For records and arrays there is no object, and the
  // cast gives null.
  FHelper = dynamic_cast<IQzSerializerHelper*>(FObject);
  Finally(
      [&] {
        bool handled = false;
        if (FHelper) FHelper->BeforeSerialize(*this, handled);
        // Only the root asks for a registered helper here; nested objects were offered to theirs
        // in SerializeByHelper or WriteMember before a child was made. `handled` goes in as false,
        // so the helper must set it to keep DoSerialize from running.
        if (!handled && isRoot && FObject) {
          if (const auto helper = FindSerializerHelper(FInstanceTypeInfo)) {
            helper->Serialize(*this, name, FInstanceTypeInfo, FValue, handled);
          }
        }
        if (!handled) DoSerialize(name);
      },
      [&] {
        // Also runs when BeforeSerialize or the writing raised, so an implementation must cope
        // with a Before hook that did not finish.
        if (FHelper) FHelper->AfterSerialize(*this);
      });
}

void TQzSerializer::DoSerialize(std::string_view name) {
  switch (FInstanceTypeInfo->TypeKind) {
    case qtkRecord:
    case qtkClass: return WriteMembers();
    case qtkArray:
    case qtkDynArray: return WriteElements();
    default: SerializeValue(name, FInstanceTypeInfo, FValue, -1, {});
  }
}

void TQzSerializer::WriteMembers() {
  for (const detail::TPlannedMember& planned : detail::TMemberPlan::Of(*FInstanceTypeInfo).Written) {
    const TRttiProperty& member = *planned.Member;
    // A member with an address is read where it lies. Any other is fetched through Peek, whose
    // result lives until WriteMember returns.
    if (member.Address) {
      WriteMember(planned.Name, planned.Type, member.Place(FInstance), member.Attributes, planned.Helper);
    } else {
      WriteMember(planned.Name, planned.Type, member.Peek(FInstance), member.Attributes, planned.Helper);
    }
  }
}

void TQzSerializer::WriteMember(std::string_view name, const TTypeInfo* type, const TValueRef& variable,
                                TQzAttributeList attributes, const SerializerHint* helperHint) {
  const TValueRef value = Held(variable);
  // A member declared as TValue is written as the type of its content; other members keep their
  // declared type.
  if (type->Kind == tkRecord && type == TypeOf<TValue>()) type = TypeOrVariant(value);
  // Returns before the name is written, so the member disappears as a whole. An array element that
  // refers back is written as an empty value instead, which keeps its place.
  if (type->MainTypeKind() == mtkComplex &&
      (FExcludeChildren || (value.IsObject() && IsInProgress(value.AsObject())))) {
    return;
  }
  // A hinted helper takes precedence over a registered one. If it clears `handled`, the value is
  // written the usual way, and the registered helper is not asked.
  if (helperHint) {
    bool handled = true;
    detail::Instantiate<TQzSerializerHelper>(helperHint->GetSerializerHelperClass())
        ->Serialize(*this, name, type, value, handled);
    if (handled) return;
  } else if (SerializeByHelper(name, value)) {
    return;
  }
  WriteValue(name, type, value, -1, attributes, true);
}

void TQzSerializer::WriteElements() {
  const TTypeInfo& element = *FInstanceTypeInfo->ElementType();
  for (size_t i = 0, count = FValue.GetArrayLength(); i < count; ++i) {
    // Tested inside the loop, so an array of arrays fails only once it has an element.
    if (element.MainTypeKind() == mtkArray) {
      Fail("Arrays are only supported as a field or property of another object/record!");
    }
    SerializeElement(element.SchemaName(), FValue.GetArrayElement(i), static_cast<int>(i));
  }
}

void TQzSerializer::SerializeFieldOrProp(std::string_view name, const TValueRef& variable,
                                         TQzAttributeList attributes) {
  const TValueRef value = Held(variable);
  if (!SerializeByHelper(name, value)) WriteValue(name, TypeOrVariant(value), value, -1, attributes, true);
}

void TQzSerializer::SerializeElement(std::string_view name, const TValueRef& variable, int index) {
  const TValueRef value = Held(variable);
  if (!SerializeByHelper(name, value)) WriteValue(name, TypeOrVariant(value), value, index, {}, false);
}

bool TQzSerializer::SerializeByHelper(std::string_view name, const TValueRef& value) {
  if (!value.IsObject() || value.Kind() != tkClass || FExcludeChildren) return false;
  const TObject* object = value.AsObject();
  // A null object is looked up by its declared type, so a helper can also decide how nil is
  // written.
  const auto helper = FindSerializerHelper(object ? object->ClassInfo() : value.Type());
  // An object that is still being written must not reach its helper again, or a cycle would never
  // end.
  if (!helper || IsInProgress(object)) return false;
  // Goes in as true: a helper that leaves it alone has done the work, and one that clears it asks
  // for the default writing.
  bool handled = true;
  helper->Serialize(*this, name, value.Type(), value, handled);
  return handled;
}

void TQzSerializer::WriteName(std::string_view name, const TTypeInfo* type) {
  SerializeName(name, smtField, FInstanceTypeInfo ? FInstanceTypeInfo->TypeKind : qtkUnknown, type->TypeKind);
}

void TQzSerializer::WriteValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                               TQzAttributeList attributes, bool withName) {
  // Classes and interfaces get `withName` passed on, because a hook may still rename or drop them.
  // For the other kinds the name can be written at once.
  if (type->Kind == tkClass) return WriteObject(name, type, value.AsObject(), index, withName);
  if (type->Kind == tkInterface) return WriteInterface(name, type, value.AsObject(), index, withName);
  if (withName) WriteName(name, type);
  switch (type->Kind) {
    case tkArray:
    case tkDynArray: return SerializeArray(name, value, index);
    case tkRecord: return SerializeRecord(name, value, index);
    default: return SerializeValue(name, type, value, index, attributes);
  }
}

void TQzSerializer::SerializeClass(std::string_view name, TClass declaredClass, TObject* object, int index) {
  WriteObject(name, declaredClass, object, index, false);
}

// The name is given here, once it is certain that a value follows and what the hook calls it.
void TQzSerializer::WriteObject(std::string_view name, TClass declaredClass, TObject* object, int index,
                                bool withName) {
  const bool isComponent = declaredClass->InheritsFrom(TypeOf<TComponent>());
  // Decides between writing in full and writing a mere name. A component, judged by the declared
  // class, is written in full only if it is there and not foreign; other objects are, unless
  // children are excluded.
  const bool asChild = !FExcludeChildren && (!isComponent || (object && !IsForeignComponent(object)));
  std::string renamed;
  // The hook may change the name or refuse the child. Both have to be known before WriteName, or a
  // name would be left without a value. `renamed` owns the characters that `name` views from here
  // on.
  if (asChild && FHelper) {
    renamed = name;
    if (!FHelper->CanSerializeChild(*this, object, declaredClass, renamed)) return;
    name = renamed;
  }
  if (withName) WriteName(name, declaredClass);

  // The real class of the object counts, which may be a descendant of the declared one.
  const TTypeInfo* type = object ? object->ClassInfo() : declaredClass;
  if (!asChild) {
    // A component is represented by its own name; a null one, or an object of another class, by an
    // empty text.
    SerializeValue(name, type, TValue(isComponent && object ? static_cast<TComponent*>(object)->GetName() : ""), index,
                   {});
  } else if (object && !IsInProgress(object)) {
    SerializeChild(name, std::move(object), index);
  } else {
    SerializeValue(name, type, {}, index, {});
  }
}

void TQzSerializer::WriteInterface(std::string_view name, const TTypeInfo* type, IInterface* object, int index,
                                   bool withName) {
  // Asked before IQzObject, from which IQzSerializable derives; otherwise an object with its own
  // text would be written member by member.
  if (!object || dynamic_cast<IQzSerializable*>(object)) {
    if (withName) WriteName(name, type);
    return SerializeInterface(name, type, object, index);
  }
  auto* counted = dynamic_cast<IQzObject*>(object);
  TObject* implementor = counted ? counted->Implementor() : nullptr;
  if (!implementor) Fail(Format("The field \"%s\" of type \"%s\" cannot be serialized!", name, type->QualifiedName));
  WriteObject(name, implementor->ClassInfo(), implementor, index, withName);
}

void TQzSerializer::SerializeInterface(std::string_view name, const TTypeInfo* type, IInterface* object, int index) {
  if (!object || FExcludeChildren) return SerializeValue(name, type, {}, index, {});
  if (auto* serializable = dynamic_cast<IQzSerializable*>(object)) {
    return SerializeOwnText(name, type, *serializable, index);
  }
  auto* dispatch = dynamic_cast<IDispatch*>(object);
  if (!dispatch) {
    Fail(Format("The field \"%s\" of type \"%s\" cannot be serialized (Record)!", name,
                TValue(type->TypeKind).ToString()));
  }
  auto* implementor = dynamic_cast<TObject*>(object);
  if (IsInProgress(implementor)) return SerializeValue(name, type, {}, index, {});

  const Ref<TQzSerializer> child = CreatePlainChild(type);
  // Enters the object in the chain of parents, so that a function below that returns it again is
  // recognised as a cycle. The name on the next line serves the path in Fail.
  child->FObject = implementor;
  child->FMemberName = name;
  child->SerializeStartType(name, type, index);
  for (const TFunctionDescription& function : dispatch->GetFunctions()) {
    // Only functions that can be called without arguments are read.
    if (function.Kind != INVOKE_FUNC || function.ParameterCount != 0) continue;
    Variant result;
    try {
      // Called before its name is written, so a function that raises is left out without a trace
      // in the text.
      result = OleGet(DispatchToVar(dispatch), function.Name);
    } catch (const Exception&) {
      continue;
    }
    if (result.GetType() == varDispatch) {
      child->SerializeName(function.Name, smtProperty, qtkInterface, qtkInterface);
      child->SerializeInterface(function.Name, type, result.GetInterface().get(), -1);
    } else {
      child->SerializeName(function.Name, smtProperty, qtkInterface, qtkVariant);
      child->SerializeValue(function.Name, TypeOf<Variant>(), TValueRef::Of(result), -1, {});
    }
  }
  child->SerializeEndType(name, type, index);
}

void TQzSerializer::SerializeOwnText(std::string_view name, const TTypeInfo* type, IQzSerializable& object, int index) {
  // In a record the text is framed in any case; elsewhere "excluderoot" takes the frame away.
  const bool isWrapped =
      (FInstanceTypeInfo && FInstanceTypeInfo->Kind == tkRecord) || GetParam("excluderoot") != "true";
  const Ref<TQzSerializer> child = CreatePlainChild(type);
  if (isWrapped) child->SerializeStartType(name, type, index);
  // Written by this serializer, not by the child, but both share one buffer, so the text lands
  // between start and end.
  Write(object.Serialize(GetFormat(), GetParams()));
  if (isWrapped) child->SerializeEndType(name, type, index);
}

void TQzSerializer::SerializeRecord(std::string_view name, const TValueRef& record, int index) {
  if (FExcludeChildren && !record.Type()->IsSimpleType()) return SerializeValue(name, record.Type(), {}, index, {});
  SerializeChild(name, record, index);
}

void TQzSerializer::SerializeArray(std::string_view name, const TValueRef& array, int index) {
  SerializeChild(name, array, index);
}

void TQzSerializer::SerializeChild(std::string_view name, TQzBoundValue value, int index) {
  const Ref<TQzSerializer> child = CreateChildSerializer(std::move(value));
  const TTypeInfo* type = child->FInstanceTypeInfo;
  QZ_ASSERT(child->FInstance.Address);
  if (!type->IsSimpleType()) child->SerializeStartType(name, type, index);
  child->WriteContent(name, false);
  if (!type->IsSimpleType()) child->SerializeEndType(name, type, index);

  // The stream is set in WriteTo and not passed to children, so the buffer is flushed only after a
  // direct child of the root. It can grow well past FlushSize before that.
  std::string& output = Output();
  if (output.size() < FlushSize || !FStream) return;
  // One byte stays behind, so that the end of the output can still be looked at after a flush: of
  // 70000 bytes, 69999 are written and the last is kept.
  FStream->WriteBuffer(output.data(), output.size() - 1);
  output.erase(0, output.size() - 1);
}

Ref<TQzSerializer> TQzSerializer::CreateChildSerializer(TQzBoundValue value) {
  // The registry chooses the class by the value, so a child may be of another class than its
  // parent. SetParent must follow before anything is written, as it connects the shared buffer.
  Ref<TQzSerializer> child = QzCreateSerializer(GetFormat(), std::move(value));
  child->SetParent(this);
  return child;
}

// For an interface, which cannot be bound.
Ref<TQzSerializer> TQzSerializer::CreatePlainChild(const TTypeInfo* type) {
  // The child is created for an empty value and told its type afterwards. It has no instance to
  // walk, so it must not be given to WriteContent.
  Ref<TQzSerializer> child = CreateChildSerializer({});
  child->FInstanceTypeInfo = type;
  return child;
}

}  // namespace qz
