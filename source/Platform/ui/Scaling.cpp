/*
 * Keeps a form that opts out of scaling at its designed size in the screen's own pixels. The
 * opt-out is a named child object of the form: its presence is the whole state, and it goes away
 * with the form. That child filters the form's events and shrinks font and geometry at the polish
 * event, which Qt sends before the first show.
 */
#include "Platform/ui/Scaling.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qz {
namespace {

constexpr char UnscalerName[] = "qz.unscaler";

// Waits until the form is complete, then takes back the factor that Qt is about to apply.
class TUnscaler : public QObject {
 public:
  explicit TUnscaler(QWidget& form) : QObject(&form) {
    setObjectName(UnscalerName);
    form.installEventFilter(this);
  }

 private:
  bool eventFilter(QObject* form, QEvent* event) override {
    if (event->type() == QEvent::Polish) Unscale(*static_cast<QWidget*>(form));
    return false;
  }

  static void Unscale(QWidget& form) {
    const qreal ratio = form.screen()->devicePixelRatio();
    // With a logical density of 96 and a ratio of 2 this is 2: a 10 point font becomes 5 points,
    // and Qt's doubling restores the designed height.
    const qreal density = form.logicalDpiY() * ratio / DesignPixelsPerInch;
    if (QFont font = form.font(); font.pointSizeF() > 0 && density != 1) {
      font.setPointSizeF(font.pointSizeF() / density);
      form.setFont(font);
    }
    if (ratio == 1) return;
    for (QWidget* child : form.findChildren<QWidget*>()) {
      if (child->testAttribute(Qt::WA_Resized)) child->setGeometry({child->pos() / ratio, child->size() / ratio});
    }
    if (form.testAttribute(Qt::WA_Resized)) form.resize(form.size() / ratio);
  }
};

QObject* FindUnscaler(const QWidget& form) {
  return form.findChild<QObject*>(UnscalerName, Qt::FindDirectChildrenOnly);
}

}  // namespace

int GetScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY() * screen->devicePixelRatio()) : DesignPixelsPerInch;
}

bool GetScaled(const QWidget& form) { return !FindUnscaler(form); }

void SetScaled(QWidget& form, bool scaled) {
  // Removing the earlier filter first keeps a repeated call from shrinking the form twice.
  delete FindUnscaler(form);
  if (!scaled) new TUnscaler(form);
}

}  // namespace qz
