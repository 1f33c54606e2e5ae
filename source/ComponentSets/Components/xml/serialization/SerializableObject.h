#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "common/uQzObject.h"
#include "xml/serialization/Helper.h"
#include "xml/serialization/Serializable.h"

namespace qz {
namespace detail {

/// Hooks that do nothing but keep other threads from writing or reading the object at the same time. An override of a
/// Before or After hook calls the one here.
class TQzLockingHooks : public virtual IQzSerializerHelper, public virtual IQzDeserializerHelper {
 public:
  bool CanSerializeChild(TQzSerializer&, TObject*, TClass, std::string&) override { return true; }
  void BeforeSerialize(TQzSerializer&, bool&) override { Enter(FSerializing); }
  void AfterSerialize(TQzSerializer&) override { Leave(FSerializing); }
  void BeforeDeserialize(TQzDeserializer&) override { Enter(FDeserializing); }
  void AfterDeserialize(TQzDeserializer&) override { Leave(FDeserializing); }
  TQzCanDeserialize CanDeserialize(TQzDeserializer&, std::string&, std::string&, std::string&) override {
    return desNo;
  }
  void DeserializeValue(TQzDeserializer&, std::string_view, std::string_view, std::string_view, std::string_view,
                        bool&) override {}

 protected:
  /// For the object's own hooks and accessors, which run under the lock.
  bool IsSerializing() const { return FSerializing > 0; }
  bool IsDeserializing() const { return FDeserializing > 0; }

 private:
  void Enter(int& count);
  void Leave(int& count);

  std::recursive_mutex FCritSection;
  int FSerializing = 0;
  int FDeserializing = 0;
};

}  // namespace detail

/// Bases for classes that override some of the hooks, or that several threads serialize.
class TQzSerializableObject : public TQzObjectEx, public detail::TQzLockingHooks {
 public:
  QZ_DECLARE_CLASS(TQzSerializableObject);
};

class TQzSerializableComponent : public TQzComponent, public detail::TQzLockingHooks {
 public:
  using TQzComponent::TQzComponent;

  QZ_DECLARE_CLASS(TQzSerializableComponent);
};

/// Short forms for any object: `TQzSerializerClassHelper(order).AsJSON()`.
class TQzSerializerClassHelper {
 public:
  explicit TQzSerializerClassHelper(TObject& object) : FObject(object) {}

  void Deserialize(TQzSerializeFormat format, std::string_view data) const;
  TQzSerializedData Serialize(TQzSerializeFormat format) const;
  TQzSerializedData AsJSON() const { return Serialize(sfJSON); }
  /// An empty namespace leaves the default one.
  TQzSerializedData AsXML(std::string_view targetNamespace = {}, bool excludeNamespaces = false) const;

 private:
  TObject& FObject;
};

}  // namespace qz
