#pragma once

#include <span>
#include <string>
#include <string_view>

#include "xml/serialization/CustomSerializer.h"
#include "xml/serialization/Helper.h"
#include "xml/serialization/Hints.h"

namespace qz {

enum class TQzSerializerMemberType : uint8_t { smtProperty, smtField };
using enum TQzSerializerMemberType;

class IQzSerializer : public virtual IQzCustomSerializer {
 public:
  static constexpr std::string_view IID = "{50458569-8419-4DBC-BF78-D7AC5A927C04}";

  virtual TQzSerializedData Serialize() = 0;
  /// Writes at the stream's position. After a failure the stream holds what was written until then.
  virtual void Serialize(TStream& stream) = 0;
};

/// Walks a value by its type information and reports it to four write events, which a format implements. Each nested
/// object, record and array is written by a child serializer, of the class that is registered for its type.
///
/// Its flags are "excluderoot", for no markup around the whole, and "excludechildren", for no members that are
/// objects, records or interfaces. Throughout, `index` is an array element's position and -1 for anything else.
class TQzSerializer : public TQzCustomSerializer, public virtual IQzSerializer {
 public:
  QZ_DECLARE_CLASS(TQzSerializer);

  TQzSerializedData Serialize() override;
  void Serialize(TStream& stream) override;
  /// Writes the call of an event, its arguments named after the event's parameters. `typeName` is not used.
  virtual void Serialize(TStream& stream, const TTypeInfo* eventType, std::string_view typeName,
                         std::span<const TValue> arguments);

  void SetParam(std::string_view name, std::string_view value) override;
  void SetParent(TQzCustomSerializer* parent) override;

  // The write events. A member is a name and then a value, or a start, parts and an end. The root's name is empty.

  virtual void SerializeStartType(std::string_view /*name*/, const TTypeInfo* /*type*/, int /*index*/) {}
  virtual void SerializeEndType(std::string_view /*name*/, const TTypeInfo* /*type*/, int /*index*/) {}
  virtual void SerializeName(std::string_view /*name*/, TQzSerializerMemberType /*memberType*/,
                             TQzTypeKind /*parentKind*/, TQzTypeKind /*kind*/) {}
  /// An empty value is written as null.
  virtual void SerializeValue(std::string_view /*name*/, const TTypeInfo* /*type*/, const TValueRef& /*value*/,
                              int /*index*/, TQzAttributeList /*attributes*/) {}
  /// Adds text to the output as it stands.
  void Write(std::string_view text) { Output() += text; }
  void Write(std::u16string_view text);

  // The steps of the walk, for helpers.

  Ref<TQzSerializer> CreateChildSerializer(TQzBoundValue value);
  /// A member, name and all. One of interface type must support IQzSerializable or IQzObject.
  void SerializeFieldOrProp(std::string_view name, const TValueRef& value, TQzAttributeList attributes = {});
  /// An element of an array or list. An object that is already being written further out is written as nil.
  void SerializeElement(std::string_view name, const TValueRef& value, int index);
  /// These write a value whose name has been given. A component that has another owner is written as its name.
  void SerializeClass(std::string_view name, TClass declaredClass, TObject* object, int index);
  /// The object must support IQzSerializable, or else IDispatch, whose methods without parameters are then written.
  void SerializeInterface(std::string_view name, const TTypeInfo* type, IInterface* object, int index);
  void SerializeRecord(std::string_view name, const TValueRef& record, int index);
  void SerializeArray(std::string_view name, const TValueRef& array, int index);
  void SerializeChild(std::string_view name, TQzBoundValue value, int index);
  /// Offers an object to the helper that is registered for its class, and tells whether that has written it.
  bool SerializeByHelper(std::string_view name, const TValueRef& value);

 protected:
  /// Writes what lies between the start and the end of the bound value.
  virtual void DoSerialize(std::string_view name);
  /// Writes an object's own text as a value.
  virtual void SerializeOwnText(std::string_view name, const TTypeInfo* type, IQzSerializable& object, int index);

  /// The end of the output, which a format appends to. It is never empty once something has been written.
  std::string& Output() { return *FOutput; }
  /// Whether a value of the type has a start and an end. Only a root may ask about a simple type.
  bool HasMarkup(const TTypeInfo& type) const;
  /// Raises EQzSerializeException with the path of the member that is being written.
  [[noreturn]] void Fail(std::string_view reason) const;

 private:
  void WriteTo(TStream& stream, auto action);
  void WriteContent(std::string_view name, bool isRoot);
  void WriteMembers();
  void WriteElements();
  void WriteMember(std::string_view name, const TTypeInfo* type, const TValueRef& value, TQzAttributeList attributes,
                   const SerializerHint* helperHint);
  void WriteValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                  TQzAttributeList attributes, bool withName);
  void WriteObject(std::string_view name, TClass declaredClass, TObject* object, int index, bool withName);
  void WriteInterface(std::string_view name, const TTypeInfo* type, IInterface* object, int index, bool withName);
  void WriteName(std::string_view name, const TTypeInfo* type);
  Ref<TQzSerializer> CreatePlainChild(const TTypeInfo* type);

  std::string FBuffer;
  std::string* FOutput = &FBuffer;
  std::string_view FMemberName;
  IQzSerializerHelper* FHelper = nullptr;
  bool FExcludeChildren = false;
};

using TQzSerializerClass = TClass;

}  // namespace qz
