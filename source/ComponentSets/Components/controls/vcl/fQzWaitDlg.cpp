/*
 * Drives a busy window from the thread that does the work. EnterState creates, refreshes, shows or
 * deletes the form to suit the state, and UpdateForm copies the stored fields into it, so a form
 * can be dropped and rebuilt at any time without losing texts or progress. Public setters then let
 * waiting events run, and such an event may destroy the form or the whole component, which is why
 * pointers are checked again afterwards.
 */
#include "controls/vcl/fQzWaitDlg.h"

#include "Platform/rtl/Text.h"
#include "Platform/ui/Application.h"
#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"

namespace qz::vcl {
namespace {

struct TProcessLook {
  std::string_view Word;
  TCommonAnimation Animation;
};

TProcessLook LookOf(TQzProcessType type) {
  using enum TCommonAnimation;
  switch (type) {
    case ptChange: return {"editing.", FindComputer};
    case ptCalculate: return {"calculating.", FindComputer};
    case ptCopy: return {"copying.", CopyFile};
    case ptDelete: return {"deleting.", DeleteFile};
    case ptCreate: return {"creating.", FindComputer};
    case ptProcess: break;
  }
  return {"processing.", CopyFiles};
}

}  // namespace

void TQzWaitDlg::DoProgress(int count) {
  // The sum is taken in 64 bits so that a large count cannot overflow. With 95 of 100, adding 5
  // gives 100, but adding 10 would give 105 and starts again at 0.
  const int64_t sum = int64_t{FProgress} + count;
  SetProgress(sum > FProgressMax ? 0 : static_cast<int>(sum));
}

void TQzWaitDlg::SetProcessState(TQzProcessState value) {
  EnterState(value);
  HandleMessages();
}

// The order matters: when the events have destroyed the component, the left side is true and
// FCanceled is not read.
bool TQzWaitDlg::GetCanceled() { return !HandleMessages() || FCanceled; }

void TQzWaitDlg::StartModal(const TQzProcessProc& process, void* data) {
  if (FInModal) return;
  // Going idle first deletes a window that is already open, so the modal run gets a new one.
  // FInModal must be true before psRun, or EnterState would show the form itself.
  EnterState(psIdle);
  FInModal = true;
  FErrorMsg.clear();
  EnterState(psRun);

  const QPointer alive = &FLifetime;
  FForm->RunModal([&] { process(*this, data); });
  // The process may have destroyed the component, so no member may be touched before this check.
  if (!alive) return;
  // A message that the process set itself takes precedence over the form's.
  if (FForm && Trim(FErrorMsg).empty()) FErrorMsg = FForm->GetErrorMsg();
  FInModal = false;
  EnterState(psIdle);
}

void TQzWaitDlg::Start() {
  if (FInModal) SetProcessState(psRun);
}

void TQzWaitDlg::Stop() {
  if (FInModal) SetProcessState(psStop);
}

void TQzWaitDlg::Hide() {
  if (!FInModal) return SetProcessState(psIdle);
  if (FForm) FForm->hide();
}

void TQzWaitDlg::Reset() {
  delete FForm.data();
  CreateForm();
  UpdateForm();
}

void TQzWaitDlg::EnterState(TQzProcessState state) {
  FProcessState = state;
  if (state == psIdle) return delete FForm.data();
  // psRun clears an earlier cancellation and psCanceled records one; psStop leaves the flag as it
  // was.
  if (state != psStop) FCanceled = state == psCanceled;
  if (!FForm) CreateForm();
  UpdateForm();
  // A modal window is first shown by its own event loop.
  if (state != psRun || !FInModal) FForm->show();
}

void TQzWaitDlg::CreateForm() {
  FForm = new TFrmQzWaitDlg(this);
  if (QWidget* ownerForm = AsForm(GetOwner())) FForm->Block(*ownerForm);
  QObject::connect(FForm->btnCancel, &QPushButton::clicked, FForm, Guard([this] { CancelClicked(); }));
}

void TQzWaitDlg::UpdateForm() {
  if (!FForm) return;
  const TProcessLook look = LookOf(FProcessType);
  FForm->setWindowTitle(ToQString(Format("Busy with %s", FCaption.empty() ? look.Word : FCaption)));
  FForm->lblRegel1->setText(ToQString(FMainTxt));
  FForm->lblRegel2->setText(ToQString(FSubTxt));
  FForm->Animation->SetKind(look.Animation);
  FForm->Animation->SetActive(FProcessState == psRun);
  // An empty range would turn the bar into a busy indicator.
  FForm->ProgressBar->setMaximum(std::max(FProgressMax, 1));
  // Set after the maximum, because a progress bar ignores a value outside its current range.
  FForm->ProgressBar->setValue(std::min(FProgress, FProgressMax));
  FForm->btnCancel->setEnabled(FBtnCancelEnabled && FProcessState != psCanceled);
  FForm->btnCancel->setCursor(FForm->btnCancel->isEnabled() ? Qt::ArrowCursor : Qt::WaitCursor);
}

void TQzWaitDlg::CancelClicked() {
  // The handler may go idle, call Reset or delete the component. Each of these deletes the form,
  // so this one pointer tells whether the cancellation still has a window to apply to.
  const QPointer form = FForm;
  bool cancel = true;
  OnCancelClick(cancel);
  if (form && cancel) EnterState(psCanceled);
}

bool TQzWaitDlg::HandleMessages() {
  const QPointer alive = &FLifetime;
  ProcessMessages();
  return !alive.isNull();
}

}  // namespace qz::vcl
