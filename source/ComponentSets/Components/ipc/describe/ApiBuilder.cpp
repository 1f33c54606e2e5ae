/*
 * Builds an XML document that describes the modules of the application server with their callable
 * methods, events, parameters and types. Create starts from the empty "API" document and runs
 * AddModule for the modules wanted; control then goes down through AddMethod and AddEvent to
 * AddParameter and AddAttribute. Texts and parameter defaults come from QzDocumentation
 * attributes, which the helpers at the top look up by their documentation type. The record objects
 * are handles on elements of that one document, so a setter writes straight into it. The same
 * types section is handed down the whole path and serves all modules.
 */
#include <charconv>

#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "ipc/appserver/AppServer.h"
#include "ipc/describe/Members.h"
#include "ipc/server/Registry.h"
#include "ipc/uQzAppServerRtti.h"
#include "xml/serialization/Routines.h"
#include "xml/uQzXMLUtils.h"

namespace qz {
namespace {

/// Published, unless the first QzInvokableMethod attribute decides: then it must name a protocol.
bool IsRttiInvokable(const TRttiMember& member) {
  // The attribute overrides visibility in both directions: a public method with {invJSON} is
  // described, while a published one with an empty set is left out.
  const auto* attribute = member.FindAttribute<QzInvokableMethod>();
  return attribute ? !attribute->InvokableBy.IsEmpty() : member.Visibility == mvPublished;
}

/// The texts of the documentation of that key, one line each.
std::string GetRttiDocumentation(const TRttiObject& object, std::string_view key) {
  std::string text;
  bool first = true;
  for (const QzDocumentation* documentation : object.GetAttributes<QzDocumentation>()) {
    if (!SameText(documentation->DocumentationType, key)) continue;
    // The flag, not the length of the text, decides on the line break, so an empty first text
    // still takes its line: "" and "B" give "\r\nB".
    if (!first) text += "\r\n";
    text += documentation->Documentation;
    first = false;
  }
  return text;
}

/// A documented default, by the parameter's kind of type. An integer that a text is not gives 0.
Variant DefaultValue(std::string_view text, const TTypeInfo* type) {
  // A key that ends in its colon, such as "Argument:count:", arrives here as an empty text and
  // counts as having no default.
  if (text.empty()) return Variant::Null();
  const auto unquoted = [&] { return ReplaceAll(text, "\"", ""); };
  switch (type ? type->MainTypeKind() : mtkOther) {
    case mtkFloat: return QzXMLToDouble(unquoted());
    case mtkString: return describe::StripQuotes(text);
    case mtkBoolean: return QzXMLToBool(unquoted());
    // The documented text is dropped for a complex type. GetDefaultValue reads the empty string of
    // such a type back as Null.
    case mtkComplex: return std::string();
    default: break;
  }
  // A sign is no digit: "-5" stays the text "-5".
  if (!IsDigit(text[0])) return text;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number that fits 64 bits: "12abc" stops early and
  // "99999999999999999999" overflows, and both give 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  // The narrower type is taken where it fits, so "5" becomes a 32-bit value and "3000000000" stays
  // a 64-bit one.
  if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int32_t>(value);
  return value;
}

void GetRttiArgumentDocumentation(const TRttiObject& object, const TRttiParameter& parameter, Variant& defaultValue,
                                  std::string& description) {
  const std::string key = "Argument:" + parameter.Name;
  description.clear();
  // Empty, as opposed to Null, tells the caller that no default was documented. Both outputs are
  // reset first because the loop may find nothing.
  defaultValue = Variant();
  for (const QzDocumentation* documentation : object.GetAttributes<QzDocumentation>()) {
    const std::string_view type = documentation->DocumentationType;
    if (SameText(type, key)) {
      description = documentation->Documentation;
      return;
    }
    // The colon belongs to the comparison, so that the entry of a parameter "ab" is not taken for
    // one of "a". For "Argument:count:5" the key is "Argument:count" and the text after the colon,
    // "5", becomes the default. The first entry that fits, with or without a default, ends the
    // search.
    if (StartsText(type, key + ":")) {
      description = documentation->Documentation;
      defaultValue = DefaultValue(type.substr(key.size() + 1), TQzTypes::GetTypeInfo(parameter.Type()));
      return;
    }
  }
}

/// A class's name as the data names it; that of the C++ class for an attribute without a description of its own.
std::string ClassNameOf(const TObject& object) {
  // ClassInfo counts as the object's own when it was made for exactly this C++ type. Otherwise it
  // may be that of a base class, whose name would label the attribute wrongly.
  const TClass type = object.ClassInfo();
  return type->CppType && *type->CppType == typeid(object) ? type->Name : ShortTypeName(typeid(object));
}

}  // namespace

TQzAppServerRtti QzCreateAppServerRtti(std::string_view targetNamespace) {
  for (const TTypeInfo* type :
       {TypeOf<TTypeKind>(), TypeOf<TOrdType>(), TypeOf<TMemberVisibility>(), TypeOf<TRttiMethodKind>(),
        TypeOf<TDispatchKind>(), TypeOf<TQzInvokableMethodTypes>(), TypeOf<TQzInvokableMethodAccess>()}) {
    QzRegisterType(type);  // So that their typed values read back.
  }
  TQzAppServerRtti rtti;
  rtti.FDocument = TQzDOMDocument::Create();
  TQzDOMElement* root = rtti.FDocument->CreateRootNode("API");
  rtti.FDocument->SetUseSchemaInstance(true);
  root->SetAttribute("xmlns", targetNamespace);
  rtti.FDocument->SetSelectCheckOption(coCreate);
  return rtti;
}

TQzAppServerRtti TQzAppServerRtti::Create(const TQzAppServer* appServer, std::string_view moduleName) {
  // Without a server the document is still built, with an empty target namespace.
  TQzAppServerRtti rtti = QzCreateAppServerRtti(appServer ? appServer->GetTargetNameSpace() : std::string());
  TQzAppServerModules& registry = RegisteredModules();
  for (int i = 0; i < registry.Count(); ++i) {
    TQzAppServerCustomModule* module = registry.GetModule(i);
    // An empty name selects all registered modules. This comparison is case-sensitive, unlike the
    // lookups by name inside the document.
    if (!moduleName.empty() && moduleName != module->GetModuleName()) continue;
    // GetTypes and GetModules create their sections on first use. They are called after the
    // filter, so a name that no module has leaves the root without either section.
    const TQzASRTypes types = rtti.GetTypes();
    rtti.GetModules().AddModule(*module, types);
  }
  return rtti;
}

TQzASRModules TQzAppServerRtti::GetModules() const {
  return TQzASRModules(FDocument->GetRootNode()->GetElements()->GetItemEx(Variant("modules"), coCreate));
}

TQzASRTypes TQzAppServerRtti::GetTypes() const {
  return TQzASRTypes(FDocument->GetRootNode()->GetElements()->GetItemEx(Variant("types"), coCreate));
}

void TQzAppServerRtti::SaveToFile(std::string_view fileName) const { FDocument->SaveToFile(fileName, true, false); }

TQzASRModule TQzASRModules::AddModule(TQzAppServerCustomModule& module, const TQzASRTypes& types) const {
  TComponent* instance = module.GetInstance();
  // The members are read from the class of the living instance, so the pointer must be checked
  // before the next line uses it.
  QZ_ASSERT(instance, "The module's instance is gone");
  const TTypeInfo* type = TQzTypes::GetTypeInfo(instance->ClassInfo());
  const std::string& name = module.GetModuleName();
  const TQzASRModule result = Add(name);
  result.SetDescription(GetRttiDocumentation(*type, "Summary"));
  for (const TRttiMethod* method : type->Methods) {
    if (IsRttiInvokable(*method)) result.GetMethods().AddMethod(name, types, *method);
  }
  for (const TRttiProperty& property : type->DeclaredProperties) {
    // An event is recognized as a declared property that cannot be read; a readable one is not
    // described, even if it is published.
    if (!property.IsReadable && IsRttiInvokable(property)) result.GetEvents().AddEvent(name, types, property);
  }
  return result;
}

TQzASRMethod TQzASRMethods::AddMethod(std::string_view moduleName, const TQzASRTypes& types,
                                      const TRttiMethod& method) const {
  const TQzASRMethod result = Add(method.Name);
  result.SetSummary(GetRttiDocumentation(method, "Summary"));
  result.SetDescription(GetRttiDocumentation(method, "Description"));
  result.SetSignature(method.ToString());
  result.SetParent(method.Parent ? TXsString(TQzTypes::GetTypeInfo(method.Parent)->QualifiedName) : TXsString());
  result.SetVisibility(method.Visibility);
  if (const TTypeInfo* returnType = method.ReturnType()) {
    result.SetReturnType(types.GetTypeInfo(moduleName, returnType));
    result.SetReturnTypeDescription(GetRttiDocumentation(method, "Result"));
  } else {
    result.SetReturnType(nullptr);
    result.SetReturnTypeDescription("");
  }
  // The kind follows from the return type alone: with one it is a function, without one a
  // procedure.
  result.SetMethodKind(method.ReturnType() ? TRttiMethodKind::mkFunction : TRttiMethodKind::mkProcedure);
  result.SetDispatchKind(dkStatic);
  const TQzASRParameters parameters = result.GetAllParameters();
  for (const TRttiParameter& parameter : method.Parameters)
    parameters.AddParameter(moduleName, types, method, parameter);
  for (const auto& attribute : method.Attributes) {
    const auto* documentation = dynamic_cast<const QzDocumentation*>(attribute.get());
    if (documentation && StartsText(documentation->DocumentationType, "exception:")) {
      // "exception:" has 10 characters, so "exception:404" gives the code "404". A second entry
      // with the same code replaces the description of the first, since Add finds the existing
      // record.
      result.GetExceptions().Add(std::string_view(documentation->DocumentationType).substr(10),
                                 documentation->Documentation);
    } else {
      // Other documentation also gets here, but AddAttribute drops it; its texts were fetched by
      // key above.
      result.GetAttributes().AddAttribute(*attribute);
    }
  }
  return result;
}

TQzASREvent TQzASREvents::AddEvent(std::string_view moduleName, const TQzASRTypes& types,
                                   const TRttiProperty& property) const {
  const TQzASREvent result = Add(property.Name);
  result.SetDescription(GetRttiDocumentation(property, "Summary"));
  result.SetSignature(property.ToString());
  result.SetVisibility(property.Visibility);
  if (const TTypeInfo* type = property.Type(); type && type->Kind == tkMethod) {
    const TQzASRParameters parameters = result.GetParameters();
    for (const TRttiParameter& parameter : type->Parameters) {
      // Parameters of an event that carry pfOut are left out. The owner passed on is the event's
      // method type, so the argument texts are looked up there and not on the property.
      if (!parameter.Flags.Contains(pfOut)) parameters.AddParameter(moduleName, types, *type, parameter);
    }
  }
  for (const auto& attribute : property.Attributes) result.GetAttributes().AddAttribute(*attribute);
  return result;
}

TQzASRParameter TQzASRParameters::AddParameter(std::string_view moduleName, const TQzASRTypes& types,
                                               const TRttiObject& owner, const TRttiParameter& parameter) const {
  const TQzASRParameter result = Add(parameter.Name);
  Variant defaultValue;
  std::string description;
  GetRttiArgumentDocumentation(owner, parameter, defaultValue, description);
  result.SetDescription(description);
  // An undocumented default becomes Null, which SetDefaultValue records as xsi:nil.
  result.SetDefaultValue(defaultValue.IsEmpty() ? Variant::Null() : defaultValue);
  result.SetSignature(parameter.ToString());
  result.SetType(types.GetTypeInfo(moduleName, parameter.Type()));
  result.SetFlags(parameter.Flags);
  return result;
}

void TQzASRAttributes::AddAttribute(const TCustomAttribute& attribute) const {
  if (dynamic_cast<const QzDocumentation*>(&attribute)) return;
  TQzDOMElement* element = FElement->AddElement("attribute");
  // This attribute is written by hand because InvocationAttribute finds it by this exact name and
  // GetInvokableBy, GetAccess and GetSessionRequired read these three children. A renamed child
  // must be changed in both places.
  if (const auto* invocation = dynamic_cast<const QzInvokableMethod*>(&attribute)) {
    element->SetAttribute("name", "QzInvokableMethod");
    element->AddElement("invokableBy")->SetAsValue(TValue(invocation->InvokableBy));
    element->AddElement("access")->SetAsValue(TValue(invocation->Access));
    element->AddElement("sessionRequired")->SetAsBoolean(invocation->SessionRequired);
    return;
  }
  element->SetAttribute("name", ClassNameOf(attribute));
  auto* object = const_cast<TCustomAttribute*>(&attribute);
  // The content follows ClassInfo even where the name above came from the C++ type, so an
  // attribute without a description of its own is written by that of its base.
  element->SetInnerXML(QzSerialize(sfXML, TQzBoundValue(object, object->ClassInfo())));
}

}  // namespace qz
