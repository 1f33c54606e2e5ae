#include "xml/serialization/XMLSerializer.h"

#include <cerrno>

#include "common/uQzTypes.h"
#include "xml/sax/Namespaces.h"
#include "xml/serialization/ValueText.h"
#include "xml/utils/Escaping.h"
#include "xml/utils/TypedValues.h"

namespace qz {
namespace {

std::string ProgramName() {
  const std::string_view fileName = program_invocation_short_name;
  return std::string(fileName.substr(0, fileName.rfind('.')));
}

bool IsNamed(const TTypeInfo& type) { return type.TypeKind == qtkEnumeration || type.TypeKind == qtkSet; }

// The value is present, and of a type that has a text.
void AppendText(std::string& xml, const TValueRef& value, TQzAttributeList attributes) {
  const TTypeInfo& type = *value.Type();
  switch (type.MainTypeKind()) {
    case mtkInteger:
      if (!IsNamed(type)) return detail::AppendOrdinal(xml, value);
      return QzAppendXMLEscaped(xml, detail::OrdinalToNames(type, value.AsOrdinal()));
    case mtkFloat: return QzAppendXMLFloat(xml, value);
    case mtkBoolean: xml += value.AsOrdinal() ? "true" : "false"; return;
    case mtkDateTime: return detail::AppendMoment(xml, value, attributes);
    default: break;
  }
  if (const auto* markup = value.TryGet<QzXMLString>()) return void(xml += markup->str());
  const std::string* text = value.TryGetString();
  text ? QzAppendXMLEscaped(xml, *text) : QzAppendXMLEscaped(xml, value.AsString());
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzXMLSerializer) { t.Name("uQzXMLSerializer.TQzXMLSerializer"); }
QZ_DESCRIBE_CLASS(TQzXMLXsSerializer) { t.Name("uQzXMLSerializer.TQzXMLXsSerializer"); }
QZ_DESCRIBE_CLASS(TQzXMLStringsSerializer) { t.Name("uQzXMLSerializer.TQzXMLStringsSerializer"); }
QZ_DESCRIBE_CLASS(TQzXMLComponentSerializer) { t.Name("uQzXMLSerializer.TQzXMLComponentSerializer"); }

void TQzXMLSerializer::SetParent(TQzCustomSerializer* parent) {
  TQzSerializer::SetParent(parent);
  if (!parent) SettleParams();
  const bool inherits = parent && !GetParams() && parent->ClassInfo()->InheritsFrom(StaticClassInfo());
  FMarkup = inherits ? &static_cast<TQzXMLSerializer*>(parent)->Markup() : nullptr;
}

void TQzXMLSerializer::SettleParams() {
  const bool exclude = GetParam("excludenamespaces") == "true";
  if (!exclude) SetParam("excludenamespaces", "false");
  const auto settle = [&](std::string_view name, std::string_view usual) {
    if (exclude || !HasParam(name)) SetParam(name, exclude ? std::string_view() : usual);
  };
  settle("xsi-namespace", XMLNamespace::SchemaInstance);
  settle("xsi-prefix", "xsi");
  settle("xsd-namespace", XMLNamespace::Schema);
  settle("xsd-prefix", "xsd");
  settle("xmlns", "urn:" + ProgramName());
}

TQzXMLSerializer::TMarkup TQzXMLSerializer::LoadMarkup() const {
  const std::string xsi = GetParam("xsi-prefix"), xsd = GetParam("xsd-prefix"), xmlns = GetParam("xmlns");
  return {
      .ExcludeNamespaces = GetParam("excludenamespaces") == "true",
      .PrefixDeclarations = Format(R"( xmlns:%s="%s" xmlns:%s="%s")", xsi, QzStrToXML(GetParam("xsi-namespace")), xsd,
                                   QzStrToXML(GetParam("xsd-namespace"))),
      .DefaultDeclaration = xmlns.empty() ? "" : Format(R"( xmlns="%s")", QzStrToXML(xmlns)),
      .TypeStart = " " + xsi + ":type=\"",
      .SchemaPrefix = QzStrToXML(xsd) + ":",
      .Nil = " " + xsi + ":nil=\"true\"",
  };
}

const TQzXMLSerializer::TMarkup& TQzXMLSerializer::Markup() {
  if (!FMarkup) {
    FOwnMarkup = std::make_unique<TMarkup>(LoadMarkup());
    FMarkup = FOwnMarkup.get();
  }
  return *FMarkup;
}

std::string_view TQzXMLSerializer::GetRootElementName(TQzTypeKind kind) {
  return kind == qtkRecord ? "record" : kind == qtkClass ? "object" : "array";
}

void TQzXMLSerializer::WriteTypeAttribute(const TTypeInfo& type) {
  const TMarkup& markup = Markup();
  std::string& xml = Output() += markup.TypeStart;
  if (type.IsSchemaBuiltIn) xml += markup.SchemaPrefix;
  (xml += type.SchemaName()) += '"';
}

void TQzXMLSerializer::WriteEndTag(std::string_view name) {
  std::string& xml = Output();
  xml += '<';
  xml += '/';
  (xml += name) += '>';
}

void TQzXMLSerializer::SerializeStartType(std::string_view name, const TTypeInfo* type, int) {
  if (!HasMarkup(*type)) return;
  std::string& xml = Output() += '<';
  xml += name.empty() ? GetRootElementName(type->TypeKind) : name;
  if (WriteRootAttributes(name) && !Markup().ExcludeNamespaces) {
    if (name.empty() || type->Kind == tkMethod) xml += Markup().PrefixDeclarations;
    WriteTypeAttribute(*type);
    if (name.empty()) xml += Markup().DefaultDeclaration;
  }
  xml += '>';
}

void TQzXMLSerializer::SerializeEndType(std::string_view name, const TTypeInfo* type, int) {
  if (HasMarkup(*type)) WriteEndTag(name.empty() ? GetRootElementName(type->TypeKind) : name);
}

void TQzXMLSerializer::SerializeValue(std::string_view name, const TTypeInfo* type, const TValueRef& value, int index,
                                      TQzAttributeList attributes) {
  if (detail::HasText(*type)) {
    if (!type->PlainType && value.Type() == type) return WriteElement(name, *type, value, index, attributes);
    return WriteElement(name, *type, detail::Coerced(*type, value), index, attributes);
  }

  const TValue content = value.Unwrap();
  const bool isClassRef = type->Kind == tkClassRef;
  if (content.IsNull()) return WriteElement(name, isClassRef ? *TypeOf<std::string>() : *type, {}, index, {});
  if (isClassRef) return WriteElement(name, *TypeOf<std::string>(), TValue(content.ToString()), index, {});
  if (type->Kind == tkVariant) {
    return TQzXMLSerializer::SerializeValue(name, detail::ContentType(content), content, index, attributes);
  }
  if (type->IsSimpleType()) {
    Fail(Format("The field \"%s\" of type \"%s\" cannot be serialized!", name, type->QualifiedName));
  }
  if (type->MainTypeKind() == mtkArray) throw Exception("XML Arrays must be serialized by a ChildSerializer!");
  if (content.MainTypeKind() != mtkInteger && content.MainTypeKind() != mtkString) {
    throw Exception("XML ComplexTypes must be serialized by a ChildSerializer!");
  }
  WriteElement(name, *content.Type(), content, index, {});
}

// The value is empty for null, and otherwise has a text.
void TQzXMLSerializer::WriteElement(std::string_view name, const TTypeInfo& type, const TValueRef& value, int index,
                                    TQzAttributeList attributes) {
  std::string& xml = Output();
  if (name.empty()) return value.IsEmpty() ? void() : AppendText(xml, value, attributes);

  (xml += '<') += name;
  if (WriteValueAttributes(name, index) && !Markup().ExcludeNamespaces) {
    WriteTypeAttribute(type);
    if (value.IsEmpty()) {
      xml += Markup().Nil;
    } else if (IsNamed(type)) {
      detail::AppendOrdinal(xml += " value=\"", value);
      xml += '"';
    }
  }
  if (value.IsEmpty()) return void(xml += "/>");
  AppendText(xml += '>', value, attributes);
  WriteEndTag(name);
}

void TQzXMLXsSerializer::SerializeValue(std::string_view name, const TTypeInfo*, const TValueRef&, int index,
                                        TQzAttributeList) {
  const TTypeInfo* plainType = detail::RequirePlainType(FInstanceTypeInfo);
  TQzXMLSerializer::SerializeValue(name, plainType, FValue.Unwrap(), index, {});
}

void TQzXMLStringsSerializer::DoSerialize(std::string_view) {
  int index = 0;
  for (const std::string& item : GetInstance<TStrings>()) SerializeElement("item", TValueRef::Of(item), index++);
}

void TQzXMLComponentSerializer::DoSerialize(std::string_view name) {
  const TComponent* owner = GetInstance<TComponent>().GetOwner();
  if (owner && !owner->GetName().empty()) SerializeFieldOrProp("Owner", TValueRef::Of(owner->GetName()));
  TQzXMLSerializer::DoSerialize(name);
}

}  // namespace qz
