#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/rtti/TypeInfo.h"

// Two ways to take part in serialization: a helper class that is registered for another class, and hooks that an
// object implements for itself.
//
// The texts that a reading helper or hook is given stand as they do in the input; the deserializer's ValueToStr
// resolves their escapes.

namespace qz {

class TQzSerializer;
class TQzDeserializer;

enum class TQzCanDeserialize : uint8_t {
  desYes,
  /// Not decided, or not found.
  desNo,
  /// Skip the member's whole value.
  desIgnore,
};
using enum TQzCanDeserialize;

/// Writes a value in place of the walk over its members. A new one is made for every value.
class TQzSerializerHelper : public TObject {
 public:
  QZ_DECLARE_CLASS(TQzSerializerHelper);

  /// Gives the serializer the name and then the value, or a child serializer its parts. The name is empty at the root.
  /// With `handled` false afterwards, the serializer writes the value itself.
  virtual void Serialize(TQzSerializer& /*serializer*/, std::string_view /*name*/, const TTypeInfo* /*type*/,
                         const TValueRef& /*value*/, bool& handled) {
    handled = true;
  }
};

/// Reads an object in place of the lookup of its members. A new one is made for every object.
class TQzDeserializerHelper : public TObject {
 public:
  QZ_DECLARE_CLASS(TQzDeserializerHelper);

  /// The answer is final. To have a member read, give the deserializer a variable (SelectMember) or a child
  /// (CreateChildDeserializer), or take the text in DeserializeValue.
  virtual TQzCanDeserialize CanDeserialize(TQzDeserializer& /*deserializer*/, std::string& /*namespaceURI*/,
                                           std::string& /*name*/, std::string& /*qualifiedTypeName*/) {
    return desNo;
  }
  virtual void DeserializeStartType(TQzDeserializer& /*deserializer*/) {}
  virtual void DeserializeValue(TQzDeserializer& /*deserializer*/, std::string_view /*namespaceURI*/,
                                std::string_view /*name*/, std::string_view /*value*/,
                                std::string_view /*qualifiedTypeName*/, bool& /*handled*/) {}
  virtual void DeserializeEndType(TQzDeserializer& /*deserializer*/) {}
};

class IQzSerializerHelper : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5B60BFE6-724B-4454-AF3A-1D3C10C530E5}";

  /// Asked for each member that is an object. False leaves it out, and a changed name renames it.
  virtual bool CanSerializeChild(TQzSerializer& serializer, TObject* child, TClass declaredClass,
                                 std::string& name) = 0;
  /// With `handled` set, no member is written.
  virtual void BeforeSerialize(TQzSerializer& serializer, bool& handled) = 0;
  /// Also called when the writing has failed.
  virtual void AfterSerialize(TQzSerializer& serializer) = 0;
};

class IQzDeserializerHelper : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{53720F69-818C-4D30-B2AB-3FB01712D3C0}";

  virtual void BeforeDeserialize(TQzDeserializer& deserializer) = 0;
  /// Also called when the reading has failed.
  virtual void AfterDeserialize(TQzDeserializer& deserializer) = 0;
  /// With desNo, the deserializer looks the member up by the name that is left.
  virtual TQzCanDeserialize CanDeserialize(TQzDeserializer& deserializer, std::string& namespaceURI, std::string& name,
                                           std::string& qualifiedTypeName) = 0;
  /// With `handled` set, the deserializer stores nothing.
  virtual void DeserializeValue(TQzDeserializer& deserializer, std::string_view namespaceURI, std::string_view name,
                                std::string_view value, std::string_view qualifiedTypeName, bool& handled) = 0;
};

using TQzSerializerHelperClass = TClass;
using TQzDeserializerHelperClass = TClass;

/// Gives a class and its descendants a pair of helpers, either of which may be null. The nearest ancestor's pair wins,
/// and of those the latest. Takes no lock, so register before other threads serialize.
void QzRegisterSerializerHelper(TClass valueClass, TQzSerializerHelperClass serializerHelper,
                                TQzDeserializerHelperClass deserializerHelper);
/// The same for every instance of a class template, named like "TObjectDictionary<T,T>".
void QzRegisterSerializerHelper(std::string_view genericName, TQzSerializerHelperClass serializerHelper,
                                TQzDeserializerHelperClass deserializerHelper);

/// A new helper for the class, or null.
std::unique_ptr<TQzSerializerHelper> FindSerializerHelper(TClass valueClass);
std::unique_ptr<TQzDeserializerHelper> FindDeserializerHelper(TClass valueClass);

namespace detail {

/// A new object of a class that is known to descend from T. Null gives null.
template <class T>
std::unique_ptr<T> Instantiate(TClass descendant) {
  return std::unique_ptr<T>(descendant ? static_cast<T*>(descendant->CreateInstance().release()) : nullptr);
}

}  // namespace detail
}  // namespace qz
