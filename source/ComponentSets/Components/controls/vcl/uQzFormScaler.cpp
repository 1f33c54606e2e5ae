/*
 * Adjusts the form that owns the component once, from the constructor: scaling at run time, scroll
 * bars and font in a designer.
 */
#include "controls/vcl/uQzFormScaler.h"

#include <QAbstractScrollArea>

#include "Platform/ui/Control.h"

namespace qz::vcl {
namespace {

void Normalise(QWidget& form) {
  if (auto* scrolling = qobject_cast<QAbstractScrollArea*>(&form)) {
    scrolling->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrolling->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // A form in another font keeps its family and its size.
  if (QFont font = form.font(); font.family() == "MS Sans Serif") {
    font.setFamily("Tahoma");
    font.setPointSize(8);
    form.setFont(font);
  }
}

}  // namespace

bool AllowScaling = true;

TQzFormScaler::TQzFormScaler(TComponent* owner) : TComponent(owner) {
  QWidget* form = AsForm(owner);
  if (!form) return;
  // AllowScaling is read only here, so changing it later does not affect this form.
  GetComponentState().Contains(csDesigning) ? Normalise(*form) : SetScaled(*form, AllowScaling);
}

}  // namespace qz::vcl
