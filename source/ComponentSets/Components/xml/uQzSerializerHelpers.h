#pragma once

#include <vector>

#include "Platform/rtl/Lists.h"
#include "xml/serialization/Helper.h"

// The helpers that are registered from the start. A list or dictionary is written as an array, and as the root in a
// member "Items". Reading appends to a list, and adds a null item for a nil element; it adds to a dictionary.

namespace qz {

/// An entry of a dictionary as it is written.
struct TSchemaPair {
  TValue Key, Value;
};
using TSchemaDictionary = std::vector<TSchemaPair>;

void Describe(Type<TSchemaPair>& t);

/// For TQzCustomSimpleType, which stands for its value.
class TQzSimpleTypeSerializerHelper : public TQzSerializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzSimpleTypeSerializerHelper);

  void Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo* type, const TValueRef& value,
                 bool& handled) override;
};

/// Takes any member's text and converts it as the format reads a value of the object's value type, so that the JSON
/// escapes of a string are resolved rather than kept; a null value leaves the object as it was.
class TQzSimpleTypeDeserializerHelper : public TQzDeserializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzSimpleTypeDeserializerHelper);

  TQzCanDeserialize CanDeserialize(TQzDeserializer&, std::string&, std::string&, std::string&) override;
  void DeserializeValue(TQzDeserializer& deserializer, std::string_view namespaceURI, std::string_view name,
                        std::string_view value, std::string_view qualifiedTypeName, bool& handled) override;
};

/// For TList, whose items are written and read like the elements of an array.
class TQzListSerializerHelper : public TQzSerializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzListSerializerHelper);

  void Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo* type, const TValueRef& value,
                 bool& handled) override;

 protected:
  virtual void SerializeItem(TQzSerializer& list, std::string_view name, const TValueRef& item, int index);
};

class TQzListDeserializerHelper : public TQzDeserializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzListDeserializerHelper);

  TQzCanDeserialize CanDeserialize(TQzDeserializer& deserializer, std::string& namespaceURI, std::string& name,
                                   std::string& qualifiedTypeName) override;

 protected:
  virtual TQzCanDeserialize StartItem(TQzDeserializer& deserializer, std::string_view name);
};

/// For TObjectList, whose items are written in full even where a member would be a name or left out.
class TQzObjectListSerializerHelper : public TQzListSerializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzObjectListSerializerHelper);

 protected:
  void SerializeItem(TQzSerializer& list, std::string_view name, const TValueRef& item, int index) override;
};

/// A list that does not own its objects is not filled, and an element that names a class which the list cannot hold is
/// skipped.
class TQzObjectListDeserializerHelper : public TQzListDeserializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzObjectListDeserializerHelper);

 protected:
  TQzCanDeserialize StartItem(TQzDeserializer& deserializer, std::string_view name) override;
};

/// For TObjectDictionary: an "item" with "Key" and "Value" for each entry.
class TQzDictionarySerializerHelper : public TQzSerializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzDictionarySerializerHelper);

  void Serialize(TQzSerializer& serializer, std::string_view name, const TTypeInfo* type, const TValueRef& value,
                 bool& handled) override;
};

/// Reads what TQzDictionarySerializerHelper writes. Each entry is added once it is read whole, and a key that is
/// there already gets the new value; the other entries stay.
class TQzDictionaryDeserializerHelper : public TQzDeserializerHelper {
 public:
  QZ_DECLARE_CLASS(TQzDictionaryDeserializerHelper);

  TQzCanDeserialize CanDeserialize(TQzDeserializer& deserializer, std::string& namespaceURI, std::string& name,
                                   std::string& qualifiedTypeName) override;
  void DeserializeEndType(TQzDeserializer& deserializer) override;

 private:
  void AddPending(TQzDeserializer& deserializer);

  /// The entry being read.
  TValue FPending;
};

}  // namespace qz
