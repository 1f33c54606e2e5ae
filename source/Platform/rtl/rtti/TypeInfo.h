#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/rtti/Value.h"

// Type information is plain data that is only ever handed out as const, so any thread may read it.

namespace qz {

enum class TVarType : uint16_t;

QZ_EXCEPTION(EInvocationError, Exception);
QZ_EXCEPTION(EPropertyError, Exception);

/// The base of what a description attaches to a type or member. Unlike other objects, attributes can be copied.
class TCustomAttribute : public TObject {
 public:
  TCustomAttribute() = default;
  TCustomAttribute(const TCustomAttribute&) : IInterface(), TObject() {}

  QZ_DECLARE_CLASS(TCustomAttribute);
};

using TAttributes = std::vector<std::shared_ptr<const TCustomAttribute>>;

struct TRttiObject {
  std::string Name;
  /// In the order written.
  TAttributes Attributes;

  /// The attributes of class A or a descendant.
  template <class A>
  std::vector<const A*> GetAttributes() const {
    std::vector<const A*> result;
    for (const auto& attribute : Attributes) {
      if (const auto* match = dynamic_cast<const A*>(attribute.get())) result.push_back(match);
    }
    return result;
  }
  /// The first of those, or null.
  template <class A>
  const A* FindAttribute() const {
    for (const auto& attribute : Attributes) {
      if (const auto* match = dynamic_cast<const A*>(attribute.get())) return match;
    }
    return nullptr;
  }
};

/// The object or record whose member is used. It must be of the member's declaring type or a descendant.
struct TInstance {
  TInstance(TObject* object) : Address(object) {}
  TInstance(const TValueRef& value) : Address(value.IsObject() ? value.AsObject() : value.Data()) {}

  void* Address;
};

struct TRttiMember : TRttiObject {
  TMemberVisibility Visibility = mvPublished;
  /// The type that declares the member.
  const TTypeInfo* Parent = nullptr;
};

/// A property, a field or an event.
struct TRttiProperty : TRttiMember {
  const TStorage* Storage = nullptr;
  bool IsField = false;
  bool IsReadable = true;
  bool IsWritable = true;

  /// An event has a type of its own, with its parameters' names.
  const TTypeInfo* Type() const { return EventType ? EventType.get() : Storage->Type(); }
  /// The byte offset of a record's field; 0 for any other member.
  size_t Offset() const;

  /// The data member itself; empty for a property with accessors.
  TValueRef Place(TInstance instance) const {
    return Address ? TValueRef(Storage, Address(instance.Address)) : TValueRef();
  }
  /// The value without a copy where that can be had: a data member is borrowed, a getter is called.
  TValue Peek(TInstance instance) const;
  /// These raise EPropertyError when the member cannot be read or written. SetValue converts as TValueRef::MoveFrom.
  TValue GetValue(TInstance instance) const;
  void SetValue(TInstance instance, TValue value) const;

  /// Its declaration, such as "property Color: TColor".
  std::string ToString() const;

  void* (*Address)(void* instance) = nullptr;
  TValue (*Getter)(void* instance) = nullptr;
  void (*Setter)(void* instance, const TValueRef& value) = nullptr;
  std::shared_ptr<const TTypeInfo> EventType;
};
using TRttiField = TRttiProperty;

struct TRttiParameter : TRttiObject {
  /// That of the argument: a string for `string_view`, a plain pointer for a reference to an object.
  const TStorage* Storage = nullptr;
  TParamFlags Flags;

  const TTypeInfo* Type() const { return Storage->Type(); }
  bool IsOutput() const { return Flags.Contains(pfVar) || Flags.Contains(pfOut); }
  /// Its declaration, such as "var Total: Integer".
  std::string ToString() const;
};

/// The parameters and result of a method or event.
struct TRttiSignature {
  std::vector<TRttiParameter> Parameters;
  /// Null without a result.
  const TStorage* ResultStorage = nullptr;

  const TTypeInfo* ReturnType() const { return ResultStorage ? ResultStorage->Type() : nullptr; }
};

struct TRttiMethod : TRttiMember, TRttiSignature {
  /// Calls the method. Arguments are converted as by TValueRef::Assign, var and out ones are written back, and one
  /// that the method takes as a `unique_ptr` is emptied. Raises EInvocationError for a wrong count.
  TValue Invoke(TInstance instance, std::span<TValue> arguments = {}) const;
  /// Its declaration, such as "function Add(A: Integer; var Total: Integer): Integer".
  std::string ToString() const;

  TValue (*Call)(void* instance, void* const* arguments) = nullptr;
};

struct TEnumValue {
  int64_t Ordinal;
  std::string Name;
};

/// The description of one type. Its signature is an event type's.
class TTypeInfo : public TRttiObject, public TRttiSignature {
 public:
  TTypeKind Kind = tkUnknown;
  TQzTypeKind TypeKind = qtkUnknown;
  TQzSchemaDataType SchemaDataType = sdtNone;
  /// `Name` is the short one: "TBox", of the unit "Shop", qualified "Shop.TBox".
  std::string UnitName;
  std::string QualifiedName;
  std::vector<std::string> Aliases;
  std::vector<const TTypeInfo*> GenericArguments;
  /// That of a TValue of this type: a plain pointer for a class, a Ref for an interface.
  const TStorage* Storage = nullptr;
  const std::type_info* CppType = nullptr;

  TTypeKind GetKind() const { return Kind; }
  TQzMainTypeKind MainTypeKind() const { return ToMainTypeKind(TypeKind); }
  /// False for arrays, records, classes, interfaces and events; true for a nullable record.
  bool IsSimpleType() const { return TypeKind < qtkArray || TypeKind > qtkMethod; }
  /// A valid XML name and JavaScript identifier. Only XML Schema's own types take the prefix.
  std::string SchemaName(std::string_view prefix) const;
  const std::string& SchemaName() const { return BareSchemaName; }
  /// The type code of a Variant that holds such a value; varEmpty when none can.
  TVarType VarType() const;

  // Classes, records and interfaces. Own members come before inherited ones; lookups ignore case and give null.

  const TTypeInfo* BaseType = nullptr;
  std::vector<TRttiProperty> DeclaredProperties;
  std::vector<TRttiField> DeclaredFields;
  std::vector<TRttiMethod> DeclaredMethods;
  std::vector<const TRttiProperty*> Properties;
  std::vector<const TRttiField*> Fields;
  std::vector<const TRttiMethod*> Methods;

  const TRttiProperty* GetProperty(std::string_view name) const;
  const TRttiField* GetField(std::string_view name) const;
  /// The first of its overloads.
  const TRttiMethod* GetMethod(std::string_view name) const;
  /// True for the type itself too.
  bool InheritsFrom(const TTypeInfo* ancestor) const;
  /// Whether an object is of this class or implements this interface, described or not.
  bool IsInstance(TObject* object) const { return object && Accepts && Accepts(object); }
  bool CanCreate() const { return Creator != nullptr; }
  /// Raises EInvalidOperation unless CanCreate. A component is given the owner, which frees it if the caller lets go.
  std::unique_ptr<TObject> CreateInstance(TComponent* owner = nullptr) const;

  // Integers, enumerations and sets.

  bool IsSigned = false;
  /// In the order written.
  std::vector<TEnumValue> EnumValues;

  /// The lowest and highest ordinal of an enumeration.
  int64_t MinValue() const;
  int64_t MaxValue() const;
  /// Empty when the ordinal has no name.
  std::string_view EnumName(int64_t ordinal) const;
  std::optional<int64_t> EnumValue(std::string_view name) const;
  /// The mask of a set with all its members.
  uint64_t FullMask() const;
  /// "[a,b]". Reading takes it with or without brackets and blanks, and raises EConvertError for an unknown name.
  std::string SetToString(uint64_t mask) const;
  uint64_t StringToSet(std::string_view text) const;

  // Arrays and sets.

  const TStorage* ElementStorage = nullptr;
  /// Of a static array.
  size_t ElementCount = 0;

  const TTypeInfo* ElementType() const { return ElementStorage ? ElementStorage->Type() : nullptr; }

  /// The plain value's type when this is a nullable record; else null.
  const TTypeInfo* PlainType = nullptr;

  // What Type<T> fills in for the operations above and those of TValueRef.

  std::string BareSchemaName;
  bool IsSchemaBuiltIn = false;
  bool (*Accepts)(TObject*) = nullptr;
  TObject* (*Creator)(TComponent* owner) = nullptr;
  size_t (*ArrayLength)(void* array) = nullptr;
  void (*ResizeArray)(void* array, size_t length) = nullptr;
  /// Resizes to `index + 1` and gives that element.
  void* (*ResizeToElement)(void* array, size_t index) = nullptr;
  void* (*ArrayElement)(void* array, size_t index) = nullptr;
  TValue (*GetPlain)(void* record) = nullptr;
  void (*SetPlain)(void* record, const TValueRef& value) = nullptr;
  mutable std::atomic<bool> IsRegistered = false;

  void SetName(std::string_view qualifiedName);
  void SetGenericName(std::string_view qualifiedName, std::vector<const TTypeInfo*> arguments);
  void SetKindsLike(const TTypeInfo& other);
  void MakeArray(const TStorage* element, std::optional<size_t> count);
  void MakeSet(const TStorage* element);
  void MakeEvent(std::string_view eventName, std::vector<TRttiParameter> parameters, const TStorage* result);
  /// Lists the members and gives a default to whatever the description left out.
  void Complete();
};

using TRttiType = TTypeInfo;

}  // namespace qz
