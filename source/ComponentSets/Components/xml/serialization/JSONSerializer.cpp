#include "xml/serialization/JSONSerializer.h"

#include <cmath>

#include "common/uQzEncodings.h"
#include "common/uQzStreams.h"
#include "common/uQzStringUtils.h"
#include "common/uQzTypes.h"
#include "common/xs/SimpleTypes.h"
#include "xml/json/Escape.h"
#include "xml/serialization/ValueText.h"
#include "xml/utils/TypedValues.h"

namespace qz {
namespace {

void AppendQuoted(std::string& json, std::string_view text) {
  json += '"';
  QzAppendStrToJSON(json, text);
  json += '"';
}

// Whether the text can stand between quotes as it is.
bool IsStringBody(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"' || static_cast<uint8_t>(text[i]) < ' ') return false;
    if (text[i] != '\\') continue;
    if (++i == text.size() || !QzCharInSet(text[i], "\"\\/bfnrtu")) return false;
    if (text[i] == 'u' && (text.size() - i <= 4 ||
                           !std::ranges::all_of(text.substr(i + 1, 4), [](char c) { return HexDigitValue(c) >= 0; }))) {
      return false;
    }
  }
  return IsValidUtf8(text);
}

void AppendString(std::string& json, const TValueRef& value) {
  const std::string* text = value.TryGetString();
  if (!text) return AppendQuoted(json, value.AsString());
  if (!value.TryGet<QzJSONString>() || !IsStringBody(*text)) return AppendQuoted(json, *text);
  json.append("\"").append(*text).append("\"");
}

// JSON has no number for NaN and the infinities, so their texts go in a string, which a float reads back. Every
// other number's text ends in a digit.
void AppendNumber(std::string& json, const TValueRef& value) {
  const size_t start = json.size();
  QzAppendXMLFloat(json, value);
  if (IsDigit(json.back())) return;
  json.insert(start, 1, '"');
  json += '"';
}

void OpenObject(std::string& json, const TTypeInfo& type) {
  json.append(R"({"className":")").append(type.SchemaName()) += '"';
}

void AppendNamed(std::string& json, const TValueRef& value) {
  OpenObject(json, *value.Type());
  json += R"(,"asString":)";
  AppendQuoted(json, detail::OrdinalToNames(*value.Type(), value.AsOrdinal()));
  json += R"(,"asInt":)";
  detail::AppendOrdinal(json, value);
  json += '}';
}

// The value is present, and of a type that has a text.
void AppendSimple(std::string& json, const TValueRef& value, TQzAttributeList attributes) {
  const TTypeInfo& type = *value.Type();
  switch (type.MainTypeKind()) {
    case mtkInteger:
      return type.Kind == tkEnumeration || type.Kind == tkSet ? AppendNamed(json, value)
                                                              : detail::AppendOrdinal(json, value);
    case mtkFloat: return AppendNumber(json, value);
    case mtkString: return AppendString(json, value);
    case mtkBoolean: json += value.AsOrdinal() ? "true" : "false"; return;
    default:
      json += '"';
      detail::AppendMoment(json, value, attributes);
      json += '"';
  }
}

// What stands in for a value of a type that has no text.
void AppendPlaceholder(std::string& json, const TTypeInfo& type, const TValueRef& value) {
  if (type.MainTypeKind() == mtkArray) {
    if (!value.IsEmpty() && (value.MainTypeKind() != mtkArray || value.GetArrayLength() > 0)) {
      throw Exception("JSON Arrays must be serialized by a ChildSerializer!");
    }
    json += "[]";
  } else if (const auto* raw = value.TryGet<QzJSONString>()) {
    json += raw->str();
  } else if (type.MainTypeKind() != mtkComplex && type.Kind != tkMethod && type.Kind != tkClassRef) {
    throw Exception("Unsupported TypeKind detected!");
  } else if (value.IsNull() || (value.MainTypeKind() == mtkString && value.AsString().empty())) {
    json += "{}";
  } else if (value.MainTypeKind() == mtkString) {
    AppendQuoted(json, value.AsString());
  } else if (value.MainTypeKind() == mtkInteger) {
    detail::AppendOrdinal(json, value);
  } else {
    throw Exception("JSON Ojbects must be serialized by a ChildSerializer!");
  }
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzJSONSerializer) { t.Name("uQzJSONSerializer.TQzJSONSerializer"); }
QZ_DESCRIBE_CLASS(TQzJSONStreamSerializer) { t.Name("uQzJSONSerializer.TQzJSONStreamSerializer"); }
QZ_DESCRIBE_CLASS(TQzJSONStringsSerializer) { t.Name("uQzJSONSerializer.TQzJSONStringsSerializer"); }
QZ_DESCRIBE_CLASS(TQzJSONXsSerializer) { t.Name("uQzJSONSerializer.TQzJSONXsSerializer"); }
QZ_DESCRIBE_CLASS(TQzJSONComponentSerializer) { t.Name("uQzJSONSerializer.TQzJSONComponentSerializer"); }

// The last character decides, so the commas stay right whatever a hook leaves out or adds.
std::string& TQzJSONSerializer::Separated() {
  std::string& json = Output();
  const char last = json.empty() ? ',' : json.back();
  if (last != ':' && last != '[' && last != '{' && last != ',') json += ',';
  return json;
}

void TQzJSONSerializer::SerializeStartType(std::string_view, const TTypeInfo* type, int) {
  if (!HasMarkup(*type)) return;
  FInArray = type->MainTypeKind() == mtkArray;
  FInArray ? void(Separated() += '[') : OpenObject(Separated(), *type);
}

void TQzJSONSerializer::SerializeEndType(std::string_view, const TTypeInfo* type, int) {
  if (!HasMarkup(*type)) return;
  FInArray = false;
  Output() += type->MainTypeKind() == mtkArray ? ']' : '}';
}

void TQzJSONSerializer::SerializeName(std::string_view name, TQzSerializerMemberType, TQzTypeKind, TQzTypeKind) {
  if (FInArray || (FInstanceTypeInfo && FInstanceTypeInfo->MainTypeKind() == mtkArray)) return;
  std::string& json = Separated();
  const auto isPlain = [](char c) { return IsLetter(static_cast<uint8_t>(c)) || IsDigit(c) || c == '_'; };
  if (!name.empty() && std::ranges::all_of(name, isPlain)) {
    json += '"';
    json += LowerCase(name[0]);
    json.append(name.substr(1)).append("\":");
  } else {
    AppendQuoted(json, QzCharCase(name, ccFirstLower));
    json += ':';
  }
}

void TQzJSONSerializer::SerializeValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                                       TQzAttributeList attributes) {
  if (type->Kind == tkVariant) {
    const TValue content = value.Unwrap();
    if (content.IsNull()) return void(Separated() += "null");
    return SerializeValue(name, detail::ContentType(content), content, index, {});
  }
  std::string& json = Separated();
  if (!detail::HasText(*type)) return AppendPlaceholder(json, *type, value);
  if (!type->PlainType && value.Type() == type) return AppendSimple(json, value, attributes);

  const TValue plain = detail::Coerced(*type, value);
  if (!plain.IsEmpty()) return AppendSimple(json, plain, attributes);
  type->Kind == tkSet || type->TypeKind == qtkEnumeration ? AppendNamed(json, TValue::Make(type))
                                                          : void(json += "null");
}

void TQzJSONSerializer::SerializeOwnText(std::string_view, const TTypeInfo*, IQzSerializable& object, int) {
  // Without its braces the text would be no value.
  TStringList params;
  if (GetParams()) params.Assign(*GetParams());
  params.SetValue("excluderoot", {});
  const TQzSerializedData text = object.Serialize(sfJSON, &params);
  Separated() += text.empty() ? "{}" : text;
}

void TQzJSONStreamSerializer::DoSerialize(std::string_view name) {
  TQzJSONSerializer::DoSerialize(name);
  TStream& stream = GetInstance<TStream>();
  const int64_t position = stream.GetPosition();
  std::string storage;
  const std::string data = TQzNetEncoding::Base64Ex().EncodeBytesToString(QzStreamToReadBuf(stream, storage));
  stream.SetPosition(position);
  SerializeFieldOrProp("data", TValueRef::Of(data));
}

void TQzJSONStringsSerializer::DoSerialize(std::string_view name) {
  TQzJSONSerializer::DoSerialize(name);
  const TTypeInfo* array = TypeOf<std::vector<std::string>>();
  SerializeName("items", smtProperty, qtkClass, qtkDynArray);
  SerializeStartType("items", array, -1);
  int index = 0;
  for (const std::string& item : GetInstance<TStrings>()) SerializeElement("item", TValueRef::Of(item), index++);
  SerializeEndType("items", array, -1);
}

void TQzJSONXsSerializer::SerializeValue(std::string_view name, const TTypeInfo*, const TValueRef&, int index,
                                         TQzAttributeList) {
  const TTypeInfo* plainType = detail::RequirePlainType(FInstanceTypeInfo);
  const auto* duration = FValue.TryGet<TXsDuration>();
  if (!duration) return TQzJSONSerializer::SerializeValue(name, plainType, FValue.Unwrap(), index, {});

  std::string& json = Separated();
  if (duration->IsNull()) return void(json += "{}");
  const TQzDuration& parts = duration->GetValue();
  OpenObject(json, *TypeOf<TQzDuration>());
  json += Format(R"(,"negative":%s,"monthts":%d,"seconds":)", parts.Negative ? "true" : "false", parts.Months);
  AppendNumber(json, TValueRef::Of(parts.Seconds));
  json += '}';
}

void TQzJSONComponentSerializer::DoSerialize(std::string_view name) {
  if (const TComponent* owner = GetInstance<TComponent>().GetOwner()) {
    SerializeFieldOrProp("Owner", TValueRef::Of(owner->GetName()));
  }
  TQzJSONSerializer::DoSerialize(name);
}

}  // namespace qz
