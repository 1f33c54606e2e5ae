#include "xml/serialization/JSONDeserializer.h"

#include "Platform/rtl/Text.h"
#include "xml/json/Escape.h"
#include "xml/json/FormReader.h"
#include "xml/json/Scan.h"
#include "xml/serialization/JSONValueDeserializers.h"

namespace qz {
namespace {

constexpr std::string_view ClassNameMember = "className";

std::string_view Before(std::string_view text, char end) { return text.substr(0, text.find(end)); }

// What follows the first `c`, less its leading white space.
std::string_view After(std::string_view text, char c) {
  const size_t at = text.find(c);
  return at == text.npos ? std::string_view() : TrimLeft(text.substr(at + 1));
}

bool IsBlankOrBrackets(std::string_view text) {
  return std::ranges::all_of(text, [](uint8_t c) { return c <= ' ' || c == '[' || c == ']'; });
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzJSONDeserializer) { t.Name("uQzJSONSerializer.TQzJSONDeserializer"); }

std::unique_ptr<TQzJSONReader> TQzJSONDeserializer::CreateJSONReader() {
  const std::string flag = GetParam("UrlEncoded");
  return QzCreateJSONReader(SameText(flag, "true") || flag == "1");
}

void TQzJSONDeserializer::DoDeserialize() {
  // A reader that is already there belongs to the outer text, in which this one was a string of JSON.
  const auto reader = FJSONReader ? QzCreateJSONReader(false) : CreateJSONReader();
  const ScopeExit restore = [this, outer = FJSONReader, outerIsForm = FIsForm] {
    FJSONReader = outer;
    FIsForm = outerIsForm;
  };
  FJSONReader = reader.get();
  FIsForm = dynamic_cast<TQzFormURLEncodedJSONReader*>(FJSONReader);
  FIsOwnClass = ClassInfo() == StaticClassInfo();
  reader->SetErrorHandler(this);
  reader->SetContentHandler(this);
  reader->ParseStream(*FStream, cpUTF8);
}

void TQzJSONDeserializer::SetParent(TQzCustomSerializer* parent) {
  QZ_ASSERT(parent && (parent == FParent || parent->ClassInfo()->InheritsFrom(StaticClassInfo())));
  // A recycled child comes back to the same parent, and its class is the one it was.
  if (parent != FParent) FIsOwnClass = ClassInfo() == StaticClassInfo();
  TQzDeserializer::SetParent(parent);
  FJSONReader = static_cast<TQzJSONDeserializer*>(parent)->FJSONReader;
  FIsForm = static_cast<TQzJSONDeserializer*>(parent)->FIsForm;
  if (FJSONReader) FJSONReader->SetContentHandler(this);
}

bool TQzJSONDeserializer::ResetFormat() {
  if (!FIsOwnClass) return false;  // Known since it became a child.
  FCanDeserialize = desNo;
  FMemberName.clear();
  FDataType.clear();
  FNamespace.clear();
  FLevel = FDisabledCnt = 0;
  FInArray = FLooksThrough = false;
  FPlace = TPlace::Bracket;
  FTextField = {};
  return true;
}

std::string TQzJSONDeserializer::ValueToStr(std::string_view value) {
  // The form reader leaves unescaped what may be JSON text.
  const bool isVerbatim = FIsForm && (value.starts_with('[') || value.starts_with('{'));
  return isVerbatim ? std::string(value) : QzJSONtoStr(value);
}

void TQzJSONDeserializer::StartObject() { StartContainer(jdtObject); }
void TQzJSONDeserializer::StartArray() { StartContainer(jdtArray); }

bool TQzJSONDeserializer::ReadsFieldsDirectly() const { return FLevel == 1 && !FInArray && !FIsForm && FIsOwnClass; }

void TQzJSONDeserializer::StartContainer(TQzJSONDataType container) {
  if (FDisabledCnt > 0) return SkipContainer();
  // A container where a plain value belongs is for the usual steps to refuse.
  if (!std::exchange(FTextField, {}).IsEmpty()) {
    FMemberName = FMember->Name;
    FDataType.clear();
    FCanDeserialize = CanDeserialize(FNamespace, FMemberName, FDataType, true);
  }
  FPlace = TPlace::Bracket;
  if (FLevel > 0) {
    if (FInArray) StartElement();
    return OpenMember(container);
  }
  if (FInstanceTypeInfo && FInstanceTypeInfo->IsSimpleType() && !FInstanceTypeInfo->PlainType) {
    SelectMember(FValue);
    FCanDeserialize = desYes;
    return OpenMember(container);
  }
  if (container == jdtObject && IsArraySerializer()) FailValue("{", *FInstanceTypeInfo);
  FLevel = 1;
  FInArray = container == jdtArray;
}

void TQzJSONDeserializer::OpenMember(TQzJSONDataType container) {
  const TTypeInfo* type = FCanDeserialize == desYes ? FMemberTypeInfo : nullptr;
  if (type && container == jdtObject && (type->TypeKind == qtkEnumeration || type->TypeKind == qtkSet)) {
    CreateChildDeserializer("enum", {}, nullptr, TypeOf<TQzJSONEnumDeserializer>());
  }
  if (FLooksThrough) CreateChildDeserializer(ElementName, FValue);
  if (TQzJSONDeserializer* child = OpenChild())
    return container == jdtObject ? child->StartObject() : child->StartArray();

  if (type && type->IsSimpleType() && type->Kind != tkClassRef) FailValue(container == jdtObject ? "{" : "[", *type);
  // A member that a hook has accepted without giving it a type gets the values of an array one by one.
  FCanDeserialize == desYes && !type && container == jdtArray && !FInArray ? void(++FLevel) : SkipContainer();
}

void TQzJSONDeserializer::StartMember(std::string_view name) {
  if (FDisabledCnt > 0) return;
  FPlace = TPlace::Name;
  const bool isEscaped = detail::HasBackslash(name);
  // A plain field needs neither the name nor the type name kept, unless a container comes in place of its value.
  const bool isPlain = ReadsFieldsDirectly() && name != ClassNameMember && !isEscaped;
  if (isPlain && !(FTextField = FindTextField(name)).IsEmpty()) {
    FCanDeserialize = desYes;
    return;
  }
  FMemberRepeats = FIsForm && name == FMemberName;
  if (FIsForm || !isEscaped) {
    FMemberName = name;
  } else {
    FMemberName = QzJSONtoStr(name);
  }
  FDataType.clear();
  FCanDeserialize = desIgnore;
  if (FCHelper && name == ClassNameMember) return;  // A helper takes any member for its own.
  // Such as the class name of a record, which has nothing to choose.
  if (ReadsFieldsDirectly() && IsQuietMember(FMemberName)) return ClearMember();
  FCanDeserialize = CanDeserialize(FNamespace, FMemberName, FDataType, true);
}

// An array's element, or one for a list's helper.
void TQzJSONDeserializer::StartElement() {
  FMemberName = ElementName;
  FDataType.clear();
  FLooksThrough = false;
  if (InitializeArrayElement(FMemberName)) {
    FCanDeserialize = desYes;
    return;
  }
  FCanDeserialize = CanDeserialize(FNamespace, FMemberName, FDataType, false);
  // An array around an object's or record's value is looked through, unless someone takes its elements.
  FLooksThrough = FCanDeserialize == desNo && !FCHelper;
}

void TQzJSONDeserializer::Value(TQzJSONDataType dataType, std::string_view value) {
  if (FDisabledCnt > 0) return;
  if (const TValueRef field = std::exchange(FTextField, {}); !field.IsEmpty()) {
    return dataType == jdtNull ? field.Assign({}) : ValueToVariable(*FMemberTypeInfo, field, value);
  }
  if (FLevel == 0) {
    ReadWholeValue(dataType, value);
    return EndValue();
  }
  if (FInArray) {
    if (FIsForm && !value.empty() && IsBlankOrBrackets(value)) return;
    FPlace = TPlace::Scalar;
    FScalar = {dataType, value};
    StartElement();
    if (TQzJSONDeserializer* child = OpenChild()) return child->Value(dataType, value);
    if (FLooksThrough) return ReadWholeValue(dataType, value);
    if (value.empty() && IsArraySerializer() && FMemberTypeInfo && FMemberTypeInfo->Kind != tkVariant)
      dataType = jdtNull;
  }
  if (FCanDeserialize != desIgnore) PassValue(dataType, value);
}

void TQzJSONDeserializer::PassValue(TQzJSONDataType dataType, std::string_view value) {
  FValueIsNull = dataType == jdtNull;
  DeserializeValue({}, FMemberName, FValueIsNull ? std::string_view() : value,
                   FValueIsNull ? FDataType : TypeNameOf(dataType, value));
  FValueIsNull = false;
}

std::string_view TQzJSONDeserializer::TypeNameOf(TQzJSONDataType dataType, std::string_view value) {
  if (dataType == jdtString) return "System.string";
  if (dataType == jdtBoolean) return "System.Boolean";
  if (!std::ranges::all_of(value, [](char c) { return IsDigit(c) || c == '-'; })) return "System.Extended";
  if (value.size() < 19 || TryStrToInt<int64_t>(value)) return "System.Int64";
  return TryStrToInt<uint64_t>(value) ? "System.UInt64" : "System.Extended";
}

void TQzJSONDeserializer::ReadWholeValue(TQzJSONDataType dataType, std::string_view value) {
  if (!FInstanceTypeInfo || FInstanceTypeInfo->IsSimpleType()) {
    if (FInstanceTypeInfo) SelectMember(FValue);
    return PassValue(dataType, value);
  }
  if (dataType == jdtNull) {
    if (FInstanceTypeInfo->Kind != tkRecord) return;
    throw Exception(R"(Records are not nillable! Use "{}" if you want to use empty records instead of "Null".)");
  }
  if (IsArraySerializer()) {
    if (value.starts_with('[')) return DeserializeText(ValueToStr(value));
    // A form gives an array's elements as pairs of the same name.
    FLevel = 1;
    FInArray = true;
    Value(dataType, value);
    FLevel = 0;
    return;
  }
  if (OfferToHelpers({}, {}, value, FInstanceTypeInfo->QualifiedName) || value.empty()) return;
  if (!value.starts_with('{') && !(FCHelper && value.starts_with('['))) {
    throw Exception(R"(Record/Object data must start with "{".)");
  }
  DeserializeText(ValueToStr(value));
}

void TQzJSONDeserializer::EndContainer() {
  FDisabledCnt > 0 ? --FDisabledCnt : --FLevel;
  if (IsBeforeValue()) EndValue();
}

// Hands the events back. A parent that has passed its whole value on to this one has then ended too.
void TQzJSONDeserializer::EndValue() {
  FInArray = false;
  if (IsParsing()) return;
  DeserializeEndType();
  auto& parent = *static_cast<TQzJSONDeserializer*>(FParent);
  FJSONReader->SetContentHandler(&parent);
  if (parent.IsBeforeValue()) parent.EndValue();
}

TQzDeserializer* TQzJSONDeserializer::CreateChildDeserializerIfNeeded(std::string_view name) {
  if (FMemberTypeInfo && FMemberTypeInfo->Kind == tkClass) {
    // No object is made for a component's name, nor for an empty text unless a helper can use that.
    const TLookAhead ahead = LookAhead();
    const bool isText = ahead.Type == jdtString && !ahead.Text.starts_with('{') && !StartsText(ahead.Text, "%7B");
    if (isText && (FMemberTypeInfo->InheritsFrom(TypeOf<TComponent>()) ||
                   (ahead.Text.empty() && !FMemberValue.AsObject() && !FindDeserializerHelper(FMemberTypeInfo)))) {
      ClearMember();
    }
  }
  return TQzDeserializer::CreateChildDeserializerIfNeeded(name);
}

bool TQzJSONDeserializer::ReadClassName(std::string& name) {
  const TLookAhead ahead = LookAhead();
  name = ahead.ClassName;
  return !name.empty() || ahead.Type == jdtNull || ahead.IsEmptyObject;
}

std::string TQzJSONDeserializer::ReadClassName(TQzTextParser& parser) {
  const std::string_view text = TrimLeft(parser.Rest());
  return std::string(Before(text, '=') == ClassNameMember ? Before(After(text, '='), '&') : LookAt(text).ClassName);
}

TQzJSONDeserializer::TLookAhead TQzJSONDeserializer::LookAhead() const {
  if (!FJSONReader) return {jdtObject};
  if (FPlace == TPlace::Scalar) return {FScalar.Type, FScalar.Text};
  if (FIsForm) return LookAheadInForm();
  const std::string_view rest = FJSONReader->GetParser()->Rest();
  return LookAt(FPlace == TPlace::Name ? After(rest, ':') : rest);
}

TQzJSONDeserializer::TLookAhead TQzJSONDeserializer::LookAheadInForm() const {
  const auto segments = static_cast<TQzFormURLEncodedJSONReader*>(FJSONReader)->GetSegmentsAhead();
  const auto value = [this] { return After(Before(FJSONReader->GetParser()->Rest(), '&'), '='); };
  if (segments.empty()) return {jdtString, value()};
  if (segments.size() == 1 && segments[0] == ClassNameMember) return {.Type = jdtObject, .ClassName = value()};
  return {jdtObject};
}

TQzJSONDeserializer::TLookAhead TQzJSONDeserializer::LookAt(std::string_view json) {
  if (json.starts_with('"')) return {jdtString, json.starts_with("\"\"") ? std::string_view() : json.substr(1)};
  if (StartsText(json, "null")) return {jdtNull};
  if (!json.starts_with('{')) return {json.starts_with('[') ? jdtArray : jdtNumber};

  json = After(json, '{');
  if (!json.starts_with(R"("className")")) return {.Type = jdtObject, .IsEmptyObject = json.starts_with('}')};
  json = After(json, ':');
  return {.Type = jdtObject, .ClassName = json.starts_with('"') ? Before(json.substr(1), '"') : std::string_view()};
}

}  // namespace qz
