#pragma once

#include <memory>
#include <string_view>

#include "common/uQzTypes.h"
#include "xml/serialization/Deserializer.h"
#include "xml/serialization/Serializer.h"

namespace qz {

/// The value as JSON or XML: `QzSerialize(sfJSON, order)`.
///
/// A member that refers back to an object that is being written is left out, and such an element is written as nil.
/// Arrays of arrays, and values nested beyond MaxNestingDepth, raise EQzSerializeException.
TQzSerializedData QzSerialize(TQzSerializeFormat format, TQzBoundValue value);
void QzSerialize(TQzSerializeFormat format, TQzBoundValue value, TStream& stream);

/// Fills the value, and returns its address (an object's as a TObject*). Members that the data does not name keep
/// their values; a name that is no member raises EQzSerializeException.
///
/// Objects are created for nil members and for a null root pointer. The data may choose a registered descendant of a
/// member's class, and nothing else. A `unique_ptr`, a `Ref` or an owning list owns its new object. One that goes into
/// a plain pointer is added to `createdObjects`; without that list, it is left to whoever holds the pointer.
void* QzDeserialize(TQzSerializeFormat format, TQzTargetValue value, std::string_view data,
                    TQzDeserializerObjectList* createdObjects = nullptr);
void* QzDeserialize(TQzSerializeFormat format, TQzTargetValue value, TStream& stream,
                    TQzDeserializerObjectList* createdObjects = nullptr);

/// A new object of whichever registered class the data names. Components get the owner and controls the parent; an
/// owner frees the result only if the caller lets go of it.
std::unique_ptr<TObject> QzCreateFrom(TQzSerializeFormat format, std::string_view data);
std::unique_ptr<TObject> QzCreateFrom(TQzSerializeFormat format, TComponent* owner, std::string_view data);
std::unique_ptr<TObject> QzCreateFrom(TQzSerializeFormat format, TComponent* owner, TObject* parent,
                                      std::string_view data);

/// The serializer or deserializer that is registered for the value, for a caller who wants to set parameters first.
/// These raise when there is none, as for a format beyond JSON and XML, whose name is then its number.
Ref<TQzSerializer> QzCreateSerializer(TQzSerializeFormat format, TQzBoundValue value);
Ref<TQzDeserializer> QzCreateDeserializer(TQzSerializeFormat format, TQzTargetValue value);

/// Has a type, and the descendants of a class, written and read by these classes, either of which may be null. A null
/// type sets the format's default. Takes no lock, so register before other threads serialize.
void QzRegisterSerializer(TQzSerializeFormat format, const TTypeInfo* type, TQzSerializerClass serializer,
                          TQzDeserializerClass deserializer);
/// Null when there is none.
TQzSerializerClass QzFindSerializerClass(TQzSerializeFormat format, const TTypeInfo* type);
TQzDeserializerClass QzFindDeserializerClass(TQzSerializeFormat format, const TTypeInfo* type);

// The same routines for a value that is given as an address and a type. An array cannot be: its value must come in a
// TValue, so the serializers raise EQzSerializeException "...The type of the value does not match the type of the
// instanceinfo!" and the deserializers Exception "The MemberValueType is NIL!", before anything is written or read.

Ref<TQzSerializer> QzCreateSerializerEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type);
Ref<TQzDeserializer> QzCreateDeserializerEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type);
TQzSerializedData QzSerializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type);
void QzSerializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type, TStream& stream);
/// With a class and no instance, the caller owns the new object that is returned.
void* QzDeserializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type, std::string_view data);
void* QzDeserializeEx(TQzSerializeFormat format, TQzInstancePtr instance, const TTypeInfo* type, TStream& stream);
inline constexpr auto& QzFindSerializerClassEx = QzFindSerializerClass;
inline constexpr auto& QzFindDeserializerClassEx = QzFindDeserializerClass;

}  // namespace qz
