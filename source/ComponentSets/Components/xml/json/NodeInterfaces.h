/*
 * Declares the abstract interfaces through which callers hold a JSON document and its nodes by
 * counted references. IQzJSONDocument loads, saves and hands out the root; from there IQzJSONBase
 * offers the operations common to all nodes, and the object, array and member interfaces add those
 * that change their contents. The inheritance is virtual, so a class that reaches IQzJSONBase by
 * several ways still has a single one.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/Variant.h"
#include "common/uQzObject.h"
#include "xml/uQzJSONInterfaces.h"

// The JSON tree through counted interfaces. Each operation is the node classes' one of that name, less "Intf", and is
// explained there.

namespace qz {

// IQzJSONBase returns references to these before they are defined. TValue is only declared in this
// header, so code that calls GetAsValue needs its full definition.
class IQzJSONArray;
class IQzJSONMember;
class IQzJSONObject;
class TValue;

class IQzJSONBase : public virtual IQzObject {
 public:
  // Each derived interface declares its own IID, which hides this one: IQzJSONObject::IID is the
  // object's.
  static constexpr std::string_view IID = "{3EF637B1-BB9E-45A6-8C8F-17A1E3C2F73E}";

  // On a member, the getters from here to GetAsVariant read its simple value, and raise when it
  // has none or holds an object or array.
  virtual bool GetAsBoolean() const = 0;
  virtual double GetAsDouble() const = 0;
  virtual int GetAsInteger() const = 0;
  virtual int64_t GetAsLargeInt() const = 0;
  virtual std::string GetAsString() const = 0;
  virtual Variant GetAsVariant() const = 0;
  virtual TValue GetAsValue() const = 0;
  // Not const, unlike the getters above, because a member without a value is given an empty
  // object, or an empty array by the next method.
  virtual Ref<IQzJSONObject> GetAsObjectIntf() = 0;
  virtual Ref<IQzJSONArray> GetAsArrayIntf() = 0;
  virtual std::string GetName() const = 0;
  // For a member without a value the reference is null.
  virtual Ref<IQzJSONBase> GetValue() const = 0;
  virtual TQzJSONDataType GetJSONType() const = 0;
  virtual std::string GetAsJSON() const = 0;
  /// The member of that name, which is created when it is missing.
  virtual Ref<IQzJSONMember> GetMemberEx(std::string_view name) = 0;
  virtual Ref<IQzJSONBase> GetItem(int index) const = 0;

  // On a member, the setters of simple values create a missing value first, but raise rather than
  // replace an object or array.
  virtual void SetAsBoolean(bool value) = 0;
  virtual void SetAsDouble(double value) = 0;
  virtual void SetAsInteger(int value) = 0;
  virtual void SetAsString(std::string_view value) = 0;
  virtual void SetAsLargeInt(int64_t value) = 0;
  virtual void SetAsJSON(std::string_view json) = 0;
  virtual void SetAsVariant(const Variant& value) = 0;
  virtual void SetAsValue(const TValue& value) = 0;
  virtual void SetName(std::string_view name) = 0;

  virtual int Count() const = 0;
  virtual Ref<IQzJSONArray> SelectIntf(std::string_view path, TQzJDOCSelectOptions options = {}) = 0;
  virtual Ref<IQzJSONMember> FindMemberIntf(std::string_view name, bool caseInsensitive = false) const = 0;
  virtual bool HasMember(std::string_view name, bool caseInsensitive = false) const = 0;
  virtual Ref<IQzJSONMember> GetMemberIntf(std::string_view name, TQzJDOCSelectOptions options = {}) = 0;
};

// Adds no operations; the separate type and IID tell a simple value from the other nodes.
class IQzJSONSimpleType : public virtual IQzJSONBase {
 public:
  static constexpr std::string_view IID = "{DD48E68D-2C8D-4946-ACB8-B8781173009C}";
};

/// It derives from IQzJSONBase, whose operations it shares, so that a member, which is also a node, holds one
/// interface table rather than two. So it offers every node operation, answering as the member does: `Count` raises.
class IQzJSONMember : public virtual IQzJSONBase {
 public:
  static constexpr std::string_view IID = "{F93249D2-95EC-46CC-A0AF-11253F2BCDD3}";

  // Unlike the setters, this also replaces a value that is already there, even an object or array.
  virtual Ref<IQzJSONBase> CreateValueIntf(TQzJSONDataType valueType) = 0;
};

class IQzJSONObject : public virtual IQzJSONBase {
 public:
  static constexpr std::string_view IID = "{0CD42232-D5C8-4922-95C5-389E812FC605}";

  // The numbered forms differ in what comes with the name: nothing, a type, a type with its text,
  // or a Variant.
  virtual Ref<IQzJSONMember> AddMemberIntf1(std::string_view name) = 0;
  virtual Ref<IQzJSONMember> AddMemberIntf2(std::string_view name, TQzJSONDataType valueType) = 0;
  virtual Ref<IQzJSONMember> AddMemberIntf3(std::string_view name, TQzJSONDataType valueType,
                                            std::string_view value) = 0;
  virtual Ref<IQzJSONMember> AddMemberIntf4(std::string_view name, const Variant& value) = 0;
  // Takes a position, where RemoveMemberIntf takes the member itself. DeleteValue and
  // RemoveValueIntf of an array differ in the same way.
  virtual void DeleteMember(int index) = 0;
  virtual void RemoveMemberIntf(const Ref<IQzJSONMember>& member) = 0;
};

class IQzJSONArray : public virtual IQzJSONBase {
 public:
  static constexpr std::string_view IID = "{635753D5-75E8-4BE1-A993-9268029F9E9F}";

  virtual Ref<IQzJSONBase> AddValueIntf1(TQzJSONDataType valueType) = 0;
  virtual Ref<IQzJSONBase> AddValueIntf2(TQzJSONDataType valueType, std::string_view value) = 0;
  virtual Ref<IQzJSONBase> AddValueIntf3(const Variant& value) = 0;
  virtual void DeleteValue(int index) = 0;
  virtual void RemoveValueIntf(const Ref<IQzJSONBase>& value) = 0;
  virtual void Exchange(int index1, int index2) = 0;
};

// A document is not a node: it does not derive from IQzJSONBase and so cannot stand where a node
// is expected. It repeats the search operations so that callers need not fetch the root first.
class IQzJSONDocument : public virtual IQzObject {
 public:
  static constexpr std::string_view IID = "{A2B0E47C-6F38-40E3-8F5B-81561A589AFA}";

  virtual Ref<IQzJSONBase> GetRootValueIntf() const = 0;
  virtual std::string GetAsJSON() const = 0;
  virtual std::string GetFormattedJSON() const = 0;
  virtual void SetAsJSON(std::string_view json) = 0;
  virtual Ref<IQzJSONBase> CreateRootValueIntf(TQzJSONDataType valueType) = 0;
  virtual Ref<IQzJSONMember> FindMemberIntf(std::string_view name, bool caseInsensitive = false) const = 0;
  virtual Ref<IQzJSONMember> GetMemberIntf(std::string_view name, TQzJDOCSelectOptions options = {}) = 0;
  virtual Ref<IQzJSONArray> SelectIntf(std::string_view path, TQzJDOCSelectOptions options = {}) = 0;
  // With `isUrlFormEncoded` the stream is read as a form body rather than JSON text, so "a=1"
  // loads as {"a": "1"}. LoadFromFile has no such choice.
  virtual void LoadFromStream(TStream& stream, TCodePage codePage = cpDefault, bool isUrlFormEncoded = false) = 0;
  virtual void LoadFromFile(std::string_view fileName, TFileMode mode = fmOpenRead) = 0;
  virtual void SaveToFile(std::string_view fileName, bool formatted = false) const = 0;
  // By default the text is written compactly, in UTF-8 and without a byte order mark.
  virtual void SaveToStream(TStream& stream, bool formatted = false, TCodePage codePage = cpUTF8,
                            bool writeBOM = false) const = 0;
};

}  // namespace qz
