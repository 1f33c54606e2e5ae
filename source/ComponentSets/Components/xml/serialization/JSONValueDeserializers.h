#pragma once

#include "common/uQzDateUtils.h"
#include "xml/serialization/JSONDeserializer.h"

// The JSON deserializers of the types that are not read member by member.

namespace qz {

/// Reads the object of an enumeration or set into its parent's current member. Of "asString" and "asInt" the later one
/// wins, which is "asInt" in what the serializer writes; in a TValue only "asInt" counts, and without it the ordinal is
/// 0.
class TQzJSONEnumDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONEnumDeserializer);

  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;
  void DeserializeValue(std::string_view namespaceURI, std::string_view name, std::string_view value,
                        std::string_view qualifiedTypeName) override;
};

/// Decodes "data", or a string in place of the object, and writes it at the stream's position.
class TQzJSONStreamDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONStreamDeserializer);

  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;
  void DeserializeValue(std::string_view namespaceURI, std::string_view name, std::string_view value,
                        std::string_view qualifiedTypeName) override;

 protected:
  void ReadWholeValue(TQzJSONDataType dataType, std::string_view value) override;
};

/// Replaces the strings with those of "items".
class TQzJSONStringsDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONStringsDeserializer);

  void DeserializeStartType() override;
  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;
  void DeserializeValue(std::string_view namespaceURI, std::string_view name, std::string_view value,
                        std::string_view qualifiedTypeName) override;
};

/// Reads a nullable record, whose facets check the value. A duration comes as its text or as its object.
class TQzJSONXsDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONXsDeserializer);

  void StartObject() override;
  void EndObject() override;
  /// An array in place of the value gives its first element, and any other element raises.
  void Value(TQzJSONDataType dataType, std::string_view value) override;
  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;

 private:
  std::optional<TQzDuration> FDuration;
  bool FHasElement = false;
};

class TQzJSONComponentDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONComponentDeserializer);
};

/// Reads any JSON value into a TValue: a number as an Int64 or an Extended, `null` as a Null Variant, an array as a
/// vector of TValue, and an object as the registered type that its "className" names. Without such a name the TValue
/// stays as it is. It owns a new object unless the list of created objects does.
class TQzJSONValueDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONValueDeserializer);

  void StartObject() override;
  void StartArray() override;

 protected:
  void ReadWholeValue(TQzJSONDataType dataType, std::string_view value) override;

 private:
  void ReadInto(TValue value, TQzJSONDataType container);
};

}  // namespace qz
