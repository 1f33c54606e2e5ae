/*
 * Builds a QMessageBox from a request, runs it modally and translates the clicked button back into
 * its ID. While it waits, events go on being handled, so the owner may be destroyed or the time
 * may run out; both end without an answer.
 */
#include "Platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <limits>

#include "Platform/rtl/Exception.h"
#include "Platform/ui/Strings.h"

namespace qz {
namespace {

QPushButton* AddButton(QMessageBox& box, int id) {
  switch (id) {
    case IDOK: return box.addButton(QMessageBox::Ok);
    case IDCANCEL: return box.addButton(QMessageBox::Cancel);
    case IDABORT: return box.addButton(QMessageBox::Abort);
    case IDRETRY: return box.addButton(QMessageBox::Retry);
    case IDIGNORE: return box.addButton(QMessageBox::Ignore);
    case IDYES: return box.addButton(QMessageBox::Yes);
    case IDNO: return box.addButton(QMessageBox::No);
    // Qt has no standard button for this one or the next, so they carry their own text.
    case IDTRYAGAIN: return box.addButton("Try Again", QMessageBox::AcceptRole);
    case IDCONTINUE: return box.addButton("Continue", QMessageBox::AcceptRole);
  }
  throw EArgumentException(Format("%d is no button of a message box", id));
}

QMessageBox::Icon ToQt(TMessageIcon icon) {
  switch (icon) {
    case TMessageIcon::None: break;
    case TMessageIcon::Information: return QMessageBox::Information;
    case TMessageIcon::Error: return QMessageBox::Critical;
    case TMessageIcon::Exclamation: return QMessageBox::Warning;
    case TMessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

std::optional<int> ShowMessageBox(const TMessageBox& request) {
  // Qt would end the process instead.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw EInvalidOperation("A message box needs a QApplication");
  }
  // On the heap, because the owner deletes the box if it is itself deleted while the box waits.
  const QPointer box = new QMessageBox(request.Owner);
  // Runs on exceptions too, such as that for an unknown button. If the owner has already deleted
  // the box, the pointer is null and the delete does nothing.
  const ScopeExit free = [&] { delete box.data(); };
  box->setTextFormat(Qt::PlainText);
  box->setText(ToQString(request.Text));
  box->setWindowTitle(ToQString(request.Caption));
  box->setIcon(ToQt(request.Icon));
  box->setWindowModality(request.BlocksOwnerOnly && request.Owner ? Qt::WindowModal : Qt::ApplicationModal);

  // Kept in the order of request.Buttons, since the position of the clicked button is what leads
  // back to its ID.
  std::vector<QPushButton*> buttons;
  for (const int id : request.Buttons) buttons.push_back(AddButton(*box, id));
  if (!buttons.empty()) box->setDefaultButton(buttons.front());

  bool timedOut = false;
  if (request.TimeOut > 0) {
    // The timer takes an int, so anything above 2,147,483,647 ms, about 24.8 days, is cut to that
    // instead of turning negative.
    const auto delay = static_cast<int>(std::min<uint32_t>(request.TimeOut, std::numeric_limits<int>::max()));
    // The box is the timer's context: once it is deleted the lambda no longer runs, so its
    // references to local variables cannot outlive them.
    QTimer::singleShot(delay, Qt::PreciseTimer, box.data(), [&] {
      // A box that has just been answered is already hidden, and its answer then stands. Hiding a
      // visible one ends exec().
      timedOut = box->isVisible();
      box->hide();
    });
  }
  box->exec();

  // The box must be tested before it is used again, as it may have been destroyed during exec().
  if (!box || timedOut) return std::nullopt;
  const auto pressed = std::ranges::find(buttons, box->clickedButton());
  if (pressed == buttons.end()) return std::nullopt;
  // With the buttons IDYES and IDNO, a click on the second gives position 1 and so IDNO.
  return request.Buttons[pressed - buttons.begin()];
}

}  // namespace qz
