#include "xml/serialization/JSONValueDeserializers.h"

#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "common/uQzTypes.h"
#include "common/xs/SimpleTypes.h"
#include "xml/serialization/ValueText.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzJSONEnumDeserializer) { t.Name("uQzJSONSerializer.TQzJSONEnumDeserializer"); }
QZ_DESCRIBE_CLASS(TQzJSONStreamDeserializer) { t.Name("uQzJSONSerializer.TQzJSONStreamDeserializer"); }
QZ_DESCRIBE_CLASS(TQzJSONStringsDeserializer) { t.Name("uQzJSONSerializer.TQzJSONStringsDeserializer"); }
QZ_DESCRIBE_CLASS(TQzJSONXsDeserializer) { t.Name("uQzJSONSerializer.TQzJSONXsDeserializer"); }
QZ_DESCRIBE_CLASS(TQzJSONComponentDeserializer) { t.Name("uQzJSONSerializer.TQzJSONComponentDeserializer"); }
QZ_DESCRIBE_CLASS(TQzJSONValueDeserializer) { t.Name("uQzJSONSerializer.TQzJSONValueDeserializer"); }

TQzCanDeserialize TQzJSONEnumDeserializer::CanDeserialize(std::string&, std::string& name, std::string&, bool) {
  // A TValue takes the ordinal alone, so a name that it does not know cannot stop it.
  if (SameText(name, "asString")) return dynamic_cast<TQzJSONValueDeserializer*>(FParent) ? desIgnore : desYes;
  if (SameText(name, "asInt")) return desYes;
  if (SameText(name, "className")) return desIgnore;
  throw Exception(Format(
      R"("The JSON Enum Deserializer expected "asString" or "asInt", but the member "%s" was deserialized instead!)",
      name));
}

void TQzJSONEnumDeserializer::DeserializeValue(std::string_view, std::string_view name, std::string_view value,
                                               std::string_view) {
  if (FValueIsNull) return;
  auto& parent = *static_cast<TQzDeserializer*>(FParent);
  SameText(name, "asInt") ? parent.DeserializeValue({}, "asInt", value, "System.Integer")
                          : parent.DeserializeValue({}, "asString", value, "System.string");
}

TQzCanDeserialize TQzJSONStreamDeserializer::CanDeserialize(std::string& namespaceURI, std::string& name,
                                                            std::string& qualifiedTypeName, bool raiseIfNotFound) {
  ClearMember();
  if (SameText(name, "data")) return desYes;
  return TQzJSONDeserializer::CanDeserialize(namespaceURI, name, qualifiedTypeName, raiseIfNotFound);
}

void TQzJSONStreamDeserializer::DeserializeValue(std::string_view namespaceURI, std::string_view name,
                                                 std::string_view value, std::string_view qualifiedTypeName) {
  if (!SameText(name, "data"))
    return TQzJSONDeserializer::DeserializeValue(namespaceURI, name, value, qualifiedTypeName);
  TQzNetEncoding::Base64Ex().Decode(ValueToStr(value), GetInstance<TStream>());
}

void TQzJSONStreamDeserializer::ReadWholeValue(TQzJSONDataType dataType, std::string_view value) {
  if (dataType != jdtString || value.starts_with('{')) return TQzJSONDeserializer::ReadWholeValue(dataType, value);
  DeserializeValue({}, "data", value, {});
}

void TQzJSONStringsDeserializer::DeserializeStartType() {
  TQzJSONDeserializer::DeserializeStartType();
  GetInstance<TStrings>().Clear();
}

TQzCanDeserialize TQzJSONStringsDeserializer::CanDeserialize(std::string& namespaceURI, std::string& name,
                                                             std::string& qualifiedTypeName, bool) {
  ClearMember();
  if (SameText(name, "items") || name == ElementName) return desYes;
  return TQzJSONDeserializer::CanDeserialize(namespaceURI, name, qualifiedTypeName, false);
}

void TQzJSONStringsDeserializer::DeserializeValue(std::string_view namespaceURI, std::string_view name,
                                                  std::string_view value, std::string_view qualifiedTypeName) {
  if (FCanDeserialize != desYes) return;
  if (FMemberTypeInfo) return TQzJSONDeserializer::DeserializeValue(namespaceURI, name, value, qualifiedTypeName);
  GetInstance<TStrings>().Add(ValueToStr(value));
}

void TQzJSONXsDeserializer::StartObject() {
  detail::RequirePlainType(FInstanceTypeInfo);
  if (IsBeforeValue()) FValue.Assign({});
  TQzJSONDeserializer::StartObject();
}

void TQzJSONXsDeserializer::Value(TQzJSONDataType dataType, std::string_view value) {
  // One value is taken, as the value's own deserializer is done with it, and the next finds no place.
  if (IsInOwnArray() && std::exchange(FHasElement, true)) FailValue(value, *FInstanceTypeInfo);
  TQzJSONDeserializer::Value(dataType, value);
}

TQzCanDeserialize TQzJSONXsDeserializer::CanDeserialize(std::string&, std::string& name, std::string&, bool) {
  if (name == "className") return desIgnore;
  if (!FValue.TryGet<TXsDuration>()) {
    SelectMember(FValue);
    return desYes;
  }
  const TRttiField* part = TypeOf<TQzDuration>()->GetField(SameText(name, "monthts") ? "Months" : name);
  if (!part) FailValue(name, *FInstanceTypeInfo);
  if (!FDuration) FDuration.emplace();
  SelectMember(part->Place(TValueRef::Of(*FDuration)));
  return desYes;
}

void TQzJSONXsDeserializer::EndObject() {
  if (FDuration) {
    if (FDuration->Months < 0 || !(FDuration->Seconds >= 0))
      throw EConvertError("The parts of a duration have no sign");
    FValue.Get<TXsDuration>().Create(*FDuration);
  }
  TQzJSONDeserializer::EndObject();
}

void TQzJSONValueDeserializer::ReadWholeValue(TQzJSONDataType dataType, std::string_view value) {
  FValue.Get<TValue>() = dataType == jdtNull ? TValue(Variant::Null()) : ValueToVal(value, TypeNameOf(dataType, value));
}

void TQzJSONValueDeserializer::StartArray() {
  IsBeforeValue() ? ReadInto(std::vector<TValue>(), jdtArray) : SkipContainer();
}

void TQzJSONValueDeserializer::StartObject() {
  std::string name;
  const TTypeInfo* type = IsBeforeValue() && ReadClassName(name) ? FindType(name, tnkSchema) : nullptr;
  if (!type) return SkipContainer();
  if (type->TypeKind == qtkEnumeration || type->TypeKind == qtkSet) return ReadInto(TValue::Make(type), jdtObject);
  if (type == TypeOf<TQzDuration>()) return ReadInto(TXsDuration(), jdtObject);
  TValue held = NewHeldValue(*type);
  held.IsEmpty() ? SkipContainer() : ReadInto(std::move(held), jdtObject);
}

void TQzJSONValueDeserializer::ReadInto(TValue value, TQzJSONDataType container) {
  SelectMember(FValue.Get<TValue>() = std::move(value));
  FCanDeserialize = desYes;
  CreateChildDeserializerIfNeeded(FName);
  OpenMember(container);
}

}  // namespace qz
