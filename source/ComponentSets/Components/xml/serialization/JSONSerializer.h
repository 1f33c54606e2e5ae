#pragma once

#include "xml/serialization/Serializer.h"

namespace qz {

/// Writes compact JSON. An object or record starts with its "className", and its members' names start in lower case.
/// Nil is `{}`; an enumeration or set is an object with "asString" and "asInt"; NaN and the infinities are the
/// strings "NaN", "INF" and "-INF", which a float, a nullable float and the DOM read back.
class TQzJSONSerializer : public TQzSerializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONSerializer);

  TQzSerializeFormat GetFormat() const override { return sfJSON; }

  void SerializeStartType(std::string_view name, const TTypeInfo* type, int index) override;
  void SerializeEndType(std::string_view name, const TTypeInfo* type, int index) override;
  /// Writes nothing inside an array.
  void SerializeName(std::string_view name, TQzSerializerMemberType memberType, TQzTypeKind parentKind,
                     TQzTypeKind kind) override;
  void SerializeValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                      TQzAttributeList attributes) override;

 protected:
  void SerializeOwnText(std::string_view name, const TTypeInfo* type, IQzSerializable& object, int index) override;
  /// The output, with a comma added if something stands before the next name or value at this level.
  std::string& Separated();

 private:
  bool FInArray = false;
};

/// Adds "data", the whole content in Base64.
class TQzJSONStreamSerializer : public TQzJSONSerializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONStreamSerializer);

 protected:
  void DoSerialize(std::string_view name) override;
};

/// Adds "items", an array of the strings.
class TQzJSONStringsSerializer : public TQzJSONSerializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONStringsSerializer);

 protected:
  void DoSerialize(std::string_view name) override;
};

/// Writes a nullable record as its plain value or `null`. A duration is an object with "negative", "monthts" (so
/// spelt) and "seconds", or `{}`.
class TQzJSONXsSerializer : public TQzJSONSerializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONXsSerializer);

  void SerializeValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                      TQzAttributeList attributes) override;
};

/// Starts with "owner", the owner's name.
class TQzJSONComponentSerializer : public TQzJSONSerializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONComponentSerializer);

 protected:
  void DoSerialize(std::string_view name) override;
};

}  // namespace qz
