/*
 * Lets tests drive Qt widgets from the thread that also runs the event loop, and supplies their
 * main function. WaitFor pumps events until a condition holds. OnModal uses a timer, which keeps
 * firing while a modal window blocks the test, and BoxAnswers builds on it. ReportedErrors
 * temporarily replaces the handler that main installs.
 */
#include "support/UiTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"

namespace qz::test {

bool WaitFor(const std::function<bool()>& condition) {
  for (const QDeadlineTimer deadline(60'000); !condition(); QThread::msleep(1)) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents();
    // processEvents alone does not carry out deleteLater when no event loop is running, so these
    // deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void ShowActive(QWidget& window) {
  window.show();
  // The window handle exists only once the window has been shown, and activation is requested
  // after it is exposed.
  QZ_ASSERT(WaitFor([&] { return window.windowHandle()->isExposed(); }));
  window.activateWindow();
  QZ_ASSERT(WaitFor([&] { return window.isActiveWindow(); }));
}

void SaveScreenshot(QWidget& widget, const std::string& name) {
  const QString folder = qEnvironmentVariable("QZ_SCREENSHOTS");
  if (!folder.isEmpty()) QZ_ASSERT(widget.grab().save(folder + "/" + ToQString(name) + ".png"));
}

OnModal::OnModal(std::function<void(QWidget&)> action) {
  QObject::connect(&FPoll, &QTimer::timeout, Guard([action = std::move(action)] {
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || window->property("handedToTest").toBool()) return;
    // The mark is set before the action, which may run the event loop and let the timer fire again
    // for the same window.
    window->setProperty("handedToTest", true);
    action(*window);
  }));
  FPoll.start(1);
}

BoxAnswers::BoxAnswers(std::vector<QMessageBox::StandardButton> answers)
    : FOnModal([this, answers = std::move(answers)](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        if (!box) return;
        // With the answers Yes and No, the first box gets Yes and all later ones No. The list
        // needs at least one entry.
        QAbstractButton* button = box->button(answers[std::min(Texts.size(), answers.size() - 1)]);
        Texts.push_back(box->text().toStdString());
        Icons.push_back(box->icon());
        if (button) return QTest::mouseClick(button, Qt::LeftButton);
        ADD_FAILURE() << "The box has no such button: " << Texts.back();
        // Closing the box lets the blocked test go on and report the failure.
        box->close();
      }) {}

// The previous handler is put back on destruction, so nested instances must end in reverse order.
ReportedErrors::ReportedErrors() : FBefore(OnApplicationException) {
  OnApplicationException = [this](const std::exception& error) { Messages.emplace_back(error.what()); };
}

ReportedErrors::~ReportedErrors() { OnApplicationException = FBefore; }

}  // namespace qz::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The platform is read when QApplication is constructed, so it must be set before; an empty
  // value counts as unset.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // Otherwise closing the last window of one test would ask the application to quit.
  QApplication::setQuitOnLastWindowClosed(false);
  qz::OnApplicationException = [](const std::exception& error) { ADD_FAILURE() << "Reported: " << error.what(); };
  return RUN_ALL_TESTS();
}
