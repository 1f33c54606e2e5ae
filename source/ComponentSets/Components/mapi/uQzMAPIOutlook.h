#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/mail/Session.h"
#include "Platform/rtl/Automation.h"
#include "Platform/rtl/Event.h"

class QObject;

// Outlook sends and fetches queued mail only in a send/receive. This drives it through Outlook's automation: each
// send/receive group is started and, when asked, waited for; without groups Outlook's own send/receive command runs.

namespace qz::vcl {

enum class TQzSyncObjectState { olSyncStopped, olSyncStarted };
using enum TQzSyncObjectState;

/// The events of Outlook's send/receive groups.
inline constexpr std::string_view QzSyncObjectEventIID = "{00063085-0000-0000-C000-000000000046}";

class TQzOutlookSyncObjects;

/// One send/receive group, which listens to its own events.
class TQzOutlookSyncObject : public TObject, public IDispatch {
 public:
  /// Connects itself to the group's events; raises when the group offers none.
  TQzOutlookSyncObject(TQzOutlookSyncObjects& owner, Variant syncObject);
  /// Stops a busy group and disconnects.
  ~TQzOutlookSyncObject() override;

  TQzOutlookSyncObjects& GetOwner() const { return FOwner; }
  const Variant& GetSyncObject() const { return FSyncObject; }
  /// From Start until the group reports its end or an error, or is stopped.
  bool GetBusy() const { return FBusy; }

  void Start();
  /// Busy is false afterwards, also when Outlook's Stop raises.
  void Stop();
  /// Starts the group and waits, keeping the user interface alive, until it ends. A group that reports no progress
  /// for 15 seconds is stopped, without an error.
  void Execute();

  /// Outlook's events. Any thread may call it; the events of all groups are taken one at a time.
  Variant Invoke(TDispID member, TInvokeKind kind, std::span<const Variant> arguments) override;

 private:
  TQzOutlookSyncObjects& FOwner;
  Variant FSyncObject;
  int FCookie = 0;
  std::atomic<bool> FBusy = false;
  std::atomic<double> FLastProgress = 0;  // a date-time
};

using TQzSyncObjectEvent = Event<TQzOutlookSyncObject*>;
using TQzSyncObjectProgress = Event<TQzOutlookSyncObject*, TQzSyncObjectState, std::string_view, int, int>;
using TQzSyncObjectOnError = Event<TQzOutlookSyncObject*, HRESULT, std::string_view, bool&>;

/// Outlook's send/receive groups for a session.
class TQzOutlookSyncObjects : public TObject {
 public:
  /// Without `outlookApp`, the Outlook of the session. Raises when there is none.
  explicit TQzOutlookSyncObjects(Ref<IQzMAPISession> session, Ref<IQzOutlook> outlookApp = nullptr);
  ~TQzOutlookSyncObjects() override;

  /// Sender is the group. The events may come on Outlook's threads.
  TQzSyncObjectEvent OnSyncStart, OnSyncEnd;
  TQzSyncObjectProgress OnProgress;
  /// Set the last argument to keep the error from being raised.
  TQzSyncObjectOnError OnError;

  /// Whether the instance frees itself once no group is busy; for an instance made with `new`.
  bool GetDestroyAfterSync() const { return FDestroyAfterSync; }
  void SetDestroyAfterSync(bool value) { FDestroyAfterSync = value; }

  size_t GetCount() const { return FItems.size(); }
  TQzOutlookSyncObject& GetItem(size_t index) const { return *FItems.at(index); }

  /// Runs every group: blocking, one after the other, each waited for; else only started. Without groups Outlook's
  /// send/receive command is executed. Blocking, raises EQzMAPIException with the last error that no OnError handler
  /// took, after all groups have run.
  ///
  /// Not blocking with DestroyAfterSync, the instance frees itself once no group is busy, even at once, and also when
  /// this raises: the caller must not touch it afterwards.
  void FlushQueues(bool blocking);

  HRESULT GetLastErrorCode() const { return FLastErrorCode; }
  const std::string& GetLastErrorMessage() const { return FLastErrorMessage; }

 protected:
  virtual void DoSyncStart(TQzOutlookSyncObject* object);
  virtual void DoProgress(TQzOutlookSyncObject* object, TQzSyncObjectState state, std::string_view description,
                          int value, int max);
  virtual void DoError(TQzOutlookSyncObject* object, HRESULT code, std::string_view description);
  virtual void DoSyncEnd(TQzOutlookSyncObject* object);

 private:
  friend class TQzOutlookSyncObject;
  class TWindow;

  void PostCheckDestroy();
  void CheckDestroy();
  void RunOutlookCommand(const Variant& inbox);

  std::unique_ptr<TWindow> FWindow;
  bool FDestroyAfterSync = false;
  Ref<IQzOutlook> FOutlookApp;
  Variant FSyncObjects;
  std::vector<std::unique_ptr<TQzOutlookSyncObject>> FItems;
  HRESULT FLastErrorCode = S_OK;
  std::string FLastErrorMessage;
};

/// Runs the session's send/receive. With `wait` false it returns at once and the groups run on.
void OutlookFlushQueus(Ref<IQzMAPISession> session, bool wait);

}  // namespace qz::vcl
