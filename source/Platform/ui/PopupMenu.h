#pragma once

#include <QMenu>

#include "Platform/ui/Control.h"

namespace qz {

/// A menu that a component opens on a right click.
class TPopupMenu : public TControl<QMenu> {
 public:
  using TControl::TControl;

  /// With false, a right click does not open it.
  bool GetAutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  /// The component that opened it last; valid while that component lives.
  TComponent* GetPopupComponent() const { return FPopupComponent; }

  /// Opens the menu for a component at a position on the screen, unless AutoPopup is off. Does not wait.
  void PopupFor(TComponent* component, QPoint position) {
    if (!FAutoPopup) return;
    FPopupComponent = component;
    popup(position);
  }

 private:
  bool FAutoPopup = true;
  TComponent* FPopupComponent = nullptr;
};

}  // namespace qz
