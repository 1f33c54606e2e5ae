#include "xml/serialization/XMLSerializer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "xml/dom/Types.h"
#include "xml/sax/Namespaces.h"
#include "xml/sax/XMLParser.h"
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

// Names come from hints and parameters too, and must be ones that a reader takes back whole. Nothing declares a
// prefix in an element's name, and the reader matches members by local names, so none may have a colon.
void CheckName(std::string_view name) {
  // Nearly every name is a plain identifier, which needs no decoding.
  const auto isPlain = [](char c) { return IsLetter(static_cast<uint8_t>(c)) || IsDigit(c) || c == '_'; };
  if (!name.empty() && !IsDigit(name[0]) && std::ranges::all_of(name, isPlain)) return;
  if (!QzIsXMLName(name) || name.find(':') != name.npos) {
    throw EQzDomInvalidCharacter(Format("\"%s\" is not a valid XML name!", name));
  }
}

// XML 1.0 has no way to carry the other control characters, not even as references, nor U+FFFE and U+FFFF.
void CheckCharacters(std::string_view text) {
  size_t offset = 0;
  // Eight bytes at a time while none is below a blank or beyond ASCII, as in nearly every text.
  for (uint64_t word; offset + 8 <= text.size(); offset += 8) {
    std::memcpy(&word, text.data() + offset, 8);
    if (((word - 0x2020202020202020) | word) & 0x8080808080808080) break;
  }
  while (offset < text.size()) {
    const auto first = static_cast<uint8_t>(text[offset]);
    if (first >= ' ' && first < 0x80) {
      ++offset;
      continue;
    }
    const char32_t c = first < 0x80 ? text[offset++] : DecodeUtf8(text, offset);
    if ((c < ' ' && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) {
      throw EQzDomInvalidCharacter(Format("The character U+%04X cannot stand in an XML document!", uint32_t{c}));
    }
  }
}

// Both are declared on the root, which XML allows neither twice nor for its reserved prefixes.
void CheckPrefixes(std::string_view xsi, std::string_view xsd, std::string_view xsiNamespace) {
  for (const std::string_view prefix : {xsi, xsd}) {
    CheckName(prefix);
    if (prefix == "xml" || prefix == "xmlns") throw EQzDomNamespace(Format("The prefix \"%s\" is reserved!", prefix));
  }
  if (xsi == xsd) {
    throw EQzDomNamespace(Format("The prefix \"%s\" already stands for the namespace \"%s\"!", xsd, xsiNamespace));
  }
}

// Readers take blanks alone between tags for layout and pass them over, but a reference is text to every reader.
// Tabs and line breaks are references already.
void AppendEscaped(std::string& xml, std::string_view text) {
  CheckCharacters(text);
  if (text.starts_with(' ') && text.find_first_not_of(' ') == text.npos) {
    xml += "&#32;";
    text.remove_prefix(1);
  }
  QzAppendXMLEscaped(xml, text);
}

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
  if (const auto* markup = value.TryGet<QzXMLString>()) {
    CheckCharacters(markup->str());
    return void(xml += markup->str());
  }
  const std::string* text = value.TryGetString();
  text ? AppendEscaped(xml, *text) : AppendEscaped(xml, value.AsString());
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
  const bool exclude = GetParam("excludenamespaces") == "true";
  if (!exclude) {
    CheckPrefixes(xsi, xsd, GetParam("xsi-namespace"));
    for (const std::string_view uri : {GetParam("xsi-namespace"), GetParam("xsd-namespace"), xmlns}) {
      CheckCharacters(uri);
    }
  }
  return {
      .ExcludeNamespaces = exclude,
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
  const std::string_view element = name.empty() ? GetRootElementName(type->TypeKind) : name;
  CheckName(element);
  Markup();  // Checks the parameters, before anything is written.
  std::string& xml = Output() += '<';
  xml += element;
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

  CheckName(name);
  Markup();  // Checks the parameters, before anything is written.
  const size_t start = xml.size();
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
  try {
    AppendText(xml += '>', value, attributes);
  } catch (const EQzDomInvalidCharacter&) {
    xml.resize(start);  // Nothing of an element that cannot be whole.
    throw;
  }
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
