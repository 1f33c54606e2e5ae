/*
 * Runs the wait dialog in both its modes: modally around a job given to StartModal, and modelessly
 * through SetProcessState and Hide. While it is up, the owner form is disabled, and however the
 * dialog ends, by cancel, exception, Hide or deletion, the owner must be enabled again. Input that
 * has to arrive during a job is queued beforehand with a zero timer or a posted event, and is
 * delivered when the job calls back into the dialog.
 */
#include <QApplication>

#include "controls/vcl/fQzWaitDlg.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using namespace vcl;

struct WaitDialog : testing::Test {
  WaitDialog() {
    ShowActive(Owner);
    Dialog.SetBtnCancelEnabled(true);
  }
  void ClickCancelSoon() {
    // btnCancel is looked up when the timer fires, not when the click is requested, so the form
    // has to exist at that moment.
    QTimer::singleShot(0, &Owner, [this] { QTest::mouseClick(Dialog.GetWaitDlg()->btnCancel, Qt::LeftButton); });
  }

  TForm Owner;
  // Declared after Owner, so it is built on a live form and destroyed before it.
  TQzWaitDlg Dialog{&Owner};
};

TEST_F(WaitDialog, CancelStopsARunningJobAndTheOwnerIsEnabledAgain) {
  int steps = 0, data = 0;
  Dialog.StartModal(
      [&](TQzWaitDlg& dialog, void* given) {
        EXPECT_EQ(given, &data);
        EXPECT_FALSE(Owner.isEnabled());
        EXPECT_FALSE(dialog.GetWaitDlg()->close());
        // The body processes no events itself, so GetCanceled has to let the queued click through.
        // The limit of 1000 ends the loop if the cancel never arrives, and the check after
        // StartModal then fails.
        while (!dialog.GetCanceled() && steps < 1000) {
          if (++steps == 3) ClickCancelSoon();
        }
        EXPECT_FALSE(dialog.GetWaitDlg()->btnCancel->isEnabled() || dialog.GetWaitDlg()->Animation->GetActive());
      },
      &data);
  EXPECT_LT(steps, 1000);
  EXPECT_TRUE(Owner.isEnabled() && Dialog.GetCanceled());
  EXPECT_EQ(Dialog.GetProcessState(), psIdle);
  EXPECT_EQ(Dialog.GetWaitDlg(), nullptr);
}

TEST_F(WaitDialog, ShowsItsStateWhileModeless) {
  Dialog.SetProcessType(ptCopy);
  Dialog.SetMainTxt("Copying <b>orders</b>");
  Dialog.SetProcessState(psRun);
  const TFrmQzWaitDlg& form = *Dialog.GetWaitDlg();
  EXPECT_TRUE(form.isVisible() && form.isEnabled() && form.Animation->GetActive() && !Owner.isEnabled());
  EXPECT_EQ(form.windowTitle(), "Busy with copying.");
  Dialog.SetCaption("the archive");
  Dialog.SetSubTxt("2026.dat");
  // One comparison covers both texts: the title "Busy with the archive", now without a full stop,
  // followed by the sub text "2026.dat".
  EXPECT_EQ(form.windowTitle() + form.lblRegel2->text(), "Busy with the archive2026.dat");

  Dialog.SetProgress(150);
  EXPECT_EQ(form.ProgressBar->value(), 100);
  // The 95 leaves no trace in the result: after the calls with 10 and 40 the progress is 40, not
  // 100 or 145.
  Dialog.SetProgress(95);
  Dialog.DoProgress(10);
  Dialog.DoProgress(40);
  EXPECT_EQ(Dialog.GetProgress(), 40);
  SaveScreenshot(*Dialog.GetWaitDlg(), "wait-dialog");

  int asked = 0;
  // Refuses the first request and grants later ones: asked becomes 1, which gives false, then 2,
  // which gives true.
  Dialog.OnCancelClick = [&](bool& cancel) { cancel = ++asked > 1; };
  QTest::keyClick(Dialog.GetWaitDlg(), Qt::Key_Escape);
  Dialog.Stop();
  EXPECT_EQ(Dialog.GetProcessState(), psRun);
  QTest::mouseClick(form.btnCancel, Qt::LeftButton);
  EXPECT_EQ(Dialog.GetProcessState(), psCanceled);

  Dialog.Reset();
  EXPECT_EQ(Dialog.GetWaitDlg()->lblRegel2->text(), "2026.dat");
  Dialog.Hide();
  EXPECT_TRUE(Owner.isEnabled());
}

TEST_F(WaitDialog, AJobThatRaisesLeavesItsMessageAndCloses) {
  ReportedErrors errors;
  // The exception does not leave StartModal. Its text is kept in GetErrorMsg and reported exactly
  // once.
  Dialog.StartModal([](TQzWaitDlg&, void*) { throw Exception("Disk full"); });
  EXPECT_EQ(Dialog.GetErrorMsg(), "Disk full");
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"Disk full"});
  EXPECT_TRUE(Owner.isEnabled() && !Dialog.GetInModal());
}

TEST_F(WaitDialog, CanBeDeletedFromItsOwnEventLoop) {
  auto* dialog = new TQzWaitDlg(&Owner);
  dialog->StartModal([&](TQzWaitDlg& self, void*) {
    // The delete runs while GetCanceled lets events through, with StartModal still on the stack.
    // GetCanceled must answer true so that a job stops, and the job may not use the dialog after
    // that.
    QTimer::singleShot(0, &Owner, [&] { delete dialog; });
    EXPECT_TRUE(self.GetCanceled());
  });
  EXPECT_TRUE(Owner.isEnabled());
}

TEST_F(WaitDialog, KeepsARequestToQuitForTheApplication) {
  const std::function<void()> jobs[] = {
      [&] {
        Dialog.StartModal([](TQzWaitDlg& dialog, void*) {
          QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
          dialog.DoProgress(1);
        });
      },
      [&] {
        Dialog.SetProcessState(psRun);
        QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
        Dialog.DoProgress(1);
        Dialog.Hide();
      },
  };
  for (const auto& job : jobs) {
    // Context of both timers. Its destruction at the end of the round drops the pending one-minute
    // timer, which could otherwise end the next round.
    const QObject scope;
    QTimer::singleShot(0, &scope, job);
    // If the dialog swallowed the quit event, exec would not return; this turns that into a
    // failure with result 1.
    QTimer::singleShot(60'000, &scope, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
  }
}

}  // namespace
}  // namespace qz::test
