#pragma once

#include <QScrollArea>

#include "Platform/ui/Control.h"

namespace qz::fmx {

/// Scrolls the widget given to `setWidget` up and down, and keeps it as wide as the box.
class TQzVertScrollBox : public TControl<QScrollArea> {
 public:
  explicit TQzVertScrollBox(TComponent* owner = nullptr);

  /// In whole pixels. Without a vertical scroll bar it reads 0 and ignores writes.
  float GetScrollBarPos() const;
  void SetScrollBarPos(float value);

 private:
  bool HasScrollBar() const { return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }
};

}  // namespace qz::fmx
