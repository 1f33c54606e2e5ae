#include "mapi/uQzMAPIOutlook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <mutex>

#include "Platform/ui/Application.h"
#include "Platform/ui/Guard.h"

namespace qz::vcl {
namespace {

constexpr TDispID SyncStartEvent = 0xF001, ProgressEvent = 0xF002, ErrorEvent = 0xF003, SyncEndEvent = 0xF004;
constexpr double SecondsPerDay = 86400;
constexpr double StallSeconds = 15;
constexpr int InboxFolder = 6;
constexpr int SendReceiveControl = 5488, SendReceiveAllControl = 7095;
const QEvent::Type CheckDestroyEvent = static_cast<QEvent::Type>(QEvent::User + 1);

// Outlook's events may come on its own threads; they are handled one at a time.
std::recursive_mutex& EventLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::string ArgumentText(std::span<const Variant> arguments, size_t index) {
  return index < arguments.size() && !arguments[index].IsEmpty() ? arguments[index].ToString() : std::string();
}

int ArgumentInt(std::span<const Variant> arguments, size_t index) {
  return index < arguments.size() && !arguments[index].IsEmpty() ? arguments[index].ToInteger<int>() : 0;
}

}  // namespace

// The hidden window that an instance frees itself through.
class TQzOutlookSyncObjects::TWindow : public QObject {
 public:
  explicit TWindow(TQzOutlookSyncObjects& owner) : Owner(&owner) {}

  // Null once the instance is gone: a check posted by another group may still arrive.
  TQzOutlookSyncObjects* Owner;

 protected:
  void customEvent(QEvent* event) override {
    if (event->type() == CheckDestroyEvent && Owner) Guarded([this] { Owner->CheckDestroy(); });
  }
};

TQzOutlookSyncObject::TQzOutlookSyncObject(TQzOutlookSyncObjects& owner, Variant syncObject)
    : FOwner(owner), FSyncObject(std::move(syncObject)) {
  const auto container = VarToDispatch(FSyncObject).Query<IConnectionPointContainer>();
  if (!container) throw EOleError("The send/receive group offers no events");
  FCookie = container->Advise(QzSyncObjectEventIID, this);
}

TQzOutlookSyncObject::~TQzOutlookSyncObject() {
  try {
    if (FBusy) Stop();
    if (const auto container = VarToDispatch(FSyncObject).Query<IConnectionPointContainer>()) {
      container->Unadvise(QzSyncObjectEventIID, FCookie);
    }
  } catch (...) {
  }
}

void TQzOutlookSyncObject::Start() {
  FBusy = true;
  OleCall(FSyncObject, "Start");
}

void TQzOutlookSyncObject::Stop() {
  const ScopeExit idle([this] { FBusy = false; });
  OleCall(FSyncObject, "Stop");
}

void TQzOutlookSyncObject::Execute() {
  IQzClock& clock = QzClock();
  FLastProgress = clock.Now().Days;
  Start();
  while (FBusy) {
    if ((clock.Now().Days - FLastProgress) * SecondsPerDay >= StallSeconds) break;
    ProcessMessages();
    clock.Sleep(100);
  }
  if (FBusy) Stop();
  FBusy = false;
}

Variant TQzOutlookSyncObject::Invoke(TDispID member, TInvokeKind, std::span<const Variant> arguments) {
  std::lock_guard lock(EventLock());
  switch (member) {
    case SyncStartEvent: FOwner.DoSyncStart(this); break;
    case ProgressEvent:
      FLastProgress = QzClock().Now().Days;
      FOwner.DoProgress(this, ArgumentInt(arguments, 0) ? olSyncStarted : olSyncStopped, ArgumentText(arguments, 1),
                        ArgumentInt(arguments, 2), ArgumentInt(arguments, 3));
      break;
    case ErrorEvent:
      FOwner.DoError(this, ArgumentInt(arguments, 0), ArgumentText(arguments, 1));
      FBusy = false;
      // An error may be the group's last word.
      if (FOwner.FDestroyAfterSync) FOwner.PostCheckDestroy();
      break;
    case SyncEndEvent:
      // Idle first, so that the check the end posts sees this group done.
      FBusy = false;
      FOwner.DoSyncEnd(this);
      break;
    default: break;
  }
  return {};
}

TQzOutlookSyncObjects::TQzOutlookSyncObjects(Ref<IQzMAPISession> session, Ref<IQzOutlook> outlookApp)
    : FWindow(std::make_unique<TWindow>(*this)),
      FOutlookApp(outlookApp ? std::move(outlookApp) : QzGetOutlookApp(*session)) {
  FSyncObjects = OleGet(FOutlookApp->GetNameSpace(), "SyncObjects");
  const int count = OleGet(FSyncObjects, "Count").ToInteger<int>();
  for (int index = 1; index <= count; ++index) {
    FItems.push_back(std::make_unique<TQzOutlookSyncObject>(*this, OleCall(FSyncObjects, "Item", {index})));
  }
}

TQzOutlookSyncObjects::~TQzOutlookSyncObjects() {
  FItems.clear();
  // Checks may still be on their way to the window.
  FWindow->Owner = nullptr;
  FWindow.release()->deleteLater();
}

void TQzOutlookSyncObjects::DoSyncStart(TQzOutlookSyncObject* object) { OnSyncStart(object); }

void TQzOutlookSyncObjects::DoProgress(TQzOutlookSyncObject* object, TQzSyncObjectState state,
                                       std::string_view description, int value, int max) {
  OnProgress(object, state, description, value, max);
}

void TQzOutlookSyncObjects::DoError(TQzOutlookSyncObject* object, HRESULT code, std::string_view description) {
  bool handled = false;
  OnError(object, code, description, handled);
  if (handled) return;
  FLastErrorCode = code;
  FLastErrorMessage = description;
}

void TQzOutlookSyncObjects::DoSyncEnd(TQzOutlookSyncObject* object) {
  OnSyncEnd(object);
  if (FDestroyAfterSync) PostCheckDestroy();
}

void TQzOutlookSyncObjects::PostCheckDestroy() {
  QCoreApplication::postEvent(FWindow.get(), new QEvent(CheckDestroyEvent));
}

void TQzOutlookSyncObjects::CheckDestroy() {
  // An event on another thread clears Busy and posts a check under this lock: the window lives until the post.
  std::lock_guard lock(EventLock());
  for (const auto& item : FItems) {
    if (item->GetBusy()) return;
  }
  delete this;
}

void TQzOutlookSyncObjects::RunOutlookCommand(const Variant& inbox) {
  const Variant explorer = OleCall(inbox, "GetExplorer", {0});
  auto record = [this](const std::exception& error) {
    FLastErrorCode = E_FAIL;
    FLastErrorMessage = error.what();
  };
  try {
    Variant result;
    try {
      result = OleCall(OleCall(OleGet(explorer, "CommandBars"), "FindControl", {1, SendReceiveControl}), "Execute");
    } catch (const std::exception&) {
      result = OleCall(OleCall(OleGet(explorer, "CommandBars"), "FindControl", {1, SendReceiveAllControl}), "Execute");
    }
    if (!result.IsEmpty() && !result.IsNull()) {
      try {
        OleCall(result, "Execute");
      } catch (const std::exception& error) {
        record(error);
      }
    }
  } catch (const std::exception& error) {
    record(error);
  }
  OleCall(explorer, "Close");
}

void TQzOutlookSyncObjects::FlushQueues(bool blocking) {
  const bool freesItself = !blocking && FDestroyAfterSync;
  try {
    FLastErrorCode = S_OK;
    FLastErrorMessage.clear();
    const Variant inbox = OleCall(FOutlookApp->GetNameSpace(), "GetDefaultFolder", {InboxFolder});
    if (FItems.empty()) {
      RunOutlookCommand(inbox);
    } else {
      for (const auto& item : FItems) blocking ? item->Execute() : item->Start();
    }
  } catch (...) {
    if (freesItself) delete this;
    throw;
  }
  if (freesItself) {
    // Groups that ended meanwhile, or none at all, would never post the check.
    PostCheckDestroy();
    return;
  }
  if (blocking && FLastErrorCode != S_OK) throw CreateQzMAPIException(FLastErrorCode, FLastErrorMessage);
}

void OutlookFlushQueus(Ref<IQzMAPISession> session, bool wait) {
  auto sync = std::make_unique<TQzOutlookSyncObjects>(std::move(session));
  sync->SetDestroyAfterSync(!wait);
  if (wait) {
    sync->FlushQueues(true);
  } else {
    sync.release()->FlushQueues(false);
  }
}

}  // namespace qz::vcl
