// An element's text as a typed value, with the xsi:type and xsi:nil attributes that describe it.

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "xml/dom/Document.h"
#include "xml/sax/Namespaces.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

TValue ToValue(const std::string& text, const TTypeInfo* type) {
  // For these types the conversion expects escaped text.
  const bool decodes = type->MainTypeKind() == mtkString || type->TypeKind == qtkVariant;
  return QzXMLToValue(decodes ? QzStrToXML(text) : text, type);
}

}  // namespace

ByteString TQzDOMElement::GetAsAnsiString() const { return ByteString(EncodeText(GetNodeValue(), cpDefault)); }
bool TQzDOMElement::GetAsBoolean() const { return QzXMLToBool(GetNodeValue()); }
// The 0 is the fallback for text that does not convert, so a 0 from here does not prove that the
// element holds one.
int TQzDOMElement::GetAsInteger() const { return QzXMLToIntDef(GetNodeValue(), 0); }
int64_t TQzDOMElement::GetAsInt64() const { return QzXMLToInt64Def(GetNodeValue(), 0); }
double TQzDOMElement::GetAsDouble() const { return QzXMLToDoubleDef(GetNodeValue(), 0); }
TDateTime TQzDOMElement::GetAsDateTime() const { return QzXMLToDateTimeDef(GetNodeValue(), TDateTime()); }

bool TQzDOMElement::IsNil() const { return FindAttribute(XMLNamespace::SchemaInstance, "nil"); }

// No attribute gives an empty result, but an empty attribute throws, and so do GetSchemaType,
// GetAsVariant and GetAsValue, which rely on this method.
std::optional<std::string> TQzDOMElement::SchemaTypeName() const {
  const TQzDOMAttribute* type = FindAttribute(XMLNamespace::SchemaInstance, "type");
  if (!type) return std::nullopt;
  if (type->GetStoredValue().empty()) throw EQzDomException("The type attribute does not contain valid typeinfo.");
  return type->GetNodeValue();
}

const TTypeInfo* TQzDOMElement::GetSchemaType() const {
  const auto name = SchemaTypeName();
  return name ? TQzTypes::GetTypeInfo(*name, tnkSchema, false) : nullptr;
}

// Nil is settled before the type is read, so a nil element gives Null whatever its type attribute
// says. Without a type the text is returned as a string, or Null if there is no character data.
Variant TQzDOMElement::GetAsVariant() const {
  if (IsNil()) return Variant::Null();
  const auto typeName = SchemaTypeName();
  std::string text = GetNodeValue();
  if (!typeName) return HasCharacterData() ? Variant(std::move(text)) : Variant::Null();

  if (ContainsText(*typeName, "base64binary")) return ByteString(std::move(text));
  const TVarType type = TQzTypes::GetVarType(*typeName, tnkSchema, varUnknown);
  // Text types, and names that lead to no usable type, keep the text unconverted.
  if (type == varEmpty || type == varArray || VarKindOf(type) == vkText) return text;
  // The colon keeps other names apart: "xsd:time" fits, while "xsd:dateTime" does not, as
  // "dateTime" follows its colon.
  if (*typeName == "time" || typeName->find(":time") != typeName->npos) return QzXMLToTime(text);
  // Arrays other than byte arrays are converted from escaped text, as ToValue does for strings and
  // variants.
  const bool decodes = VarTypeIsArray(type) && type != (varArray | varByte);
  return QzXMLToVariant(decodes ? QzStrToXML(text) : text, type);
}

TValue TQzDOMElement::GetAsValue() const {
  if (IsNil()) return {};
  const TTypeInfo* type = GetSchemaType();
  if (HasCharacterData()) return type ? ToValue(GetNodeValue(), type) : TValue(GetNodeValue());
  // An enumeration or set may carry its value in an attribute named "value", in any namespace and
  // any case. For other types an element without text has no value.
  if (!type || (type->TypeKind != qtkEnumeration && type->TypeKind != qtkSet)) return {};
  const TQzDOMAttribute* value = FindAttribute("value", {soLocalName, soCaseInsensitive});
  return value ? ToValue(value->GetNodeValue(), type) : TValue();
}

void TQzDOMElement::SetAsVariant(const Variant& value) {
  const bool isNull = value.IsEmpty() || value.IsNull();
  if (value.IsText()) CheckCharacters(value.GetText(), false);  // Escaping would drop a NUL unseen.
  SetTypedValue(QzVariantToXML(value), isNull ? nullptr : TQzTypes::VarTypeInfo(value));
}

void TQzDOMElement::SetAsValue(const TValue& value) {
  if (value.IsNull()) return SetTypedValue({}, nullptr);
  // SetTypedValue expects escaped text. Strings take the longer way below, so that their
  // characters are checked before escaping.
  if (value.MainTypeKind() != mtkString) return SetTypedValue(QzValToXML(value), TQzTypes::GetTypeInfo(value.Type()));
  const std::string text = value.Unwrap().AsString();
  CheckCharacters(text, false);
  SetTypedValue(QzStrToXML(text), TQzTypes::GetTypeInfo(value.Type()));
}

// A null type stands for no value.
void TQzDOMElement::SetTypedValue(std::string escaped, const TTypeInfo* type) {
  // Holds the element for the length of the call, whatever the changes below set off.
  const Ref<TQzDOMNode> self = this;
  const TQzDOMDocument* document = GetDocument();
  const auto prefixOf = [&](std::string_view namespaceURI) {
    const auto* declaration =
        document && document->GetUseSchemaInstance() ? FindNamespaceInScope(namespaceURI) : nullptr;
    return std::string(declaration ? declaration->NamespacePrefix() : "");
  };
  // Stays empty when there is no document, when schema instances are switched off, or when the
  // namespace has no prefix in scope. A default declaration counts as none, since it does not
  // apply to attributes.
  const std::string xsi = prefixOf(XMLNamespace::SchemaInstance);
  const std::string xsd = prefixOf(XMLNamespace::Schema);

  // A value and a nil mark exclude each other, so the mark goes before the value is set.
  if (type) RemoveAttribute(FindAttribute(XMLNamespace::SchemaInstance, "nil"));
  SetNodeValueEx(std::move(escaped));
  // The value itself is already stored; without both prefixes it just goes undescribed.
  if (xsi.empty() || xsd.empty()) return;
  SetAttribute(JoinQualifiedName(xsi, type ? "type" : "nil"), type ? type->SchemaName(xsd) : "true");
}

}  // namespace qz
