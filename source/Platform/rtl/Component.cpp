#include "Platform/rtl/Component.h"

#include <algorithm>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"

namespace qz {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  FState.Include(csDestroying);
  while (!FWatchers.empty()) {
    TComponent* watcher = FWatchers.back();
    RemoveFreeNotification(watcher);
    watcher->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

QZ_DESCRIBE_CLASS(TComponent) {
  t.Name("System.Classes.TComponent")
      .Property<&TComponent::GetName, &TComponent::SetName>("Name")
      .Property<&TComponent::GetTag, &TComponent::SetTag>("Tag");
}

void TComponent::SetName(std::string_view name) {
  if (FOwner) FOwner->CheckNameIsFree(this, name);
  FName = name;
}

void TComponent::CheckNameIsFree(const TComponent* component, std::string_view name) const {
  const TComponent* holder = FindComponent(name);
  if (holder && holder != component) throw EComponentError(Format("A component named %s already exists", name));
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  const auto found = std::ranges::find_if(FComponents, [&](TComponent* owned) { return SameText(owned->FName, name); });
  return found == FComponents.end() ? nullptr : *found;
}

void TComponent::InsertComponent(TComponent* component) {
  CheckNameIsFree(component, component->FName);
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  FComponents.push_back(component);
  component->FOwner = this;
  if (FState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (std::erase(FComponents, component) == 0) return;
  component->FOwner = nullptr;
  Notification(component, opRemove);
}

void TComponent::FreeNotification(TComponent* component) {
  if (component == this || std::ranges::count(FWatchers, component) > 0) return;
  FWatchers.push_back(component);
  component->FWatchers.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (std::erase(FWatchers, component) > 0) std::erase(component->FWatchers, this);
}

void TComponent::SetDesigning(bool value) {
  value ? FState.Include(csDesigning) : FState.Exclude(csDesigning);
  for (TComponent* owned : FComponents) owned->SetDesigning(value);
}

void TComponent::EndLoading() {
  FState.Exclude(csLoading);
  Loaded();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // By index and backwards, because a handler may destroy components.
  for (size_t i = FComponents.size(); i > 0; i = std::min(i - 1, FComponents.size())) {
    if (FComponents[i - 1] != component) FComponents[i - 1]->Notification(component, operation);
  }
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) delete FComponents.back();
}

}  // namespace qz
