#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Event.h"
#include "Platform/rtl/Object.h"
#include "Platform/rtl/Set.h"

namespace qz {

QZ_EXCEPTION(EComponentError, Exception);

enum class TOperation { opInsert, opRemove };
using enum TOperation;

enum class TComponentStateItem { csLoading, csDestroying, csDesigning };
using enum TComponentStateItem;
using TComponentState = Set<TComponentStateItem>;

using TNotifyEvent = Event<TObject*>;

/// A named object that can own others. An owner deletes the components it still has when it is destroyed, so one that
/// has an owner is either made with `new` or destroyed before that owner. Not synchronised.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;

  QZ_DECLARE_CLASS(TComponent);

  const std::string& GetName() const { return FName; }
  /// Raises EComponentError when another component of the same owner has the name.
  virtual void SetName(std::string_view name);
  int64_t GetTag() const { return FTag; }
  void SetTag(int64_t value) { FTag = value; }

  TComponent* GetOwner() const { return FOwner; }
  const std::vector<TComponent*>& GetComponents() const { return FComponents; }
  /// The owned component of that name, ignoring case; null when there is none.
  TComponent* FindComponent(std::string_view name) const;
  /// Takes a component over from its present owner.
  void InsertComponent(TComponent* component);
  /// Gives an owned component up without destroying it.
  void RemoveComponent(TComponent* component);

  /// Has each of the two components told, through Notification, when the other is destroyed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  TComponentState GetComponentState() const { return FState; }
  /// Marks this component, those it owns and those it will own as living in a designer.
  void SetDesigning(bool value);
  /// Bracket the setting of stored properties: csLoading holds in between, and EndLoading calls Loaded.
  void BeginLoading() { FState.Include(csLoading); }
  void EndLoading();

 protected:
  /// Reports a component that joins or leaves this one or its owner, or a watched one that is destroyed. That
  /// component may be half built or half destroyed, so only compare its address. An override calls this one.
  virtual void Notification(TComponent* component, TOperation operation);
  virtual void Loaded() {}
  /// Destroys the owned components now, newest first: for a destructor whose members they still use.
  void DestroyComponents();

 private:
  void CheckNameIsFree(const TComponent* component, std::string_view name) const;

  TComponent* FOwner = nullptr;
  std::string FName;
  int64_t FTag = 0;
  TComponentState FState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FWatchers;
};

}  // namespace qz
