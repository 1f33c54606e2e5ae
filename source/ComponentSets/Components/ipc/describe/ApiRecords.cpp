/*
 * Gives typed access to the elements of the API description, which the builder fills and its
 * readers query. A record is a handle on one DOM element: the values live in the document, and
 * setters are const because they change the element and not the handle. Child fetches a child
 * element and creates it if it is missing, so many getters can add empty elements too. Find and
 * FindOrAdd look entries up without regard to case, and most lists use them to keep one entry per
 * key, while methods and parameters are appended. Absent values are marked with xsi:nil, which the
 * setters keep in step with the text.
 */
#include <algorithm>

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "ipc/describe/ApiRecords.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

// The position in this table is the ordinal of the TParamFlag, and the text is the element's name
// under "flags". GetFlags, SetFlags and GetParameters cast between the two, so the order must
// follow the enumeration; index 5, for instance, is pfOut and "out".
constexpr std::string_view FlagNames[] = {"var", "const", "array", "address", "reference", "out", "result"};

constexpr std::string_view Nil = "xsi:nil";

bool IsTrueNil(const TQzDOMElement& element) {
  const TQzDOMAttribute* nil = element.FindAttribute(Nil, {soCaseInsensitive, soQualifiedName});
  return nil && nil->GetNodeValue() == "true";
}

void SetNil(TQzDOMElement& element) {
  // The text is emptied as well, since GetTypeRef decides by the text and does not look at the
  // mark.
  element.SetAttribute(Nil, "true");
  element.SetNodeValue("");
}

void ClearNil(TQzDOMElement& element) {
  if (TQzDOMAttribute* nil = element.FindAttribute(Nil, {soCaseInsensitive, soQualifiedName})) {
    element.RemoveAttribute(nil);
  }
}

void RemoveChildren(TQzDOMElement& element) {
  for (TQzDOMNode* child : element.EachChild()) {
    // The attributes of the element stay; text and child elements go.
    if (child->GetNodeType() != ntAttribute) element.RemoveChild(child);
  }
}

}  // namespace

void Describe(Type<TOrdType>& t) {
  t.Name("System.TypInfo.TOrdType").Names({"otSByte", "otUByte", "otSWord", "otUWord", "otSLong", "otULong"});
}
void Describe(Type<TRttiMethodKind>& t) {
  t.Name("System.TypInfo.TMethodKind")
      .Names({"mkProcedure", "mkFunction", "mkConstructor", "mkDestructor", "mkClassProcedure", "mkClassFunction"});
}
void Describe(Type<TDispatchKind>& t) {
  t.Name("System.Rtti.TDispatchKind").Names({"dkStatic", "dkVtable", "dkDynamic", "dkMessage", "dkInterface"});
}
void Describe(Type<TQzInvokableMethodType>& t) {
  t.Name("uQzInvoker.TQzInvokableMethodType").Names({"invSOAP", "invJSON", "invREST"});
}
void Describe(Type<TQzInvokableMethodAccess>& t) {
  t.Name("uQzInvoker.TQzInvokableMethodAccess").Names({"invAnonymous", "invAuthenticated"});
}

// The element and its children.

TQzDOMElement* TQzASRElement::Child(std::string_view name) const {
  // Even a getter that comes through here may change the document, so a caller that must leave it
  // untouched has to use FindElement, as InvocationAttribute does.
  return FElement->GetElements()->GetItemEx(Variant(name), coCreate);
}

std::string TQzASRElement::GetAttr(std::string_view name) const {
  const TQzDOMAttribute* attribute = FElement->FindAttribute(name);
  return attribute ? attribute->GetNodeValue() : std::string();
}

const TTypeInfo* TQzASRElement::GetTypeRef(std::string_view child) const {
  // Nil elements and newly created ones both have no text, so both give a null pointer.
  const std::string name = Child(child)->GetNodeValue();
  return name.empty() ? nullptr : TQzTypes::GetTypeInfo(name, tnkQualified, false);
}

void TQzASRElement::SetTypeRef(std::string_view child, const TTypeInfo* type) const {
  TQzDOMElement* element = Child(child);
  if (!type) return SetNil(*element);
  // The mark must go before a name counts: an element with both would hold a type and claim to
  // have none.
  ClearNil(*element);
  element->SetNodeValue(type->QualifiedName);
}

TQzDOMElement* TQzASRElement::Find(const TQzDOMElement& parent, std::string_view tag, std::string_view key,
                                   std::string_view value) const {
  // Compared directly, so that no key can change what a path would select.
  for (TQzDOMNode* node : parent.EachChild()) {
    TQzDOMElement* element = AsElement(node);
    if (!element || !SameText(element->GetLocalName(), tag)) continue;
    // With an empty key the element's own text is compared, as AddSchemaName needs it. With a key
    // the attribute must be there and match; an element without it is passed over. The first match
    // in document order wins.
    if (key.empty() ? SameText(element->GetNodeValue(), value) : [&] {
          const TQzDOMAttribute* attribute = element->FindAttribute(key);
          return attribute && SameText(attribute->GetNodeValue(), value);
        }()) {
      return element;
    }
  }
  return nullptr;
}

TQzDOMElement* TQzASRElement::FindOrAdd(TQzDOMElement& parent, std::string_view tag, std::string_view key,
                                        std::string_view value, bool& added) const {
  TQzDOMElement* element = Find(parent, tag, key, value);
  added = !element;
  if (added) {
    element = parent.AddElement(tag);
    // With an empty key nothing identifies the new element yet, so the caller would have to set
    // its text.
    if (!key.empty()) element->SetAttribute(key, value);
  }
  return element;
}

// Item records.

TQzSchemaDataType TQzASRSchemaName::GetSchemaType() const {
  // An absent or unknown name falls back to the value with ordinal 0.
  const auto ordinal = TypeOf<TQzSchemaDataType>()->EnumValue(GetAttr("schemaType"));
  return static_cast<TQzSchemaDataType>(ordinal.value_or(0));
}

void TQzASRSchemaName::SetSchemaType(TQzSchemaDataType value) const {
  SetAttr("schemaType", TypeOf<TQzSchemaDataType>()->EnumName(static_cast<int64_t>(value)));
}

int32_t TQzASREnumName::GetValue() const { return QzXMLToInt(GetAttr("value")); }
void TQzASREnumName::SetValue(int32_t value) const { SetAttr("value", QzIntToXML(value)); }

std::vector<TQzASREnumName> TQzASREnumType::GetNames() const {
  std::vector<TQzASREnumName> names;
  TQzDOMElement* list = Child("names");
  for (int i = 0; i < list->ElementCount(); ++i) names.emplace_back(list->GetElements()->GetItem(i));
  return names;
}

void TQzASREnumType::SetNames(const std::vector<TQzASREnumName>& value) const {
  // The names are copied to plain values first. The records passed in may be handles on the very
  // elements that are removed next, as in SetNames(GetNames()), and could not be read afterwards.
  std::vector<std::pair<std::string, int32_t>> items;
  for (const TQzASREnumName& name : value) items.emplace_back(name.GetName(), name.GetValue());
  RemoveChildren(*Child("names"));
  for (const auto& [name, ordinal] : items) AddName(name, ordinal);
}

TQzASREnumName TQzASREnumType::AddName(std::string_view name, int32_t value) const {
  TQzDOMElement* names = Child("names");
  const std::string ordinal = QzIntToXML(value);
  // The ordinal is the key here, not the name: after AddName("a", 1), a call of AddName("b", 1)
  // adds nothing and returns the record of "a".
  TQzDOMElement* element = Find(*names, "name", "value", ordinal);
  if (!element) {
    element = names->AddElement("name");
    element->SetNodeValue(name);
    element->SetAttribute("value", ordinal);
  }
  return TQzASREnumName(element);
}

TQzASRProperty TQzASRProperties::Add(std::string_view name) const {
  bool added;
  return TQzASRProperty(FindOrAdd(*FElement, "property", "name", name, added));
}

TQzASRField TQzASRFields::Add(std::string_view name) const {
  bool added;
  return TQzASRField(FindOrAdd(*FElement, "field", "name", name, added));
}

const TTypeInfo* TQzASRArrayType::GetDimensionType(int index) const {
  const TQzASRElement dimension(Child("dimensions")->GetElements()->GetItem(index));
  // The dimension is wrapped as an array type just to reach GetTypeRef for its "type" child.
  return TQzASRArrayType(dimension.GetElement()).GetTypeRef("type");
}

void TQzASRArrayType::SetDimensionType(int index, const TTypeInfo* value) const {
  TQzDOMElement* dimensions = Child("dimensions");
  // Gaps are filled up to the index. With no dimensions yet and index 2, the loop adds 0, 1 and 2
  // with nil types; then the last one gets its type, and the other two read as null until they are
  // set.
  while (dimensions->ElementCount() <= index) {
    TQzDOMElement* dimension = dimensions->AddElement("dimension");
    // The new element is already counted, hence the - 1: the first dimension gets index 0.
    dimension->SetAttribute("index", QzIntToXML(dimensions->ElementCount() - 1));
    dimension->AddElement("type")->SetAttribute(Nil, "true");
  }
  TQzASRArrayType(dimensions->GetElements()->GetItem(index)).SetTypeRef("type", value);
}

std::vector<TQzASRSchemaName> TQzASRType::GetSchemaNames() const {
  std::vector<TQzASRSchemaName> names;
  TQzDOMElement* list = Child("schemaNames");
  for (int i = 0; i < list->ElementCount(); ++i) names.emplace_back(list->GetElements()->GetItem(i));
  return names;
}

void TQzASRType::SetSchemaNames(const std::vector<TQzASRSchemaName>& value) const {
  // Copied before the list is emptied, for the same reason as in SetNames.
  std::vector<std::pair<std::string, TQzSchemaDataType>> items;
  for (const TQzASRSchemaName& name : value) items.emplace_back(name.GetName(), name.GetSchemaType());
  RemoveChildren(*Child("schemaNames"));
  for (const auto& [name, type] : items) AddSchemaName(name, type);
}

TQzASRSchemaName TQzASRType::AddSchemaName(std::string_view name, TQzSchemaDataType schemaType) const {
  TQzDOMElement* names = Child("schemaNames");
  // The empty key makes Find compare the text. A name that is already listed, in whatever case,
  // keeps its old schema type, and the one passed in is ignored.
  TQzDOMElement* element = Find(*names, "schemaname", {}, name);
  if (!element) {
    element = names->AddElement("schemaname");
    TQzASRSchemaName(element).SetSchemaType(schemaType);
    element->SetNodeValue(name);
  }
  return TQzASRSchemaName(element);
}

std::vector<std::string> TQzASRType::GetModules() const {
  std::vector<std::string> modules;
  TQzDOMElement* list = Child("modules");
  for (int i = 0; i < list->ElementCount(); ++i) {
    // An entry without a name gives an empty string and is not skipped, so positions in the result
    // match those in the list.
    const TQzDOMAttribute* name = list->GetElements()->GetItem(i)->FindAttribute("name");
    modules.push_back(name ? name->GetNodeValue() : std::string());
  }
  return modules;
}

void TQzASRType::AddModule(std::string_view moduleName) const {
  bool added;
  // A type used several times by one module is listed under that module once.
  FindOrAdd(*Child("modules"), "module", "name", moduleName, added);
}

TQzASRType TQzASRTypes::Add(std::string_view name) const {
  bool added;
  return TQzASRType(FindOrAdd(*FElement, "type", "name", name, added));
}

bool TQzASRTypes::FindType(std::string_view name, TQzASRType& type) const {
  TQzDOMElement* element = Find(*FElement, "type", "name", name);
  // When nothing is found, the caller's record stays as it was; the result must be checked before
  // it is used.
  if (element) type = TQzASRType(element);
  return element;
}

TQzASRException TQzASRExceptions::Add(std::string_view code, std::string_view description) const {
  bool added;
  const TQzASRException exception(FindOrAdd(*FElement, "exception", "code", code, added));
  // Set for an existing code too, so the last description given for a code is the one that stays.
  exception.SetDescription(description);
  return exception;
}

// Parameters.

bool TQzASRParameter::GetHasDefaultValue() const {
  const TQzDOMAttribute* nil = Child("default")->FindAttribute(Nil, {soCaseInsensitive, soQualifiedName});
  // This answers for the nil mark alone. An element without the mark can still be empty, and
  // GetDefaultValue then gives Null.
  return !nil || nil->GetNodeValue() != "true";
}

Variant TQzASRParameter::GetDefaultValue() const {
  if (!GetHasDefaultValue()) return Variant::Null();
  const TQzDOMElement* element = Child("default");
  Variant value = element->GetAsVariant();
  // No text holds no value, unless a type says that it is the empty string; a complex type has no empty default.
  const bool empty = value.IsEmpty() || (value.IsText() && value.ToString().empty());
  // The type mark tells a default of "" from an element that was never filled, as both have no
  // text.
  const bool typed = element->FindAttribute("xsi:type", {soCaseInsensitive, soQualifiedName}) != nullptr;
  const TTypeInfo* type = GetType();
  // An empty string default of a string parameter is thus returned as "", while the same text
  // without a type mark, or for a complex type, gives Null.
  if (empty && (!typed || (type && type->MainTypeKind() == mtkComplex))) return Variant::Null();
  return value;
}

void TQzASRParameter::SetDefaultValue(const Variant& value) const {
  TQzDOMElement* element = Child("default");
  if (value.IsNull()) return SetNil(*element);
  element->SetAsVariant(value);
  // A default set after a Null one would still read as absent if the old mark stayed.
  ClearNil(*element);
}

TParamFlags TQzASRParameter::GetFlags() const {
  TParamFlags flags;
  TQzDOMElement* list = Child("flags");
  for (int i = 0; i < std::ssize(FlagNames); ++i) {
    if (list->GetElements()->GetItemEx(Variant(FlagNames[i]), coCreate)->GetAsBoolean()) {
      flags.Include(static_cast<TParamFlag>(i));
    }
  }
  return flags;
}

void TQzASRParameter::SetFlags(TParamFlags value) const {
  TQzDOMElement* list = Child("flags");
  for (int i = 0; i < std::ssize(FlagNames); ++i) {
    const bool set = value.Contains(static_cast<TParamFlag>(i));
    // All the flags are written, the false ones too, so that a flag set earlier is cleared.
    list->GetElements()->GetItemEx(Variant(FlagNames[i]), coCreate)->SetAsBoolean(set);
  }
}

Ref<TQzDOMElementList> TQzASRParameters::Filtered() const {
  // The filter is one of the flag names, so for "out" the path is parameter[flags/out="true"]. The
  // list is built anew on each call and so follows changes to the flags.
  return FElement->CreateElementList(Format("parameter[flags/%s=\"true\"]", FFilter));
}

int TQzASRParameters::Count() const { return FFilter.empty() ? TQzASRList::Count() : Filtered()->Count(); }

TQzASRParameter TQzASRParameters::GetParameter(int index) const {
  // With a filter the index counts the matching parameters, not all of them: index 0 is the first
  // match, wherever it stands in the full list.
  return FFilter.empty() ? GetItem(index) : TQzASRParameter(Filtered()->GetItem(index));
}

TQzASRParameter TQzASRParameters::Add(std::string_view name) const {
  // Appended without a lookup, so the order of the calls is the order of the parameters. If a name
  // occurs twice, the lookups by name return the first.
  TQzDOMElement* element = FElement->AddElement("parameter");
  element->SetAttribute("name", name);
  return TQzASRParameter(element);
}

bool TQzASRParameters::FindParameter(std::string_view name, TQzASRParameter& parameter) const {
  // The lookup by name covers the whole element and does not apply the filter, unlike Count and
  // GetParameter.
  TQzDOMElement* element = Find(*FElement, "parameter", "name", name);
  if (element) parameter = TQzASRParameter(element);
  return element;
}

TQzASRParameter TQzASRParameters::ParameterByName(std::string_view name) const {
  TQzDOMElement* element = Find(*FElement, "parameter", "name", name);
  if (!element) throw EQzDomNotFound(Format("There is no parameter with the name \"%s\"!", name));
  return TQzASRParameter(element);
}

int TQzASRParameters::InputCount() const {
  constexpr TParamFlags inputs = {pfVar, pfConst, pfArray, pfAddress, pfReference};
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    const TParamFlags flags = GetParameter(i).GetFlags();
    // No flags at all means a plain value parameter, which is an input. One with several input
    // flags, such as pfConst and pfArray, counts once; one with pfOut alone does not count.
    if (flags.IsEmpty() || !(flags & inputs).IsEmpty()) ++count;
  }
  return count;
}

int TQzASRParameters::OutputCount() const {
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    const TParamFlags flags = GetParameter(i).GetFlags();
    // A pfVar parameter is not counted here unless it also has pfOut or pfResult. With pfVar and
    // pfOut it is in both counts, so the two need not add up to Count.
    if (flags.Contains(pfOut) || flags.Contains(pfResult)) ++count;
  }
  return count;
}

// Members.

TXsString TQzASRMethod::GetParent() const {
  TQzDOMElement* element = Child("parent");
  // The mark keeps a null parent apart from an empty name, since both have no text.
  return IsTrueNil(*element) ? TXsString() : TXsString(element->GetNodeValue());
}

void TQzASRMethod::SetParent(const TXsString& value) const {
  TQzDOMElement* element = Child("parent");
  if (value.IsNull()) return SetNil(*element);
  ClearNil(*element);
  element->SetNodeValue(value.GetValue());
}

TQzASRParameters TQzASRMethod::GetParameters(TParamFlag flag) const {
  const int index = static_cast<int>(flag);
  // The flag is used as an index into the table, so a value outside it must be refused before the
  // access below.
  if (index < 0 || index >= std::ssize(FlagNames)) throw Exception("Invalid Flag");
  return TQzASRParameters(Child("parameters"), FlagNames[index]);
}

TQzDOMElement* TQzASRMethod::InvocationAttribute() const {
  // FindElement is used instead of Child, so that asking a method for its access does not add an
  // empty "attributes" element.
  const TQzDOMElement* attributes = FElement->FindElement("attributes", {soCaseInsensitive, soLocalName});
  return attributes ? Find(*attributes, "attribute", "name", "QzInvokableMethod") : nullptr;
}

TQzInvokableMethodTypes TQzASRMethod::GetInvokableBy() const {
  TQzDOMElement* attribute = InvocationAttribute();
  // The attribute is wrapped as a method record to read its children. A method without the
  // attribute is open to all three protocols.
  return attribute ? TQzASRMethod(attribute).GetTyped<TQzInvokableMethodTypes>("invokableBy")
                   : TQzInvokableMethodTypes{invSOAP, invJSON, invREST};
}

TQzInvokableMethodAccess TQzASRMethod::GetAccess() const {
  TQzDOMElement* attribute = InvocationAttribute();
  // Without the attribute the stricter access applies, so anonymous calls have to be granted
  // explicitly.
  return attribute ? TQzASRMethod(attribute).GetTyped<TQzInvokableMethodAccess>("access") : invAuthenticated;
}

bool TQzASRMethod::GetSessionRequired() const {
  TQzDOMElement* attribute = InvocationAttribute();
  // No attribute means that no session is required.
  return attribute && TQzASRMethod(attribute).GetBool("sessionRequired");
}

TQzASRMethod TQzASRMethods::Add(std::string_view name) const {
  // Methods are always appended, so overloads with the same name keep separate records; a lookup
  // as for events would merge them into one.
  TQzDOMElement* element = FElement->AddElement("method");
  element->SetAttribute("name", name);
  return TQzASRMethod(element);
}

TQzASREvent TQzASREvents::Add(std::string_view name) const {
  bool added;
  return TQzASREvent(FindOrAdd(*FElement, "event", "name", name, added));
}

TQzASRModule TQzASRModules::Add(std::string_view name) const {
  bool added;
  return TQzASRModule(FindOrAdd(*FElement, "module", "name", name, added));
}

}  // namespace qz
