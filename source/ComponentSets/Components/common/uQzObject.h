#pragma once

#include <mutex>
#include <vector>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Object.h"

namespace qz {

class IQzObject : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6B0F1C52-7D3A-4E8B-9C41-52A7E0D93F16}";

  /// The object behind the interface.
  virtual TObject* Implementor() { return dynamic_cast<TObject*>(this); }
};

class IQzObjectFreeNotificationEvent : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0E5D84A9-31C6-4B72-A8F3-7C19D2B64E05}";

  /// The object is half destroyed: only compare its address.
  virtual void OnObjectDestroyed(TObject* object) = 0;
};

/// An object that announces its destruction.
class IQzObjectEx : public virtual IQzObject {
 public:
  static constexpr std::string_view IID = "{C47A2E90-58BD-4F13-B6E2-9A03F8715DC4}";

  /// A listener that goes first must remove itself.
  virtual void AddFreeNotification(IQzObjectFreeNotificationEvent* listener) = 0;
  virtual void RemoveFreeNotification(IQzObjectFreeNotificationEvent* listener) = 0;
};

/// The suite's counted object. See Counted for when a Ref frees it.
class TQzObject : public Counted<TObject>, public virtual IQzObject {
 public:
  QZ_DECLARE_CLASS(TQzObject);
};

class TQzObjectEx : public TQzObject, public virtual IQzObjectEx, public virtual IQzObjectFreeNotificationEvent {
 public:
  ~TQzObjectEx() override;

  QZ_DECLARE_CLASS(TQzObjectEx);

  /// Copies `source`. By default asks it to AssignTo this object.
  virtual void Assign(const TQzObjectEx& source) { source.AssignTo(*this); }
  /// Raises EConvertError unless a descendant knows the destination's class.
  virtual void AssignTo(TQzObjectEx& destination) const;

  void AddFreeNotification(IQzObjectFreeNotificationEvent* listener) override;
  void RemoveFreeNotification(IQzObjectFreeNotificationEvent* listener) override;
  void OnObjectDestroyed(TObject*) override {}

 private:
  std::mutex FListenersLock;
  std::vector<IQzObjectFreeNotificationEvent*> FListeners;
};

/// A component that can also be counted. Give it an owner or make it with MakeRef, not both.
class TQzComponent : public Counted<TComponent>, public virtual IQzObject {
 public:
  explicit TQzComponent(TComponent* owner = nullptr) : Counted(owner) {}

  QZ_DECLARE_CLASS(TQzComponent);
};

}  // namespace qz
