/*
 * Shows a modal wait window while a process runs on the same thread. RunModal queues Run and
 * enters the dialog's event loop, which then calls the process. FRunning makes done ignore
 * attempts to close until the process has ended. Block ties the window to a form, and the
 * destructor undoes that.
 */
#include "controls/vcl/waitdlg/Form.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "Platform/ui/Guard.h"

namespace qz::vcl {
namespace {

// Qt drops a request to quit when a window refuses to close. This holds it back, and repeats it when destroyed.
class TQuitPostponement : public QObject {
 public:
  TQuitPostponement() { qApp->installEventFilter(this); }
  ~TQuitPostponement() override {
    // Posted rather than sent: this object's filter is still installed here and would swallow an
    // event that is sent at once.
    if (FRequested) QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != qApp || event->type() != QEvent::Quit) return false;
    FRequested = true;
    return true;
  }

  bool FRequested = false;
};

}  // namespace

TFrmQzWaitDlg::TFrmQzWaitDlg(TComponent* owner)
    : TControl(owner),
      Animation(new TWaitAnimation(this)),
      lblRegel1(new QLabel("Line 1", this)),
      lblRegel2(new QLabel("Line 2", this)),
      ProgressBar(new QProgressBar(this)),
      btnCancel(new QPushButton("Cancel", this)) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("Busy with...");
  setFont(QFont("MS Sans Serif", 8));
  setCursor(Qt::WaitCursor);
  setFixedSize(377, 140);
  // Needs the fixed size set above, as rect() supplies the offset from the centre.
  move(screen()->availableGeometry().center() - rect().center());

  Animation->setGeometry(8, 0, 272, 60);
  lblRegel1->setGeometry(8, 60, 361, 16);
  lblRegel2->setGeometry(8, 76, 361, 16);
  for (QLabel* label : {lblRegel1, lblRegel2}) label->setTextFormat(Qt::PlainText);
  ProgressBar->setGeometry(8, 100, 273, 16);
  ProgressBar->setTextVisible(false);
  btnCancel->setGeometry(288, 92, 75, 25);
  btnCancel->setAutoDefault(false);
}

TFrmQzWaitDlg::~TFrmQzWaitDlg() {
  // Null when Block was never called or the form has been destroyed since.
  if (!FBlocked) return;
  // Removed first, or activating the form would bring this window to the front again.
  FBlocked->removeEventFilter(this);
  FBlocked->setEnabled(true);
  hide();
  if (FBlocked->isVisible()) FBlocked->activateWindow();
}

void TFrmQzWaitDlg::Block(QWidget& form) {
  FBlocked = &form;
  // Set before create(), because changing the flags later can replace the native window and lose
  // its transient parent.
  setWindowFlag(Qt::WindowStaysOnTopHint, form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Not the form's child, which would be disabled with it.
  create();
  windowHandle()->setTransientParent(form.windowHandle());
  form.installEventFilter(this);
  form.setEnabled(false);
}

void TFrmQzWaitDlg::RunModal(const std::function<void()>& process) {
  // Runs only once exec() handles events, when the window is already modal. The process is copied
  // into the timer's function.
  QTimer::singleShot(0, this, [this, process] { Run(process); });
  exec();
}

void TFrmQzWaitDlg::Run(const std::function<void()>& process) {
  // Declared first and so destroyed last: a held back quit is repeated only after the dialog and
  // any exception have been dealt with.
  const TQuitPostponement postponement;
  const QPointer alive = this;
  const auto finish = [&](DialogCode result) {
    if (!alive) return;
    // Must precede done(), which does nothing while this is set.
    FRunning = false;
    if (FAutoClose) done(result);
  };
  FRunning = true;
  try {
    process();
    finish(Accepted);
  } catch (const std::exception& error) {
    if (alive) FErrorMsg = error.what();
    finish(Rejected);
    // Called inside the catch block, where the exception is still the current one.
    HandleApplicationException();
  } catch (...) {
    finish(Rejected);
    HandleApplicationException();
  }
}

void TFrmQzWaitDlg::done(int result) {
  // Accepting, rejecting and closing a QDialog all come through here, so this one test keeps the
  // window open.
  if (!FRunning) QDialog::done(result);
}

void TFrmQzWaitDlg::keyPressEvent(QKeyEvent* event) {
  // Other keys are not passed on to QDialog, whose own Escape handling would bypass the button.
  if (event->matches(QKeySequence::Cancel)) btnCancel->click();
}

bool TFrmQzWaitDlg::eventFilter(QObject* watched, QEvent* event) {
  // A window that is itself disabled, as Block does to a form, does not push forward.
  if (watched == FBlocked && event->type() == QEvent::WindowActivate && isVisible() && isEnabled()) activateWindow();
  return false;
}

}  // namespace qz::vcl
