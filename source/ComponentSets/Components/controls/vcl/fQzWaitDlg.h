#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "controls/vcl/waitdlg/Form.h"

namespace qz::vcl {

enum class TQzProcessType { ptChange, ptCalculate, ptCopy, ptDelete, ptCreate, ptProcess };
using enum TQzProcessType;

enum class TQzProcessState { psIdle, psRun, psStop, psCanceled };
using enum TQzProcessState;

class TQzWaitDlg;
using TQzProcessProc = std::function<void(TQzWaitDlg& dialog, void* data)>;
using TOnCancelClick = Event<bool&>;

/// A busy window for work that runs on the user-interface thread: either set ProcessState to psRun, work, and set it
/// to psIdle, or hand the work to StartModal. An owner that is a form is disabled while the window exists.
///
/// GetCanceled and the setters of texts, progress and state handle waiting events, which keeps the window alive. Any
/// event handler of the application may therefore run inside them.
class TQzWaitDlg : public TComponent {
 public:
  explicit TQzWaitDlg(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TQzWaitDlg() override { delete FForm.data(); }

  /// Set the argument to false to carry on.
  TOnCancelClick OnCancelClick;

  /// The title is "Busy with " and this or, when it is empty, a word for the ProcessType.
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(std::string_view value) { Change(FCaption, value); }
  const std::string& GetMainTxt() const { return FMainTxt; }
  void SetMainTxt(std::string_view value) { Change(FMainTxt, value); }
  const std::string& GetSubTxt() const { return FSubTxt; }
  void SetSubTxt(std::string_view value) { Change(FSubTxt, value); }
  TQzProcessType GetProcessType() const { return FProcessType; }
  void SetProcessType(TQzProcessType value) { Change(FProcessType, value); }
  bool GetBtnCancelEnabled() const { return FBtnCancelEnabled; }
  void SetBtnCancelEnabled(bool value) { Change(FBtnCancelEnabled, value); }

  /// Kept within 0..ProgressMax.
  int GetProgress() const { return FProgress; }
  void SetProgress(int value) { Change(FProgress, std::clamp(value, 0, FProgressMax)); }
  int GetProgressMax() const { return FProgressMax; }
  void SetProgressMax(int value) { Change(FProgressMax, std::max(value, 0)); }
  /// Adds to Progress, which starts again at 0 when it would pass ProgressMax.
  void DoProgress(int count);

  /// psIdle frees the window; every other state shows it.
  TQzProcessState GetProcessState() const { return FProcessState; }
  void SetProcessState(TQzProcessState value);
  /// Whether the user has cancelled since the last psRun. Also true if an event destroys the component meanwhile.
  bool GetCanceled();

  /// Runs a process while the window is modal, and returns to psIdle. What the process raises goes to the
  /// application's handler, and its message to ErrorMsg. Does nothing while InModal.
  void StartModal(const TQzProcessProc& process, void* data = nullptr);
  bool GetInModal() const { return FInModal; }
  const std::string& GetErrorMsg() const { return FErrorMsg; }
  void SetErrorMsg(std::string_view value) { FErrorMsg = value; }
  /// psRun and psStop, but only while InModal.
  void Start();
  void Stop();
  /// Hides the window while InModal, and otherwise returns to psIdle.
  void Hide();
  /// Replaces the window with a new one, which shows at the next change of state.
  void Reset();

  /// Null when idle.
  TFrmQzWaitDlg* GetWaitDlg() const { return FForm; }

 private:
  void Change(auto& field, const auto& value) {
    field = value;
    UpdateForm();
    HandleMessages();
  }
  void EnterState(TQzProcessState state);
  void CreateForm();
  void UpdateForm();
  void CancelClicked();
  /// False when an event has destroyed this component.
  bool HandleMessages();

  /// Lets a QPointer watch this component across a nested event loop.
  QObject FLifetime;
  QPointer<TFrmQzWaitDlg> FForm;
  std::string FCaption, FMainTxt, FSubTxt, FErrorMsg;
  TQzProcessType FProcessType = ptChange;
  TQzProcessState FProcessState = psIdle;
  int FProgress = 0;
  int FProgressMax = 100;
  bool FBtnCancelEnabled = false;
  bool FCanceled = false;
  bool FInModal = false;
};

}  // namespace qz::vcl
