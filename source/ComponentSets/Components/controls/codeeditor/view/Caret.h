#pragma once

#include <QPointer>
#include <QWidget>

namespace qz {

/// The blinking bar of a widget that has the focus.
class TQzCaret {
 public:
  explicit TQzCaret(QWidget* parent) : FParent(parent) {}
  TQzCaret(const TQzCaret&) = delete;
  ~TQzCaret() { delete FBar; }

  /// Shows a bar two pixels right of (x, y), if the parent has the focus.
  void Show(int x, int y, int width, int height);
  void Hide();
  /// In the parent's coordinates; empty while the caret is not shown.
  QRect GetBounds() const { return FBounds; }
  bool GetVisible() const { return !FBounds.isEmpty(); }

  /// Changing either makes a new bar, 2 by 10 pixels when normal and else 10 by 10.
  QWidget* GetParent() const { return FParent; }
  void SetParent(QWidget* value);
  bool GetNormal() const { return FNormal; }
  void SetNormal(bool value);

 private:
  class TBar;

  void Recreate();

  QPointer<QWidget> FParent;
  QPointer<QWidget> FBar;
  QRect FBounds;
  bool FNormal = true;
};

}  // namespace qz
