#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/rtl/Variant.h"
#include "common/uQzXSTypes.h"
#include "ipc/invoke/Attributes.h"
#include "xml/uQzXMLDOM.h"

// The records of the API description: each wraps one element of the document and reads and writes it at once.

namespace qz {

class TQzAppServerCustomModule;

/// How an ordinal type is stored.
enum class TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
using enum TOrdType;
/// What a method is. (The code editor's TMethodKind is another thing.)
enum class TRttiMethodKind : uint8_t {
  mkProcedure,
  mkFunction,
  mkConstructor,
  mkDestructor,
  mkClassProcedure,
  mkClassFunction,
};
/// How a method is reached.
enum class TDispatchKind : uint8_t { dkStatic, dkVtable, dkDynamic, dkMessage, dkInterface };
using enum TDispatchKind;

void Describe(Type<TOrdType>& t);
void Describe(Type<TRttiMethodKind>& t);
void Describe(Type<TDispatchKind>& t);
void Describe(Type<TQzInvokableMethodType>& t);
void Describe(Type<TQzInvokableMethodAccess>& t);

/// What all records share: the element. Beware: every getter that reaches a child element appends it, empty, when
/// it is missing, so reading a partly built document fills it.
struct TQzASRElement {
  TQzASRElement() = default;
  explicit TQzASRElement(Ref<TQzDOMElement> element) : FElement(std::move(element)) {}

  TQzDOMElement* GetElement() const { return FElement.get(); }

 protected:
  TQzDOMElement* Child(std::string_view name) const;
  std::string GetText(std::string_view child) const { return Child(child)->GetAsString(); }
  void SetText(std::string_view child, std::string_view value) const { Child(child)->SetAsString(value); }
  std::string GetAttr(std::string_view name) const;
  void SetAttr(std::string_view name, std::string_view value) const { FElement->SetAttribute(name, value); }
  bool GetBool(std::string_view child) const { return Child(child)->GetAsBoolean(); }
  void SetBool(std::string_view child, bool value) const { Child(child)->SetAsBoolean(value); }
  /// A child without a value reads as the zero value; one that does not convert raises.
  template <class T>
  T GetTyped(std::string_view child) const {
    const TValue value = Child(child)->GetAsValue();
    return value.IsEmpty() ? T{} : value.As<T>();
  }
  template <class T>
  void SetTyped(std::string_view child, T value) const {
    Child(child)->SetAsValue(TValue(value));
  }
  /// A registered type by its name; null when the registry has none.
  const TTypeInfo* GetTypeRef(std::string_view child) const;
  /// Null writes xsi:nil.
  void SetTypeRef(std::string_view child, const TTypeInfo* type) const;
  /// Appends the child `tag` whose attribute `key` (or, with an empty key, whose text) equals `value` ignoring case,
  /// unless there is one.
  TQzDOMElement* FindOrAdd(TQzDOMElement& parent, std::string_view tag, std::string_view key, std::string_view value,
                           bool& added) const;
  TQzDOMElement* Find(const TQzDOMElement& parent, std::string_view tag, std::string_view key,
                      std::string_view value) const;

  Ref<TQzDOMElement> FElement;
};

/// A list of the children of its element, in document order, enumerated as `for (auto item : list)` or with
/// GetEnumerator, MoveNext and GetCurrent.
template <class Item>
struct TQzASRList : TQzASRElement {
  using TQzASRElement::TQzASRElement;

  /// All child elements, whatever their names.
  int Count() const { return FElement->ElementCount(); }
  /// Raises EListError past the end.
  Item GetItem(int index) const { return Item(FElement->GetElements()->GetItem(index)); }

  auto GetEnumerator() const {
    auto copy = *static_cast<const TQzASRList*>(this);
    copy.FIndex = -1;
    return copy;
  }
  bool MoveNext() {
    if (FIndex >= Count() - 1) return false;
    ++FIndex;
    return true;
  }
  Item GetCurrent() const { return GetItem(FIndex); }

  struct iterator {
    const TQzASRList* List;
    int Index;
    Item operator*() const { return List->GetItem(Index); }
    iterator& operator++() {
      ++Index;
      return *this;
    }
    bool operator==(const iterator& other) const { return Index == other.Index; }
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, Count()}; }

 protected:
  int FIndex = -1;
};

/// An element spelled "schemaname", all lower case, below "schemaNames".
struct TQzASRSchemaName : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetName() const { return FElement->GetAsString(); }
  void SetName(std::string_view value) const { FElement->SetNodeValue(value); }
  TQzSchemaDataType GetSchemaType() const;
  void SetSchemaType(TQzSchemaDataType value) const;
};

struct TQzASREnumName : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetName() const { return FElement->GetAsString(); }
  void SetName(std::string_view value) const { FElement->SetNodeValue(value); }
  int32_t GetValue() const;
  void SetValue(int32_t value) const;
};

struct TQzASREnumType : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  /// Worked out by the description from the enumeration's size and sign.
  TOrdType GetOrdType() const { return GetTyped<TOrdType>("ordType"); }
  void SetOrdType(TOrdType value) const { SetTyped("ordType", value); }
  int32_t GetMinValue() const { return GetTyped<int32_t>("minValue"); }
  void SetMinValue(int32_t value) const { SetTyped("minValue", value); }
  int32_t GetMaxValue() const { return GetTyped<int32_t>("maxValue"); }
  void SetMaxValue(int32_t value) const { SetTyped("maxValue", value); }
  const TTypeInfo* GetUnderlyingType() const { return GetTypeRef("underlyingType"); }
  void SetUnderlyingType(const TTypeInfo* value) const { SetTypeRef("underlyingType", value); }
  std::vector<TQzASREnumName> GetNames() const;
  /// Replaces the names. Items with an ordinal already given merge into the first.
  void SetNames(const std::vector<TQzASREnumName>& value) const;
  /// The name of that ordinal, added unless there is one: then that one is given, unchanged.
  TQzASREnumName AddName(std::string_view name, int32_t value) const;
};

struct TQzASRSetType : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  const TTypeInfo* GetElementType() const { return GetTypeRef("elementType"); }
  void SetElementType(const TTypeInfo* value) const { SetTypeRef("elementType", value); }
  /// The child is spelled "byteOffSet". A description writes 0: a set here is stored whole, from its first member.
  int32_t GetByteOffSet() const { return GetTyped<int32_t>("byteOffSet"); }
  void SetByteOffSet(int32_t value) const { SetTyped("byteOffSet", value); }
};

struct TQzASRProperty : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetName() const { return GetAttr("name"); }
  void SetName(std::string_view value) const { SetAttr("name", value); }
  const TTypeInfo* GetType() const { return GetTypeRef("type"); }
  void SetType(const TTypeInfo* value) const { SetTypeRef("type", value); }
  bool GetIsReadable() const { return GetTyped<bool>("isReadable"); }
  void SetIsReadable(bool value) const { SetTyped("isReadable", value); }
  bool GetIsWritable() const { return GetTyped<bool>("isWritable"); }
  void SetIsWritable(bool value) const { SetTyped("isWritable", value); }
  /// The class that declares it.
  const TTypeInfo* GetParent() const { return GetTypeRef("parent"); }
  void SetParent(const TTypeInfo* value) const { SetTypeRef("parent", value); }
};

struct TQzASRProperties : TQzASRList<TQzASRProperty> {
  using TQzASRList::TQzASRList;
  TQzASRProperty GetProperty(int index) const { return GetItem(index); }
  /// Finds the property of that name, ignoring case, or appends it.
  TQzASRProperty Add(std::string_view name) const;
  bool HasProperty(std::string_view name) const { return Find(*FElement, "property", "name", name); }
};

struct TQzASRClassType : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  const TTypeInfo* GetBaseType() const { return GetTypeRef("baseType"); }
  void SetBaseType(const TTypeInfo* value) const { SetTypeRef("baseType", value); }
  const TTypeInfo* GetMetaClassType() const { return GetTypeRef("metaclassType"); }
  void SetMetaClassType(const TTypeInfo* value) const { SetTypeRef("metaclassType", value); }
  std::string GetDeclaringUnitName() const { return GetText("declaringUnitName"); }
  void SetDeclaringUnitName(std::string_view value) const { SetText("declaringUnitName", value); }
  TQzASRProperties GetProperties() const { return TQzASRProperties(Child("properties")); }
};

struct TQzASRField : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetName() const { return GetAttr("name"); }
  void SetName(std::string_view value) const { SetAttr("name", value); }
  const TTypeInfo* GetFieldType() const { return GetTypeRef("type"); }
  void SetFieldType(const TTypeInfo* value) const { SetTypeRef("type", value); }
  int32_t GetOffset() const { return GetTyped<int32_t>("offset"); }
  void SetOffset(int32_t value) const { SetTyped("offset", value); }
};

struct TQzASRFields : TQzASRList<TQzASRField> {
  using TQzASRList::TQzASRList;
  TQzASRField GetField(int index) const { return GetItem(index); }
  TQzASRField Add(std::string_view name) const;
};

struct TQzASRRecordType : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  TQzASRFields GetFields() const { return TQzASRFields(Child("fields")); }
};

struct TQzASRArrayType : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  const TTypeInfo* GetElementType() const { return GetTypeRef("elementType"); }
  void SetElementType(const TTypeInfo* value) const { SetTypeRef("elementType", value); }
  int32_t GetTotalElementCount() const { return GetTyped<int32_t>("totalElementCount"); }
  void SetTotalElementCount(int32_t value) const { SetTyped("totalElementCount", value); }
  int DimensionCount() const { return Child("dimensions")->ElementCount(); }
  /// Raises EListError for a dimension that is not there.
  const TTypeInfo* GetDimensionType(int index) const;
  /// Appends the dimensions up to `index`, which have no type until they are given one. Null writes xsi:nil.
  void SetDimensionType(int index, const TTypeInfo* value) const;
};

struct TQzASRDynArrayType : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  const TTypeInfo* GetElementType() const { return GetTypeRef("elementType"); }
  void SetElementType(const TTypeInfo* value) const { SetTypeRef("elementType", value); }
  int32_t GetElementSize() const { return GetTyped<int32_t>("elementSize"); }
  void SetElementSize(int32_t value) const { SetTyped("elementSize", value); }
  uint16_t GetOleAutoVarType() const { return GetTyped<uint16_t>("oleAutoVarType"); }
  void SetOleAutoVarType(uint16_t value) const { SetTyped("oleAutoVarType", value); }
  std::string GetDeclaringUnitName() const { return GetText("declaringUnitName"); }
  void SetDeclaringUnitName(std::string_view value) const { SetText("declaringUnitName", value); }
};

struct TQzASRType : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetName() const { return GetAttr("name"); }
  void SetName(std::string_view value) const { SetAttr("name", value); }
  std::string GetUnitName() const { return GetText("unit"); }
  void SetUnitName(std::string_view value) const { SetText("unit", value); }
  std::string GetQualifiedName() const { return GetText("qualifiedName"); }
  void SetQualifiedName(std::string_view value) const { SetText("qualifiedName", value); }
  std::vector<TQzASRSchemaName> GetSchemaNames() const;
  void SetSchemaNames(const std::vector<TQzASRSchemaName>& value) const;
  /// The schema name, added unless one equals it ignoring case: then that one is given, unchanged.
  TQzASRSchemaName AddSchemaName(std::string_view name, TQzSchemaDataType schemaType) const;
  TTypeKind GetKind() const { return GetTyped<TTypeKind>("kind"); }
  void SetKind(TTypeKind value) const { SetTyped("kind", value); }
  /// The registered type of the qualified name; null when there is none.
  const TTypeInfo* GetTypeInfo() const { return GetTypeRef("qualifiedName"); }
  /// The modules that use the type.
  std::vector<std::string> GetModules() const;
  void AddModule(std::string_view moduleName) const;

  // Views of the same element, whatever the type's kind.
  TQzASREnumType GetEnumTypeInfo() const { return TQzASREnumType(FElement); }
  TQzASRSetType GetSetTypeInfo() const { return TQzASRSetType(FElement); }
  TQzASRClassType GetClassTypeInfo() const { return TQzASRClassType(FElement); }
  TQzASRRecordType GetRecordType() const { return TQzASRRecordType(FElement); }
  TQzASRArrayType GetArrayType() const { return TQzASRArrayType(FElement); }
  TQzASRDynArrayType GetDynArrayType() const { return TQzASRDynArrayType(FElement); }
};

struct TQzASRTypes : TQzASRList<TQzASRType> {
  using TQzASRList::TQzASRList;
  TQzASRType GetType(int index) const { return GetItem(index); }
  /// Finds the type of that name, ignoring case, or appends it.
  TQzASRType Add(std::string_view name) const;
  bool FindType(std::string_view name, TQzASRType& type) const;
  /// The registry's entry of a type, which is described here, with all it refers to, and listed as used by the
  /// module; null for null. Built-in schema types and the base classes of the suite are not described.
  const TTypeInfo* GetTypeInfo(std::string_view moduleName, const TTypeInfo* rttiType) const;
};

struct TQzASRException : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetCode() const { return GetAttr("code"); }
  void SetCode(std::string_view value) const { SetAttr("code", value); }
  std::string GetDescription() const { return FElement->GetAsString(); }
  void SetDescription(std::string_view value) const { FElement->SetNodeValue(value); }
};

struct TQzASRExceptions : TQzASRList<TQzASRException> {
  using TQzASRList::TQzASRList;
  TQzASRException GetException(int index) const { return GetItem(index); }
  /// The exception of that code, added unless there is one; the description is set either way.
  TQzASRException Add(std::string_view code, std::string_view description) const;
};

/// What a parameter, an event and a method each have: a name, a description and a signature.
struct TQzASRDescribed : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetName() const { return GetAttr("name"); }
  void SetName(std::string_view value) const { SetAttr("name", value); }
  std::string GetDescription() const { return GetText("description"); }
  void SetDescription(std::string_view value) const { SetText("description", value); }
  std::string GetSignature() const { return GetText("signature"); }
  void SetSignature(std::string_view value) const { SetText("signature", value); }
};

struct TQzASRParameter : TQzASRDescribed {
  using TQzASRDescribed::TQzASRDescribed;
  const TTypeInfo* GetType() const { return GetTypeRef("type"); }
  void SetType(const TTypeInfo* value) const { SetTypeRef("type", value); }
  /// False only when "default" is xsi:nil.
  bool GetHasDefaultValue() const;
  /// Null without one, for a "default" element without text (unless typed as the empty string), and for the empty
  /// default of a complex type. A documented default ("Argument:Name:default") of
  /// a string loses only a pair of enclosing quotes, so `abc` stays "abc" rather than losing its first and last
  /// letters; one of an integer that begins with a sign stays text ("-5"), and beyond 32 bits it is a 64-bit integer
  /// rather than 0.
  Variant GetDefaultValue() const;
  /// Null writes xsi:nil.
  void SetDefaultValue(const Variant& value) const;
  /// The seven children of "flags", "var" to "result"; a built description never sets "result", since a method's
  /// result is no parameter.
  TParamFlags GetFlags() const;
  void SetFlags(TParamFlags value) const;
};

struct TQzASRParameters : TQzASRList<TQzASRParameter> {
  TQzASRParameters() = default;
  explicit TQzASRParameters(Ref<TQzDOMElement> element, std::string_view filter = {})
      : TQzASRList(std::move(element)), FFilter(filter) {}

  /// Of those whose flag is the filter, when there is one.
  int Count() const;
  TQzASRParameter GetParameter(int index) const;
  /// Always a new parameter.
  TQzASRParameter Add(std::string_view name) const;
  bool FindParameter(std::string_view name, TQzASRParameter& parameter) const;
  /// Raises EQzDomNotFound when there is none.
  TQzASRParameter ParameterByName(std::string_view name) const;
  /// Those without flags or with var, const, array, address or reference; those with out or result.
  int InputCount() const;
  int OutputCount() const;
  /// Enumerates every parameter, whatever the filter.
  TQzASRParameters GetEnumerator() const {
    TQzASRParameters copy(FElement);
    return copy;
  }
  bool MoveNext() { return TQzASRList::MoveNext(); }
  TQzASRParameter GetCurrent() const { return GetItem(FIndex); }

  /// Describes a parameter, with the documentation that `owner` carries for it.
  TQzASRParameter AddParameter(std::string_view moduleName, const TQzASRTypes& types, const TRttiObject& owner,
                               const TRttiParameter& parameter) const;

 private:
  Ref<TQzDOMElementList> Filtered() const;

  std::string FFilter;
};

struct TQzASRAttributes : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  Ref<TQzDOMElementList> GetAttributes() const {
    return FElement->CreateElementList("attribute", TQzDOMSelectOptions{});
  }
  /// QzDocumentation adds nothing; QzInvokableMethod its settings; any other attribute its XML serialization.
  void AddAttribute(const TCustomAttribute& attribute) const;
};

/// What an event and a method each have besides: a visibility and attributes.
struct TQzASRMember : TQzASRDescribed {
  using TQzASRDescribed::TQzASRDescribed;
  TMemberVisibility GetVisibility() const { return GetTyped<TMemberVisibility>("visibility"); }
  void SetVisibility(TMemberVisibility value) const { SetTyped("visibility", value); }
  TQzASRAttributes GetAttributes() const { return TQzASRAttributes(Child("attributes")); }
};

struct TQzASREvent : TQzASRMember {
  using TQzASRMember::TQzASRMember;
  TQzASRParameters GetParameters() const { return TQzASRParameters(Child("parameters")); }
};

struct TQzASREvents : TQzASRList<TQzASREvent> {
  using TQzASRList::TQzASRList;
  TQzASREvent GetEvent(int index) const { return GetItem(index); }
  TQzASREvent Add(std::string_view name) const;
  TQzASREvent AddEvent(std::string_view moduleName, const TQzASRTypes& types, const TRttiProperty& property) const;
};

struct TQzASRMethod : TQzASRMember {
  using TQzASRMember::TQzASRMember;
  std::string GetSummary() const { return GetText("summary"); }
  void SetSummary(std::string_view value) const { SetText("summary", value); }
  std::string GetReturnTypeDescription() const { return GetText("returnTypeDescription"); }
  void SetReturnTypeDescription(std::string_view value) const { SetText("returnTypeDescription", value); }
  /// The type name of the declaring class; null without one.
  TXsString GetParent() const;
  void SetParent(const TXsString& value) const;
  /// Null for a procedure.
  const TTypeInfo* GetReturnType() const { return GetTypeRef("returnType"); }
  void SetReturnType(const TTypeInfo* value) const { SetTypeRef("returnType", value); }
  TRttiMethodKind GetMethodKind() const { return GetTyped<TRttiMethodKind>("methodKind"); }
  void SetMethodKind(TRttiMethodKind value) const { SetTyped("methodKind", value); }
  /// A description writes mkFunction or mkProcedure, and dkStatic: a described method is called through its
  /// description, never through a table.
  TDispatchKind GetDispatchKind() const { return GetTyped<TDispatchKind>("dispatchKind"); }
  void SetDispatchKind(TDispatchKind value) const { SetTyped("dispatchKind", value); }
  TQzASRExceptions GetExceptions() const { return TQzASRExceptions(Child("exceptions")); }
  TQzASRParameters GetAllParameters() const { return TQzASRParameters(Child("parameters")); }
  /// Those with the flag, pfResult among them.
  TQzASRParameters GetParameters(TParamFlag flag) const;
  /// From the QzInvokableMethod attribute. Without one: all three protocols, invAuthenticated (unlike the invokers'
  /// default) and false.
  TQzInvokableMethodTypes GetInvokableBy() const;
  TQzInvokableMethodAccess GetAccess() const;
  bool GetSessionRequired() const;

 private:
  TQzDOMElement* InvocationAttribute() const;
};

struct TQzASRMethods : TQzASRList<TQzASRMethod> {
  using TQzASRList::TQzASRList;
  TQzASRMethod GetMethod(int index) const { return GetItem(index); }
  /// Always a new method, so that overloads each get one.
  TQzASRMethod Add(std::string_view name) const;
  TQzASRMethod AddMethod(std::string_view moduleName, const TQzASRTypes& types, const TRttiMethod& method) const;
};

struct TQzASRModule : TQzASRElement {
  using TQzASRElement::TQzASRElement;
  std::string GetName() const { return GetAttr("name"); }
  void SetName(std::string_view value) const { SetAttr("name", value); }
  std::string GetDescription() const { return GetText("description"); }
  void SetDescription(std::string_view value) const { SetText("description", value); }
  TQzASRMethods GetMethods() const { return TQzASRMethods(Child("methods")); }
  TQzASREvents GetEvents() const { return TQzASREvents(Child("events")); }
};

struct TQzASRModules : TQzASRList<TQzASRModule> {
  using TQzASRList::TQzASRList;
  TQzASRModule GetModule(int index) const { return GetItem(index); }
  /// Finds the module of that name, ignoring case, or appends it.
  TQzASRModule Add(std::string_view name) const;
  /// Describes the module's instance: its documentation, the methods and events that a protocol may call.
  TQzASRModule AddModule(TQzAppServerCustomModule& module, const TQzASRTypes& types) const;
};

}  // namespace qz
