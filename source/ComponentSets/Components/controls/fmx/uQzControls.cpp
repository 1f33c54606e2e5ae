/*
 * A scroll area without a horizontal bar, whose vertical position is read and set as a float.
 */
#include "controls/fmx/uQzControls.h"

#include <QScrollBar>

namespace qz::fmx {

TQzVertScrollBox::TQzVertScrollBox(TComponent* owner) : TControl(owner) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
}

float TQzVertScrollBox::GetScrollBarPos() const {
  return HasScrollBar() ? static_cast<float>(verticalScrollBar()->value()) : 0;
}

void TQzVertScrollBox::SetScrollBarPos(float value) {
  QScrollBar* bar = verticalScrollBar();
  // Limits before rounding, so 250.6 with a maximum of 200 gives 200.
  if (HasScrollBar()) bar->setValue(qRound(qBound<double>(bar->minimum(), value, bar->maximum())));
}

}  // namespace qz::fmx
