#pragma once

#include <QWidget>

#include "Platform/rtl/Component.h"

namespace qz {

/// A Qt widget, or another QObject, that is also a component.
///
/// Its owner is not its Qt parent: the constructor gives it an owner, and a layout or `setParent` a parent. Whichever
/// of the two is destroyed first deletes the control, which then leaves the other, so it is deleted once.
template <class Widget>
class TControl : public Widget, public TComponent {
 public:
  explicit TControl(TComponent* owner = nullptr) : TComponent(owner) {}
};

/// A plain window that can own components.
using TForm = TControl<QWidget>;

/// The component as a form, that is, a control that is a window; null for any other.
inline QWidget* AsForm(TComponent* component) {
  auto* widget = dynamic_cast<QWidget*>(component);
  return widget && widget->isWindow() ? widget : nullptr;
}

}  // namespace qz
