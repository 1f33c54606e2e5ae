#include "controls/codeeditor/view/Caret.h"

#include <QApplication>
#include <QBasicTimer>
#include <QPainter>

namespace qz {
namespace {

constexpr int Offset = 2;

}  // namespace

/// A child widget, so that the caret works on any parent without that parent painting it.
class TQzCaret::TBar : public QWidget {
 public:
  explicit TBar(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

  /// Lit for a whole period after each move.
  void Restart() {
    FLit = true;
    if (const int period = QApplication::cursorFlashTime(); period > 1) FBlink.start(period / 2, this);
    show();
    update();
  }

 protected:
  void hideEvent(QHideEvent*) override { FBlink.stop(); }
  void timerEvent(QTimerEvent*) override {
    FLit = !FLit;
    update();
  }
  void paintEvent(QPaintEvent*) override {
    if (FLit) QPainter(this).fillRect(rect(), palette().text());
  }

 private:
  QBasicTimer FBlink;
  bool FLit = true;
};

void TQzCaret::Show(int x, int y, int width, int height) {
  if (!FParent || !FParent->hasFocus()) return Hide();
  if (!FBar) FBar = new TBar(FParent);
  if (FBounds == QRect(x + Offset, y, width, height) && FBar->isVisible()) return;
  FBounds = QRect(x + Offset, y, width, height);
  FBar->setGeometry(FBounds);
  static_cast<TBar*>(FBar.data())->Restart();
}

void TQzCaret::Hide() {
  FBounds = {};
  if (FBar) FBar->hide();
}

void TQzCaret::SetParent(QWidget* value) {
  if (value == FParent) return;
  FParent = value;
  Recreate();
}

void TQzCaret::SetNormal(bool value) {
  if (value == FNormal) return;
  FNormal = value;
  Recreate();
}

void TQzCaret::Recreate() {
  delete FBar;
  Show(std::max(FBounds.x() - Offset, 0), FBounds.y(), FNormal ? 2 : 10, 10);
}

}  // namespace qz
