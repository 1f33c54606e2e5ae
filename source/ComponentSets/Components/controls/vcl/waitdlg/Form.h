#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <string>

#include "Platform/ui/Control.h"
#include "controls/vcl/waitdlg/Animation.h"

namespace qz::vcl {

/// The window of a TQzWaitDlg, which makes and frees it. Escape presses its button.
class TFrmQzWaitDlg : public TControl<QDialog> {
 public:
  explicit TFrmQzWaitDlg(TComponent* owner);
  ~TFrmQzWaitDlg() override;

  TWaitAnimation* const Animation;
  QLabel* const lblRegel1;
  QLabel* const lblRegel2;
  QProgressBar* const ProgressBar;
  QPushButton* const btnCancel;

  /// The message of what the process raised.
  const std::string& GetErrorMsg() const { return FErrorMsg; }
  /// With false the window stays after the process has ended, until it is closed.
  bool GetAutoClose() const { return FAutoClose; }
  void SetAutoClose(bool value) { FAutoClose = value; }

  /// Disables a form and stays in front of it until this window is destroyed.
  void Block(QWidget& form);
  /// Runs a process while the window is modal. The window cannot be closed meanwhile, and a request to quit the
  /// application is put off until the end. What the process raises goes to the application's handler.
  void RunModal(const std::function<void()>& process);

  void done(int result) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(const std::function<void()>& process);

  QPointer<QWidget> FBlocked;
  std::string FErrorMsg;
  bool FAutoClose = true;
  bool FRunning = false;
};

}  // namespace qz::vcl
