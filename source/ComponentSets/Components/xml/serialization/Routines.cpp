/*
 * Finds the serializer or deserializer class registered for a format and a type, creates an
 * instance bound to the value, and runs it. The one-call routines lead down to QzCreateSerializer
 * and QzCreateDeserializer; the Ex forms first check the type they are given, then build the same
 * kind of bound value from the address and type. Reading goes through Run or, where the result is
 * returned as an owned object, through the longest QzCreateFrom.
 */
#include "xml/serialization/Routines.h"

namespace qz {
namespace {

// The registry knows these formats; the others of the type's range have no pairs and no names.
bool IsKnown(TQzSerializeFormat format) { return static_cast<size_t>(format) < QzDataSerializationFormatType.size(); }

// An unknown format must not index the name table, so it appears as its number: a value of 7
// beyond the table gives "7" in the errors below.
std::string NameOf(TQzSerializeFormat format) {
  return IsKnown(format) ? std::string(QzDataSerializationFormatType[static_cast<size_t>(format)])
                         : std::to_string(static_cast<int>(format));
}

// An address and a type leave the value unbound, which a root array must be (in a TValue).
bool IsArray(const TTypeInfo* type) { return type && (type->Kind == tkArray || type->Kind == tkDynArray); }

template <class T>
Ref<T> Create(TClass descendant, TQzBoundValue&& value) {
  // The new object passes straight from its creator to the Ref, which therefore also frees it if
  // Bind raises.
  Ref<T> result = AdoptRef(detail::Instantiate<T>(descendant).release());
  result->Bind(std::move(value));
  return result;
}

void* Run(const Ref<TQzDeserializer>& deserializer, auto& input, TQzDeserializerObjectList* createdObjects = nullptr) {
  // Has to come before Deserialize, which creates the objects that the list collects.
  deserializer->SetCreatedObjects(createdObjects);
  deserializer->Deserialize(input);
  // Takes the root object away from the deserializer and lets go of it, since it must outlive the
  // deserializer; the caller gets its address from the next line. If Deserialize raises, this is
  // not reached and the deserializer keeps what it owns.
  deserializer->ReleaseInstance().release();
  return deserializer->GetInstancePtr();
}

}  // namespace

void QzRegisterSerializer(TQzSerializeFormat format, const TTypeInfo* type, TQzSerializerClass serializer,
                          TQzDeserializerClass deserializer) {
  QZ_ASSERT(!serializer || serializer->InheritsFrom(TypeOf<TQzSerializer>()));
  QZ_ASSERT(!deserializer || deserializer->InheritsFrom(TypeOf<TQzDeserializer>()));
  QZ_ASSERT(IsKnown(format), "Only the registry's formats take serializers");
  TQzTypes::RegisterTypeSerializers(type, format, {serializer, deserializer});
}

TQzSerializerClass QzFindSerializerClass(TQzSerializeFormat format, const TTypeInfo* type) {
  // Null comes about in two ways: no pair is found, or the pair was registered with null for this
  // half. An unknown format is not looked up at all.
  const TQzSerializerPair* pair = IsKnown(format) ? TQzTypes::FindSerializers(type, format) : nullptr;
  return pair ? pair->Serializer : nullptr;
}

TQzDeserializerClass QzFindDeserializerClass(TQzSerializeFormat format, const TTypeInfo* type) {
  const TQzSerializerPair* pair = IsKnown(format) ? TQzTypes::FindSerializers(type, format) : nullptr;
  return pair ? pair->Deserializer : nullptr;
}

Ref<TQzSerializer> QzCreateSerializer(TQzSerializeFormat format, TQzBoundValue value) {
  if (const TValue* held = value.TryGet<TValue>()) {
    // Unwraps one TValue per call, so that the lookup below sees the type of the content. The
    // content of a borrowed value is bound where it lies; that of an owning one would die with
    // this call, so it is copied into a new TValue first.
    return QzCreateSerializer(format, value.IsBorrowed() ? TQzBoundValue(*held) : TQzBoundValue(TValue(*held)));
  }
  // The type is asked for here, while the value is still whole; the last line moves from it.
  const TClass found = QzFindSerializerClass(format, value.RealType());
  if (!found) throw Exception(Format("There is no registered serializer for \"%s\"!", NameOf(format)));
  return Create<TQzSerializer>(found, std::move(value));
}

Ref<TQzDeserializer> QzCreateDeserializer(TQzSerializeFormat format, TQzTargetValue value) {
  const TClass found = QzFindDeserializerClass(format, value.RealType());
  if (!found) throw Exception(Format("There is no registered deserializer for \"%s\"!", NameOf(format)));
  return Create<TQzDeserializer>(found, std::move(value));
}

Ref<TQzSerializer> QzCreateSerializerEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type) {
  // A null type is left to QzCreateSerializer to judge. This test precedes the one for arrays, so
  // an array type without a serializer gets this message and not the next.
  if (type && !QzFindSerializerClass(format, type)) {
    throw Exception(Format("There is no \"%s\" registered serializer for %s!", NameOf(format), type->QualifiedName));
  }
  if (IsArray(type)) {
    throw EQzSerializeException(
        "Serialization failure at \"\"\r\nThe type of the value does not match the type of the instanceinfo!");
  }
  return QzCreateSerializer(format, {instance, type});
}

Ref<TQzDeserializer> QzCreateDeserializerEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type) {
  if (type && !QzFindDeserializerClass(format, type)) {
    throw Exception(Format("There is no registered %s deserializer for %s!", NameOf(format), type->Name));
  }
  if (IsArray(type)) throw Exception("The MemberValueType is NIL!");
  return QzCreateDeserializer(format, {instance, type});
}

TQzSerializedData QzSerialize(TQzSerializeFormat format, TQzBoundValue value) {
  return QzCreateSerializer(format, std::move(value))->Serialize();
}

void QzSerialize(TQzSerializeFormat format, TQzBoundValue value, TStream& stream) {
  QzCreateSerializer(format, std::move(value))->Serialize(stream);
}

TQzSerializedData QzSerializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type) {
  return QzCreateSerializerEx(format, instance, type)->Serialize();
}

void QzSerializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type, TStream& stream) {
  QzCreateSerializerEx(format, instance, type)->Serialize(stream);
}

void* QzDeserialize(TQzSerializeFormat format, TQzTargetValue value, std::string_view data,
                    TQzDeserializerObjectList* createdObjects) {
  return Run(QzCreateDeserializer(format, std::move(value)), data, createdObjects);
}

void* QzDeserialize(TQzSerializeFormat format, TQzTargetValue value, TStream& stream,
                    TQzDeserializerObjectList* createdObjects) {
  return Run(QzCreateDeserializer(format, std::move(value)), stream, createdObjects);
}

void* QzDeserializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type,
                      std::string_view data) {
  return Run(QzCreateDeserializerEx(format, instance, type), data);
}

void* QzDeserializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type, TStream& stream) {
  return Run(QzCreateDeserializerEx(format, instance, type), stream);
}

std::unique_ptr<TObject> QzCreateFrom(TQzSerializeFormat format, std::string_view data) {
  return QzCreateFrom(format, nullptr, nullptr, data);
}

std::unique_ptr<TObject> QzCreateFrom(TQzSerializeFormat format, TComponent* owner, std::string_view data) {
  return QzCreateFrom(format, owner, nullptr, data);
}

std::unique_ptr<TObject> QzCreateFrom(TQzSerializeFormat format, TComponent* owner, TObject* parent,
                                      std::string_view data) {
  // The empty target gives no type, so the class of the new object has to come from the data.
  const Ref<TQzDeserializer> deserializer = QzCreateDeserializer(format, {});
  // Both parameters must be in place before Deserialize creates the object. Either may be null, as
  // the shorter overloads pass them.
  deserializer->SetObjParam("Owner", owner);
  deserializer->SetObjParam("Parent", parent);
  deserializer->Deserialize(data);
  // Unlike Run, this keeps the object owned on its way out: a caller who drops the result frees
  // it.
  return deserializer->ReleaseInstance();
}

}  // namespace qz
