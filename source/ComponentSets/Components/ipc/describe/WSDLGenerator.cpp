/*
 * Writes the WSDL description of a module's SOAP methods into a DOM document. QzCreateWSDLDocument
 * makes the root and its namespace declarations; GenerateWSDL then adds the schema, the messages,
 * the port type, the bindings and the service. These parts refer to one another only through names
 * built from the service, method and header names, so a change to one spelling has to be made in
 * each step that uses it. In the schema, AddSOAPTypeElement, AddSOAPTypeAttrib and AddSOAPType
 * call each other to define types as elements need them. Entries are looked up by name before they
 * are added, so a document can be run over more than once.
 */
#include <algorithm>

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "ipc/describe/Members.h"
#include "ipc/describe/SessionHeader.h"
#include "ipc/uQzWSDLGenerator.h"
#include "xml/serialization/MemberPlan.h"
#include "xml/serialization/ValueText.h"

namespace qz {
namespace {

using describe::TOfferedMethod;

std::vector<TOfferedMethod> Operations(const TTypeInfo* entry) {
  // Schema, messages, port type and bindings all take their methods from here. With different
  // selections a binding could name a message that was never added.
  return describe::OfferedMethods(entry, {invSOAP}, true);
}

/// The child element of that qualified name whose attribute has that value.
TQzDOMElement* FindChild(const TQzDOMNode& parent, std::string_view name, std::string_view attribute = {},
                         std::string_view value = {}, bool caseSensitive = false) {
  // Looks at direct children only. Tags are compared without regard to case, and attribute values
  // too unless caseSensitive is set.
  for (TQzDOMNode* child : parent.EachChild()) {
    TQzDOMElement* element = AsElement(child);
    if (!element || !SameText(element->GetQualifiedName(), name)) continue;
    if (attribute.empty()) return element;
    const TQzDOMAttribute* found = element->FindAttribute(attribute);
    // An element of the right tag without the attribute is passed over, and the search goes on to
    // its siblings.
    if (!found) continue;
    const std::string text = found->GetNodeValue();
    if (caseSensitive ? text == value : SameText(text, value)) return element;
  }
  return nullptr;
}

/// Whether a run over the document has added that entry already; a second run adds none again, since a schema or a
/// WSDL with two declarations of one name is refused.
bool HasNamed(const TQzDOMElement& parent, std::string_view tag, std::string_view name) {
  // The comparison is exact, so "Get" and "get" count as two entries.
  return FindChild(parent, tag, "name", name, true) != nullptr;
}

TQzDOMElement* AddNamed(TQzDOMElement& parent, std::string_view tag, std::string_view name) {
  TQzDOMElement* element = parent.AddElement(tag);
  element->SetAttribute("name", name);
  return element;
}

TQzDOMElement& Root(TQzDOMDocument& document) {
  TQzDOMElement* root = document.GetRootNode();
  // Fails early for an empty document, as every step hangs its elements below the root.
  if (!root) throw EQzDomNotFound("The WSDL document has no root element!");
  return *root;
}

// This one string serves as schema element, as message part and as the end of the message name, so
// the three always match.
std::string HeaderName(TClass headerClass) { return TQzTypes::GetTypeInfo(headerClass)->SchemaName(); }

// Depends on the declared order of TQzSchemaDataType: a code placed outside sdtByte to sdtDuration
// does not count as built in.
bool IsBuiltInCode(TQzSchemaDataType code) { return code >= sdtByte && code <= sdtDuration; }

/// Whether the document that holds `element` declares the prefix on its root or on the element's ancestors.
bool IsDeclared(const TQzDOMElement& element, std::string_view prefix) {
  const std::string declaration = "xmlns:" + std::string(prefix);
  // Starts at the element itself and climbs to the top. For the prefix "s" it looks for the
  // attribute "xmlns:s", by qualified name because the prefix is part of the text sought.
  for (const TQzDOMNode* node = &element; node; node = node->ParentNode()) {
    if (const TQzDOMElement* ancestor = AsElement(const_cast<TQzDOMNode*>(node));
        ancestor && ancestor->FindAttribute(declaration, {soQualifiedName})) {
      return true;
    }
  }
  return false;
}

// Gives the element an unnamed type that takes any number of elements, none included. With "lax" a
// validator checks only those it has a declaration for; "mixed" also allows text between them.
void AddOpenContent(TQzDOMElement& element, bool mixed) {
  TQzDOMElement* type = element.AddElement("s:complexType");
  if (mixed) type->SetAttribute("mixed", "true");
  TQzDOMElement* any = type->AddElement("s:sequence")->AddElement("s:any");
  any->SetAttribute("minOccurs", "0");
  any->SetAttribute("maxOccurs", "unbounded");
  any->SetAttribute("processContents", "lax");
}

/// The names that data may carry for an enumerator: its own and, under a prefix hint, the one that the serializers
/// write, which the invokers read as well.
std::vector<std::string> EnumeratorNames(const TTypeInfo& type) {
  std::vector<TEnumValue> values = type.EnumValues;
  std::ranges::stable_sort(values, {}, &TEnumValue::Ordinal);
  std::vector<std::string> names;
  const auto add = [&](std::string name) {
    // Where both names are the same the value is listed once. An enumerator clRed that is written
    // as "Red" gives "clRed" and then "Red".
    if (!name.empty() && std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
  };
  for (const TEnumValue& value : values) {
    add(value.Name);
    add(detail::OrdinalToNames(type, value.Ordinal));
  }
  return names;
}

void AddHeaderElement(TQzDOMElement& schema, TClass headerClass) {
  QZ_ASSERT(headerClass, "A header attribute must name its class");
  const TTypeInfo* entry = TQzTypes::GetTypeInfo(headerClass);
  const std::string name = entry->SchemaName();
  // Several methods can share a header class. Leaving here also keeps the shared definition from
  // getting a second s:anyAttribute.
  if (FindChild(schema, "s:element", "name", name, true)) return;
  TQzDOMElement* element = AddNamed(schema, "s:element", name);
  // A type that is not defined in the schema gives null and takes no attributes. In a complex type
  // the wildcard for attributes has to follow the content, which holds because the definition
  // already has its sequence.
  if (TQzDOMElement* definition = AddSOAPTypeAttrib(schema, *element, entry)) definition->AddElement("s:anyAttribute");
}

/// The parameters whose class carries a header attribute.
std::vector<const TRttiParameter*> HeaderParameters(const TRttiMethod& method) {
  std::vector<const TRttiParameter*> parameters;
  for (const TRttiParameter& parameter : method.Parameters) {
    // The pointers lead into the method's own parameter list and must not outlive it.
    if (QzGetHeaderAttribute(parameter)) parameters.push_back(&parameter);
  }
  return parameters;
}

void AddHeaderMessage(TQzDOMDocument& document, std::string_view serviceName, std::string_view methodName,
                      TClass headerClass) {
  QZ_ASSERT(headerClass, "A header attribute must name its class");
  const std::string header = HeaderName(headerClass);
  // For service "Shop", method "Buy" and header "Auth" the message is "Shop_BuyAuth", with one
  // part "Auth" that points to the element "tns:Auth". AddHeaderEntry builds the same name.
  const std::string name = std::string(serviceName) + "_" + std::string(methodName) + header;
  TQzDOMElement& root = Root(document);
  if (FindChild(root, "wsdl:message", "name", name, true)) return;
  TQzDOMElement* part = AddNamed(root, "wsdl:message", name)->AddElement("wsdl:part");
  part->SetAttribute("name", header);
  part->SetAttribute("element", "tns:" + header);
}

void AddHeaderEntry(TQzDOMElement& parent, std::string_view prefix, std::string_view serviceName,
                    std::string_view methodName, TClass headerClass) {
  const std::string header = HeaderName(headerClass);
  const std::string message = "tns:" + std::string(serviceName) + "_" + std::string(methodName) + header;
  const std::string tag = std::string(prefix) + ":header";
  // The search covers only the given input or output, so a header that travels both ways gets one
  // entry in each, while one declared twice for the same direction gets a single entry.
  if (FindChild(parent, tag, "message", message, true)) return;
  TQzDOMElement* entry = parent.AddElement(tag);
  entry->SetAttribute("message", message);
  entry->SetAttribute("part", header);
  entry->SetAttribute("use", "literal");
}

TQzDOMElement& FindOrAddBinding(TQzDOMElement& root, std::string_view name, std::string_view serviceName,
                                std::string_view bindingTag) {
  if (TQzDOMElement* binding = FindChild(root, "wsdl:binding", "name", name)) return *binding;
  TQzDOMElement* binding = AddNamed(root, "wsdl:binding", name);
  // The SOAP 1.1 and the SOAP 1.2 binding both implement the same port type: "ShopSoap" and
  // "ShopSoap12" each have the type "tns:ShopSoap".
  binding->SetAttribute("type", "tns:" + std::string(serviceName) + "Soap");
  binding->AddElement(bindingTag)->SetAttribute("transport", QzSOAPHTTPTransport);
  return *binding;
}

}  // namespace

Ref<TQzDOMDocument> QzCreateWSDLDocument(std::string_view targetNamespace) {
  Ref<TQzDOMDocument> document = TQzDOMDocument::Create();
  TQzDOMElement* root = document->CreateRootNode("wsdl:definitions");
  // The tags and type names written elsewhere here carry these prefixes as plain text, so a prefix
  // renamed in this place would leave them undeclared.
  root->SetAttribute("xmlns:wsdl", QzWSDLNamespace);
  root->SetAttribute("xmlns:s", QzSchemaNamespace);
  root->SetAttribute("xmlns:soap", QzWSDLSOAPNamespace);
  root->SetAttribute("xmlns:soap12", QzWSDLSOAP12Namespace);
  // The prefix tns and the target namespace must be the same, or references such as "tns:Shop_Buy"
  // would not lead to the definitions in this document.
  root->SetAttribute("xmlns:tns", targetNamespace);
  root->SetAttribute("targetNamespace", targetNamespace);
  return document;
}

void GenerateWSDL(TQzDOMDocument& document, TClass moduleClass, std::string_view serviceName, std::string_view location,
                  std::string_view targetNamespace) {
  const TTypeInfo* entry = TQzTypes::GetTypeInfo(moduleClass);
  QZ_ASSERT(entry, "A module needs its class");
  // Both checks come before the first addition, so if one of them raises, the document is still as
  // it was.
  describe::CheckModuleName(serviceName, false);
  AddTypeInfo(document, entry, serviceName, targetNamespace);
  AddMessages(document, entry, serviceName);
  AddOperations(document, entry, serviceName);
  AddBindings(document, entry, serviceName, targetNamespace);
  AddService(document, serviceName, location);
}

void AddTypeInfo(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName,
                 std::string_view targetNamespace) {
  TQzDOMElement& root = Root(document);
  TQzDOMElement* types = FindChild(root, "wsdl:types");
  if (!types) types = root.AddElement("wsdl:types");
  // An existing schema is reused, so services described in one document share their type
  // definitions.
  TQzDOMElement* schema = FindChild(*types, "s:schema");
  if (!schema) {
    schema = types->AddElement("s:schema");
    schema->SetAttribute("elementFormDefault", "qualified");
    schema->SetAttribute("targetNamespace", targetNamespace);
  }
  const std::string prefix = std::string(serviceName) + "_";
  for (const TOfferedMethod& operation : Operations(entry)) {
    const TRttiMethod& method = *operation.Method;
    // The request element stands for the whole method: if it is there, the response and the
    // headers were added in the same pass and are skipped with it.
    if (HasNamed(*schema, "s:element", prefix + operation.Name)) continue;

    TQzDOMElement* request = AddNamed(*schema, "s:element", prefix + operation.Name)->AddElement("s:complexType");
    // The sequence is made when the first parameter needs it, so a method without any gets an
    // empty complex type.
    TQzDOMElement* sequence = nullptr;
    for (const TRttiParameter& parameter : method.Parameters) {
      // A call sends no out parameters; headers travel in the SOAP header.
      if (QzGetHeaderAttribute(parameter) || parameter.Flags.Contains(pfOut)) continue;
      if (!sequence) sequence = request->AddElement("s:sequence");
      const TTypeInfo* type = TQzTypes::GetTypeInfo(parameter.Type());
      AddSOAPTypeElement(*schema, *sequence, parameter.Name, type);
      if (!type->IsSimpleType()) AddSOAPType(*schema, *schema, type->SchemaName(), type);
    }

    // What the SOAP invoker writes: the result, then the var and out parameters by position.
    TQzDOMElement* response =
        AddNamed(*schema, "s:element", prefix + operation.Name + "Response")->AddElement("s:complexType");
    sequence = nullptr;
    const TTypeInfo* result = TQzTypes::GetTypeInfo(method.ReturnType());
    // A method without a return type has no result element. Its response may then stay empty, but
    // the response element itself is still written because the output message refers to it.
    if (result && result->TypeKind != qtkUnknown) {
      sequence = response->AddElement("s:sequence");
      AddSOAPTypeElement(*schema, *sequence, operation.Name + "Result", result);
    }
    for (const TRttiParameter& parameter : method.Parameters) {
      // A var parameter is found in both the request and the response, an out parameter only here.
      if (!parameter.IsOutput() || QzGetHeaderAttribute(parameter)) continue;
      if (!sequence) sequence = response->AddElement("s:sequence");
      AddSOAPTypeElement(*schema, *sequence, parameter.Name, TQzTypes::GetTypeInfo(parameter.Type()));
    }

    for (const auto* header : method.GetAttributes<QzInvokableMethodHeader>()) {
      AddHeaderElement(*schema, header->HeaderClass);
    }
    for (const TRttiParameter* parameter : HeaderParameters(method)) AddHeaderElement(*schema, parameter->Type());
  }
  // Added once for the schema, whether or not a method asks for authentication; AddMessages and
  // AddBindingOp refer to it only for methods that do.
  AddHeaderElement(*schema, describe::SessionHeaderClass());
}

TQzDOMElement* AddSOAPTypeElement(TQzDOMElement& schema, TQzDOMElement& parent, std::string_view name,
                                  const TTypeInfo* entry) {
  QZ_ASSERT(entry, "An element needs its type");
  TQzDOMElement* element = parent.AddElement("s:element");
  // These wrappers can stand for a missing value, so they may be left out although they carry a
  // built-in type. Other simple types must occur once, and types that are not simple may be
  // absent.
  const bool nullable = entry->Name.starts_with("TXs") && IsBuiltInCode(entry->SchemaDataType);
  element->SetAttribute("minOccurs", nullable || !entry->IsSimpleType() ? "0" : "1");
  element->SetAttribute("maxOccurs", "1");
  element->SetAttribute("name", name);
  AddSOAPTypeAttrib(schema, *element, entry);
  return element;
}

// Sets the type of the element and, where that type is not built in, sees to its definition in the
// schema. The result is that definition, new or already there, or null if the type needs none;
// AddHeaderElement uses it to extend the definition.
TQzDOMElement* AddSOAPTypeAttrib(TQzDOMElement& schema, TQzDOMElement& element, const TTypeInfo* entry) {
  QZ_ASSERT(entry, "An element needs its type");
  const std::string name = entry->SchemaName();
  const auto named = [&](std::string_view prefix) { element.SetAttribute("type", std::string(prefix) + ":" + name); };
  switch (entry->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkFloat:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkInt64:
      // A simple type without a schema code has no name to refer to, so the element accepts open
      // content instead.
      if (entry->SchemaDataType != sdtNone) {
        named("s");
      } else {
        AddOpenContent(element, false);
      }
      return nullptr;
    case tkEnumeration:
      // Booleans share the kind tkEnumeration; without this test they would be defined as a list
      // of names.
      if (entry->TypeKind == qtkBoolean) {
        element.SetAttribute("type", "s:boolean");
        return nullptr;
      }
      named("tns");
      return AddSOAPType(schema, schema, name, entry);
    case tkSet:
      // Travels as the text "[a,b]".
      element.SetAttribute("type", "s:string");
      return nullptr;
    case tkClass:
      if (describe::IsStreamType(entry)) {
        element.SetAttribute("type", "s:base64Binary");
        return nullptr;
      }
      named("tns");
      return AddSOAPType(schema, schema, name, entry);
    case tkVariant: element.SetAttribute("type", "s:anyType"); return nullptr;
    case tkArray:
    case tkDynArray: {
      named("tns");
      // The definition is entered before its item type is visited, so an array whose items lead
      // back to it is found here and the recursion ends.
      if (TQzDOMElement* known = FindChild(schema, "s:complexType", "name", name)) return known;
      TQzDOMElement* definition = AddNamed(schema, "s:complexType", name);
      const TTypeInfo* item = TQzTypes::GetTypeInfo(entry->ElementType());
      TQzDOMElement* itemElement = definition->AddElement("s:sequence")->AddElement("s:element");
      itemElement->SetAttribute("minOccurs", "0");
      itemElement->SetAttribute("maxOccurs", "unbounded");
      itemElement->SetAttribute("name", item->SchemaName());
      // Lets an entry without a value keep its place in the array as an empty element marked nil.
      if (item->TypeKind == qtkRecord || item->TypeKind == qtkClass) itemElement->SetAttribute("nillable", "true");
      AddSOAPTypeAttrib(schema, *itemElement, item);
      return definition;
    }
    case tkRecord:
      if (IsBuiltInCode(entry->SchemaDataType)) {
        named("s");
        return nullptr;
      }
      if (entry == TypeOf<TValue>()) {  // Holds any value.
        element.SetAttribute("type", "s:anyType");
        return nullptr;
      }
      named("tns");
      return AddSOAPType(schema, schema, name, entry);
    case tkInterface: {
      const auto namespaces = entry->GetAttributes<QzNamespace>();
      // With several namespace attributes the last one counts. Its prefix is used only if the
      // schema or an ancestor declares it, since a type name with an undeclared prefix could not
      // be resolved; in the other cases the element takes open content.
      const std::string prefix = namespaces.empty() ? "tns" : namespaces.back()->Prefix;
      if (prefix == "tns" || name == "any" || !IsDeclared(schema, prefix)) {
        AddOpenContent(element, true);
        return nullptr;
      }
      named(prefix);
      return AddSOAPType(schema, schema, name, entry);
    }
    default: named("tns"); return nullptr;
  }
}

TQzDOMElement* AddSOAPType(TQzDOMElement& schema, TQzDOMElement& parent, std::string_view name,
                           const TTypeInfo* entry) {
  QZ_ASSERT(entry, "A definition needs its type");
  const TQzTypeKind kind = entry->TypeKind;
  // With an empty name the definition is anonymous: it belongs to its parent alone, so no earlier
  // one is looked for and no kind is turned away. A named one returns null for kinds that have no
  // definition of this sort.
  if (!name.empty()) {
    if (kind != qtkEnumeration && kind != qtkRecord && kind != qtkClass && kind != qtkInterface) return nullptr;
    // Both forms are searched, since an enumeration is stored as a simple type and the other kinds
    // as complex types.
    if (TQzDOMElement* known = FindChild(parent, "s:complexType", "name", name)) return known;
    if (TQzDOMElement* known = FindChild(parent, "s:simpleType", "name", name)) return known;
  }
  if (kind == qtkEnumeration) {
    TQzDOMElement* definition = parent.AddElement("s:simpleType");
    if (!name.empty()) definition->SetAttribute("name", name);
    TQzDOMElement* restriction = definition->AddElement("s:restriction");
    restriction->SetAttribute("base", "s:string");
    for (const std::string& value : EnumeratorNames(*entry)) {
      restriction->AddElement("s:enumeration")->SetAttribute("value", value);
    }
    return definition;
  }
  TQzDOMElement* definition = parent.AddElement("s:complexType");
  // The name is set before the members are visited. When the parent is the schema, a class with a
  // member of its own type thus finds this definition and does not start another.
  if (!name.empty()) definition->SetAttribute("name", name);
  TQzDOMElement* sequence = definition->AddElement("s:sequence");
  if (kind == qtkInterface || describe::IsListType(entry)) {
    TQzDOMElement* any = sequence->AddElement("s:any");
    any->SetAttribute("minOccurs", "0");
    // An interface leaves maxOccurs out, which in a schema means at most one element; a list takes
    // any number.
    if (kind != qtkInterface) {
      any->SetAttribute("maxOccurs", "unbounded");
      any->SetAttribute("processContents", "lax");
    }
    return definition;
  }
  // What the serializer writes, under the names it writes.
  for (const detail::TPlannedMember& member : detail::TMemberPlan::Of(*entry).Written) {
    const TTypeInfo* type = TQzTypes::GetTypeInfo(member.Type);
    if (!type) {
      throw Exception(Format(member.Member->IsField ? "Failed to retrieve the typeinfo for %s.%s"
                                                    : "Failed to retrieve the typeinfo for the %s.%s",
                             entry->Name, member.Member->Name));
    }
    // Types of members are defined directly in the schema, beside this definition, however deeply
    // the classes nest.
    AddSOAPTypeElement(schema, *sequence, member.Name, type);
  }
  return definition;
}

void AddMessage(TQzDOMDocument& document, std::string_view serviceName, std::string_view methodName) {
  TQzDOMElement& root = Root(document);
  const std::string name = std::string(serviceName) + "_" + std::string(methodName);
  // The two messages are added together, so finding the first is enough to know that both are
  // there.
  if (HasNamed(root, "wsdl:message", name + "SoapIn")) return;
  AddNamed(root, "wsdl:message", name + "SoapIn")->AddElement("wsdl:part")->SetAttribute("name", "parameters");
  // Relies on AddElement appending: the last child of the root is the message just added, and its
  // first child is the part. Nothing else may be added to the root in between. "Shop_BuySoapIn"
  // points to "tns:Shop_Buy", and "Shop_BuySoapOut" to "tns:Shop_BuyResponse".
  root.LastElement()->FirstElement()->SetAttribute("element", "tns:" + name);
  AddNamed(root, "wsdl:message", name + "SoapOut")->AddElement("wsdl:part")->SetAttribute("name", "parameters");
  root.LastElement()->FirstElement()->SetAttribute("element", "tns:" + name + "Response");
}

void AddMessages(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName) {
  for (const TOfferedMethod& operation : Operations(entry)) {
    AddMessage(document, serviceName, operation.Name);
    const TRttiMethod& method = *operation.Method;
    // AddBindingOp tests the same condition before it refers to this message, so the two tests
    // must change together.
    if (QzGetAccess(method) == invAuthenticated) {
      AddHeaderMessage(document, serviceName, operation.Name, describe::SessionHeaderClass());
    }
    for (const auto* header : method.GetAttributes<QzInvokableMethodHeader>()) {
      AddHeaderMessage(document, serviceName, operation.Name, header->HeaderClass);
    }
    for (const TRttiParameter* parameter : HeaderParameters(method)) {
      AddHeaderMessage(document, serviceName, operation.Name, parameter->Type());
    }
  }
}

void AddOperation(TQzDOMElement& portType, std::string_view serviceName, std::string_view methodName) {
  if (HasNamed(portType, "wsdl:operation", methodName)) return;
  // The same start of the name as in AddMessage, with the prefix for references; the suffixes
  // SoapIn and SoapOut complete it.
  const std::string name = "tns:" + std::string(serviceName) + "_" + std::string(methodName);
  TQzDOMElement* operation = AddNamed(portType, "wsdl:operation", methodName);
  operation->AddElement("wsdl:input")->SetAttribute("message", name + "SoapIn");
  operation->AddElement("wsdl:output")->SetAttribute("message", name + "SoapOut");
}

void AddOperations(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName) {
  TQzDOMElement& root = Root(document);
  const std::string name = std::string(serviceName) + "Soap";
  // The port type is named after the service, and both bindings refer to it under that name.
  TQzDOMElement* portType = FindChild(root, "wsdl:portType", "name", name);
  if (!portType) portType = AddNamed(root, "wsdl:portType", name);
  for (const TOfferedMethod& operation : Operations(entry)) AddOperation(*portType, serviceName, operation.Name);
}

void AddBindingOp(TQzDOMElement& binding, std::string_view prefix, std::string_view serviceName,
                  std::string_view methodName, const TRttiMethod& method) {
  if (HasNamed(binding, "wsdl:operation", methodName)) return;
  const std::string p(prefix);
  TQzDOMElement* operation = AddNamed(binding, "wsdl:operation", methodName);
  TQzDOMElement* soapOperation = operation->AddElement(p + ":operation");
  // For service "Shop" and method "Buy" the action is "Shop/Buy", the same in both bindings.
  soapOperation->SetAttribute("soapAction", std::string(serviceName) + "/" + std::string(methodName));
  soapOperation->SetAttribute("style", "document");

  // Headers come from two sources, attributes on the method and parameters whose type is the
  // header class. Both are filtered by direction, and shdInOut belongs to both sets passed below,
  // so such a header is listed for input and output.
  const auto addHeaders = [&](TQzDOMElement& parent, Set<TQzInvokableMethodHeaderDirection> directions) {
    for (const auto* header : method.GetAttributes<QzInvokableMethodHeader>()) {
      if (directions.Contains(header->Direction)) {
        AddHeaderEntry(parent, prefix, serviceName, methodName, header->HeaderClass);
      }
    }
    for (const TRttiParameter* parameter : HeaderParameters(method)) {
      // The attribute is read without a null test because HeaderParameters returns only parameters
      // that have one.
      if (directions.Contains(QzGetHeaderAttribute(*parameter)->Direction)) {
        AddHeaderEntry(parent, prefix, serviceName, methodName, parameter->Type());
      }
    }
  };
  TQzDOMElement* input = operation->AddElement("wsdl:input");
  input->AddElement(p + ":body")->SetAttribute("use", "literal");
  addHeaders(*input, {shdIn, shdInOut});
  // The session header is added to the input alone, so it is described as something that the
  // caller sends.
  if (QzGetAccess(method) == invAuthenticated) {
    AddHeaderEntry(*input, prefix, serviceName, methodName, describe::SessionHeaderClass());
  }
  TQzDOMElement* output = operation->AddElement("wsdl:output");
  output->AddElement(p + ":body")->SetAttribute("use", "literal");
  addHeaders(*output, {shdInOut, shdFault});
}

void AddBindings(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName,
                 std::string_view /*targetNamespace*/) {
  TQzDOMElement& root = Root(document);
  // Collected once and used for both bindings, which therefore offer the same methods and differ
  // only in prefix and name.
  const std::vector<TOfferedMethod> operations = Operations(entry);
  const std::string name(serviceName);
  TQzDOMElement& soap = FindOrAddBinding(root, name + "Soap", serviceName, "soap:binding");
  for (const TOfferedMethod& operation : operations) {
    AddBindingOp(soap, "soap", serviceName, operation.Name, *operation.Method);
  }
  TQzDOMElement& soap12 = FindOrAddBinding(root, name + "Soap12", serviceName, "soap12:binding");
  for (const TOfferedMethod& operation : operations) {
    AddBindingOp(soap12, "soap12", serviceName, operation.Name, *operation.Method);
  }
}

void AddService(TQzDOMDocument& document, std::string_view serviceName, std::string_view location) {
  // An existing service of that name is left as it is, including its address, so a second run with
  // another location does not change it.
  if (HasNamed(Root(document), "wsdl:service", serviceName)) return;
  TQzDOMElement* service = AddNamed(Root(document), "wsdl:service", serviceName);
  for (const std::string_view prefix : {"soap", "soap12"}) {
    // A port has the same name as its binding. "Shop" gets "ShopSoap" and "ShopSoap12", both at
    // the same location, and the names must match those that AddBindings builds.
    const std::string port = std::string(serviceName) + (prefix == "soap" ? "Soap" : "Soap12");
    TQzDOMElement* element = AddNamed(*service, "wsdl:port", port);
    element->SetAttribute("binding", "tns:" + port);
    element->AddElement(std::string(prefix) + ":address")->SetAttribute("location", location);
  }
}

}  // namespace qz
