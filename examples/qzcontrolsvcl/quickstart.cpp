// A window with a live log, a job that can be cancelled, and a question that answers itself.

#include <QApplication>
#include <iostream>

#include "common/uQzLogger.h"
#include "controls/vcl/fQzWaitDlg.h"
#include "controls/vcl/uQzBoxes.h"
#include "controls/vcl/uQzLogViewer.h"

using namespace qz;
using namespace qz::vcl;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  TForm form;
  TQzLogViewer viewer(&form);  // fills the form with what is logged, from any thread
  form.show();

  TQzWaitDlg wait(&form);
  wait.SetProcessType(ptCopy);
  wait.SetBtnCancelEnabled(true);
  wait.StartModal([](TQzWaitDlg& dialog, void*) {
    for (int order = 1; order <= 100 && !dialog.GetCanceled(); ++order) {
      Logger().Info("Copying order %d", order);
      dialog.DoProgress(1);
    }
  });
  std::cout << "Copied " << wait.GetProgress() << " of 100 orders\n";

  // Unanswered, the box closes after two seconds and returns IDCANCEL.
  return QzMsgBoxYesNo("Keep the log open?", 2000) == IDYES ? QApplication::exec() : 0;
}
