#pragma once

#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

// QTest's input functions, without the rest of that framework.
#include <qtestkeyboard.h>
#include <qtestmouse.h>

#include "Platform/rtl/Event.h"
#include "support/Testing.h"

// A test that links qzuitesting runs inside a QApplication, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise. An exception that reaches the application's handler fails it.

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace qz::test {

/// Runs the event loop until the condition holds. False after a minute.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition);

/// Shows a window and waits until it is the active one.
void ShowActive(QWidget& window);

/// Writes <name>.png into the folder that QZ_SCREENSHOTS names, if it is set.
void SaveScreenshot(QWidget& widget, const std::string& name);

/// While it lives, hands each modal window that opens to an action, once. The action should close it.
class OnModal {
 public:
  explicit OnModal(std::function<void(QWidget&)> action);

 private:
  QTimer FPoll;
};

/// While it lives, answers message boxes with the given buttons in turn, the last one repeatedly.
class BoxAnswers {
 public:
  explicit BoxAnswers(std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Ok});

  /// Of the boxes answered so far.
  std::vector<std::string> Texts;
  std::vector<QMessageBox::Icon> Icons;

 private:
  OnModal FOnModal;
};

/// While it lives, collects the messages of the exceptions that reach the application's handler.
class ReportedErrors {
 public:
  ReportedErrors();
  ReportedErrors(const ReportedErrors&) = delete;
  ~ReportedErrors();

  std::vector<std::string> Messages;

 private:
  Event<const std::exception&> FBefore;
};

}  // namespace qz::test
