#pragma once

#include <QContextMenuEvent>
#include <QPointer>

#include "Platform/ui/Guard.h"
#include "Platform/ui/PopupMenu.h"

namespace qz {

/// A control that reports its input through events, before the widget itself handles it. A handler may delete the
/// control, and what it raises goes to the application.
template <class Widget>
class TInputControl : public TControl<Widget> {
 public:
  using TControl<Widget>::TControl;

  TNotifyEvent OnDblClick, OnEnter, OnExit;
  Event<TObject*, QMouseEvent&> OnMouseDown, OnMouseMove, OnMouseUp;
  /// OnKeyPress follows OnKeyDown for a key that types text.
  Event<TObject*, QKeyEvent&> OnKeyDown, OnKeyPress, OnKeyUp;
  /// These need `setAcceptDrops(true)`. Accept the event in OnDragOver to allow the drop.
  Event<TObject*, QDropEvent&> OnDragOver, OnDragDrop;

  /// Not owned; becomes null when the menu is destroyed.
  TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }

 protected:
  bool event(QEvent* event) override {
    if (!this->isEnabled()) return Widget::event(event);
    if (event->type() == QEvent::ContextMenu && FPopupMenu) {
      FPopupMenu->PopupFor(this, static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    const QPointer<QObject> alive = this;
    Guarded([&] { Announce(*event); });
    return !alive || Widget::event(event);
  }

 private:
  void Announce(QEvent& event) {
    switch (event.type()) {
      case QEvent::MouseButtonDblClick: return OnDblClick(this);
      case QEvent::FocusIn: return OnEnter(this);
      case QEvent::FocusOut: return OnExit(this);
      case QEvent::MouseButtonPress: return OnMouseDown(this, static_cast<QMouseEvent&>(event));
      case QEvent::MouseMove: return OnMouseMove(this, static_cast<QMouseEvent&>(event));
      case QEvent::MouseButtonRelease: return OnMouseUp(this, static_cast<QMouseEvent&>(event));
      case QEvent::KeyPress: return AnnounceKey(static_cast<QKeyEvent&>(event));
      case QEvent::KeyRelease: return OnKeyUp(this, static_cast<QKeyEvent&>(event));
      case QEvent::DragEnter:
      case QEvent::DragMove: return OnDragOver(this, static_cast<QDropEvent&>(event));
      case QEvent::Drop: return OnDragDrop(this, static_cast<QDropEvent&>(event));
      default: return;
    }
  }

  void AnnounceKey(QKeyEvent& key) {
    const QPointer<QObject> alive = this;
    OnKeyDown(this, key);
    if (alive && !key.text().isEmpty()) OnKeyPress(this, key);
  }

  QPointer<TPopupMenu> FPopupMenu;
};

}  // namespace qz
