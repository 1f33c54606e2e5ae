#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "Platform/http/Handle.h"
#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Rtti.h"
#include "common/uQzDataFormats.h"
#include "common/uQzLogger.h"
#include "common/uQzObject.h"
#include "common/uQzThreads.h"
#include "ipc/server/Masking.h"

namespace qz {

class TQzAppServerCustomModule;
class TQzAppServerResource;
class TQzAppServerSession;
class TQzAppServerSessionManager;
class TQzCustomAppServer;
struct TQzSessionManagerLink;

using TQzSessionId = std::string;
/// 0 is JSON, 1 XML.
using TQzSerializeFormat = TQzDataSerializationFormatType;
/// UTF-8 text.
using TQzSerializedData = std::string;

/// What a session lets through to its client: a module's event, or with "*" every module's or every event of that
/// name.
struct TQzRegisteredEvent {
  std::string ModuleName;
  std::string EventName;
  /// False keeps only the latest event of a kind until the client takes it.
  bool Queue = true;
  TQzSerializeFormat EventFormat = sfJSON;
  /// Where the event is also pushed: "host:port", "tcp://host:port" or an http or https URL; empty for none.
  std::string Callback;
};

/// An event that waits in a session's queue.
struct TQzAppServerSessionEvent {
  std::string ModuleName;
  std::string EventName;
  TQzSerializeFormat EventFormat = sfJSON;
  /// The event's arguments in that format; empty for an event without any.
  TQzSerializedData EventData;
};
using PQzAppServerSessionEvent = std::unique_ptr<TQzAppServerSessionEvent>;

/// The events of one waiting long poll.
struct TQzAppServerWaitEvents {
  TSimpleEvent CancelEvent;
  TSimpleEvent WaitEvent;
  /// Whether an event has woken it already, so that the next event wakes the next poll.
  bool Signalled = false;
};
using PQzAppServerWaitEvents = TQzAppServerWaitEvents*;

/// Blocks until one of the events is set (its index), the server stops (WaitTerminated), the client hangs up
/// (WaitDisconnected) or the time-out passes (WaitTimedOut): the request's own WaitForEvents.
using TQzAppServerModuleWaitForEvent =
    std::function<uint32_t(int64_t timeOut, std::initializer_list<const TSimpleEvent*> events)>;

/// Values that every session of one logon name shares.
class IQzAppServerSessionUserValues : public virtual IQzObject {
 public:
  static constexpr std::string_view IID = "{252E1AFF-23C9-4D27-803F-D8BE045A0C9B}";

  /// Empty when there is none.
  virtual TValue GetValue(std::string_view name) = 0;
  /// False for an empty value, a null object, interface or pointer and an unassigned Variant.
  virtual bool HasValue(std::string_view name) = 0;
  virtual void ClearValue(std::string_view name) = 0;
  /// An empty value clears. A component without owner that is stored here is freed when it is replaced or cleared,
  /// unless it is counted and frees itself; an interface is held by a reference.
  virtual void SetValue(std::string_view name, const TValue& value) = 0;
};

/// The server's state of one client. Temporary sessions, whose ids begin with "!", serve single requests: they are
/// never listed, and have no time-out, user values or events.
class IQzAppServerSession : public virtual IQzObject {
 public:
  static constexpr std::string_view IID = "{37F14A7C-5154-415D-96AB-00A8A1CF693D}";

  /// True until Close.
  virtual bool GetActive() = 0;
  /// The "Session-Id" header of the request that made the session.
  virtual std::string GetHttpAuthSessionId() = 0;
  /// The client's credential: give it to nobody else, and log QzSessionHash of it instead.
  virtual TQzSessionId GetSessionId() = 0;
  virtual std::string GetDomainName() = 0;
  /// As authenticated, possibly "DOMAIN\user".
  virtual std::string GetLogonName() = 0;
  virtual std::string GetUserName() = 0;
  /// The name to show, at first the user name.
  virtual std::string GetUserAlias() = 0;
  virtual TDateTime GetCreatedOn() = 0;
  /// The last reset of the time-out.
  virtual TDateTime GetLastCall() = 0;
  virtual bool GetTempSession() = 0;
  /// Seconds; 0 for a temporary session.
  virtual int GetSessionTimeOut() = 0;
  /// Counts from now. Raises Exception on a temporary session.
  virtual void SetSessionTimeOut(int value) = 0;
  virtual TValue GetValue(std::string_view name) = 0;
  virtual bool HasValue(std::string_view name) = 0;
  /// Those of the session's logon name. Raises ENotSupportedException on a temporary session.
  virtual Ref<IQzAppServerSessionUserValues> GetUserValues() = 0;
  virtual void ClearValue(std::string_view name) = 0;
  /// As for IQzAppServerSessionUserValues.
  virtual void SetValue(std::string_view name, const TValue& value) = 0;
  virtual void SetSessionId(std::string_view sessionId) = 0;
  /// Ends the session: cancels its long polls, drops its registrations, events, callbacks and values, fires
  /// OnCloseSession, and then ends its time-out. A closed session stays alive while it is referenced.
  virtual void Close() = 0;
  /// Pauses the time-out, until as many StartSessionTimer calls; a running wait goes on, but does not close.
  virtual void StopSessionTimer() = 0;
  /// Ends a pause and starts the time-out again.
  virtual void StartSessionTimer() = 0;
  /// Starts the time-out again, unless paused, and records now as the last call.
  virtual void ResetSessionTimer() = 0;

  // Events of modules, for the client. Only non-temporary sessions have them.

  /// Registers a module's event ("*" for any module or any event); the first registration of a pair stays. Raises
  /// EQzAppServerException on a temporary session, and Exception, registering nothing, for a format other than JSON
  /// and XML, also without a callback, or a callback of another protocol than tcp, http and https. Does nothing on a
  /// closed session. Inside a request the callback's host must be the request's own address, or one of the server's
  /// GetEventCallbackHosts; else EQzHTTPForbidden (403) is raised and nothing is registered.
  virtual void Advise(std::string_view moduleName, std::string_view eventName, bool queue,
                      TQzSerializeFormat eventFormat, std::string_view eventCallBack) = 0;
  virtual void Unadvise(std::string_view moduleName, std::string_view eventName) = 0;
  /// Whether that pair, its module or its event name is registered; a registration of "*.*" alone does not count.
  virtual bool IsListeningFor(std::string_view moduleName, std::string_view eventName) = 0;
  /// Drops the registrations and the queued events, and cancels the waiting long polls.
  virtual void ClearEvents() = 0;
  /// Ends the waiting long polls as timed out.
  virtual void ClearWaitQueue() = 0;
  /// The long poll: returns the oldest queued event's data, or waits for one up to `timeOut` milliseconds. A cancel,
  /// a time-out or a client that hangs up set `timedOut`; a stopping server, or a wait that fails, raise
  /// EQzHTTPConnection. A poll that would wait while QzMaxWaitingPolls of the session wait already raises
  /// EQzHTTPException with status 429 at once, so that one client cannot hold every response thread of the server.
  virtual TQzSerializedData WaitForEvent(TQzCustomAppServer* sender, uint32_t timeOut,
                                         const TQzAppServerModuleWaitForEvent& waitFor, std::string& moduleName,
                                         std::string& eventName, bool& timedOut, TQzSerializeFormat& eventFormat) = 0;
  /// Queues an event of a module, and pushes it to the registration's callback, when the session listens for it.
  /// `type` is the event's type, with its parameters. The push waits for no event server: it is made after the call
  /// returns, on a thread of that callback's own, after the pushes before it, and at most 1000 wait there (then the
  /// oldest goes). The queue keeps at most QzMaxQueuedEvents: a session that never polls drops its oldest events
  /// past it, with one error line until a poll has emptied the queue, and a poll returns what is kept, the newest
  /// last. A push that fails, within its client's time-out, is logged and ends
  /// the registration that chose it when that is one of exactly the event's pair, with its pushes still waiting.
  /// An event that the registration's format cannot write (XML and a control character) is logged and left out for
  /// this session; nothing raises, so that the module's trigger reaches the sessions after it.
  virtual void TriggerEvent(TQzAppServerCustomModule* sender, std::string_view eventName, const TTypeInfo* type,
                            std::span<const TValue> args) = 0;
};

/// The user values of one logon name.
class TQzAppServerSessionUserValues : public TInterfacedObject, public virtual IQzAppServerSessionUserValues {
 public:
  explicit TQzAppServerSessionUserValues(std::string_view logonName, IQzLogger* logger = nullptr);
  ~TQzAppServerSessionUserValues() override;

  const std::string& GetLogonName() const { return FLogonName; }

  TValue GetValue(std::string_view name) override;
  bool HasValue(std::string_view name) override;
  void ClearValue(std::string_view name) override;
  void SetValue(std::string_view name, const TValue& value) override;
  void ClearValues();

 private:
  IQzLogger* FLogger;
  const std::string FLogonName;
  TQzThreadSafeObject<std::map<std::string, TValue, std::less<>>> FDictionary;
};

/// A session of the session manager, which makes it (or receives it from its OnCreateSession). Counted: made with
/// MakeRef and freed by its last reference.
///
/// A non-temporary session closes itself through the manager after its time-out without calls (SESSIONTIMEOUT
/// seconds at first), counted from its creation or from the last reset. One thread keeps the time-outs of all sessions
/// and closes those that run out, one after the other, so that an open session costs no thread. Any thread may use
/// it.
///
/// The type information describes the names, the role and the language, but not the id: a serialized session never
/// carries its credential.
class TQzAppServerSession : public TInterfacedObject,
                            public virtual IQzAppServerSession,
                            public virtual IQzAppServerSessionUserValues {
 public:
  QZ_DECLARE_CLASS(TQzAppServerSession);

  /// A non-temporary session starts its time-out. CreateSession, not the constructor, makes it the thread's session.
  TQzAppServerSession(TQzAppServerSessionManager* module, std::string_view logonName, bool tempSession);
  /// Closes an active session, and ends its time-out.
  ~TQzAppServerSession() override;

  bool GetActive() override { return FActive.load(); }
  std::string GetHttpAuthSessionId() override;
  void SetHttpAuthSessionId(std::string_view value);
  TQzSessionId GetSessionId() override;
  void SetSessionId(std::string_view sessionId) override;
  virtual std::string GetDomainName() override;
  void SetDomainName(std::string_view value);
  std::string GetLogonName() override;
  /// Also takes the domain from "DOMAIN\user", and the user name when there is none yet; the alias follows the user.
  void SetLogonName(std::string_view logonName);
  std::string GetUserName() override;
  /// Leaves the alias.
  void SetUserName(std::string_view value);
  std::string GetUserAlias() override;
  void SetUserAlias(std::string_view value);
  std::string GetRoleName();
  void SetRoleName(std::string_view value);
  /// 9, English.
  virtual uint16_t GetLanguageId() { return 9; }
  std::string GetRemoteIp() const { return FRemoteIp; }
  TDateTime GetCreatedOn() override { return FCreatedOn; }
  TDateTime GetLastCall() override { return FLastCall.load(); }
  bool GetTempSession() override { return FTempSession; }
  /// Null once the manager has been destroyed.
  TQzAppServerSessionManager* GetSessionManager() const;
  /// The SHA-1 of the id, by which logs and administrators know the session.
  std::string GetSessionHash();
  /// Free for the application.
  void* UserData = nullptr;
  /// Fired by Close, with the session.
  TNotifyEvent OnCloseSession;

  int GetSessionTimeOut() override;
  void SetSessionTimeOut(int value) override;
  void StopSessionTimer() override;
  void StartSessionTimer() override;
  void ResetSessionTimer() override;

  TValue GetValue(std::string_view name) override;
  bool HasValue(std::string_view name) override;
  void ClearValue(std::string_view name) override;
  void SetValue(std::string_view name, const TValue& value) override;
  void ClearValues();
  Ref<IQzAppServerSessionUserValues> GetUserValues() override;

  void Close() override;

  void Advise(std::string_view moduleName, std::string_view eventName, bool queue, TQzSerializeFormat eventFormat,
              std::string_view eventCallBack) override;
  void Unadvise(std::string_view moduleName, std::string_view eventName) override;
  bool IsListeningFor(std::string_view moduleName, std::string_view eventName) override;
  void ClearEvents() override;
  void ClearWaitQueue() override;
  TQzSerializedData WaitForEvent(TQzCustomAppServer* sender, uint32_t timeOut,
                                 const TQzAppServerModuleWaitForEvent& waitFor, std::string& moduleName,
                                 std::string& eventName, bool& timedOut, TQzSerializeFormat& eventFormat) override;
  void TriggerEvent(TQzAppServerCustomModule* sender, std::string_view eventName, const TTypeInfo* type,
                    std::span<const TValue> args) override;
  /// Takes the oldest queued event out; null on a closed session, with an empty queue, or while another thread holds
  /// the queue. Never blocks.
  PQzAppServerSessionEvent GetQueudEvent();

  /// The event machinery, which only the unit sees.
  struct TEvents;

 private:
  friend class TQzAppServerSessionManager;

  friend class TQzSessionClock;

  /// On the clock's thread, when the time-out has passed since the last signal; `timer` is the session's ticket, which
  /// the constructor may not have stored yet.
  void TimerExpired(uint64_t timer);
  void SignalTimer();
  void StopTimer();
  void Shutdown();
  void CloseCallbacks();
  PQzAppServerSessionEvent TakeEvent(std::unique_lock<std::mutex>& queueLock);
  bool WakeOldestPoll();

  IQzLogger* FLogger = nullptr;
  IQzLogger* FEventLogger = nullptr;
  std::atomic<int64_t> FEventID = 0;
  /// Shared with the manager, which clears it when it goes, so that no session calls it afterwards.
  std::shared_ptr<TQzSessionManagerLink> FModule;
  std::atomic<bool> FActive = true;
  std::atomic<bool> FDestroying = false;
  const bool FTempSession;
  std::string FRemoteIp;
  TDateTime FCreatedOn;

  // Names are written by the request road and module code while other threads read them.
  mutable std::mutex FNamesLock;
  std::string FSessionId;
  std::string FSessionHash;
  std::string FHttpAuthSessionId;
  std::string FLogonName;
  std::string FRoleName;
  std::string FDomainName;
  std::string FUserName;
  std::string FUserAlias;

  std::atomic<int64_t> FSessionTimeOut = 0;
  std::atomic<int> FSessionTimerPauses = 0;
  std::atomic<TDateTime> FLastCall;
  /// Of the session clock; 0 for a temporary session.
  std::atomic<uint64_t> FTimer = 0;

  TQzThreadSafeObject<std::map<std::string, TValue, std::less<>>> FDictionary;
  std::mutex FUserValuesLock;
  Ref<IQzAppServerSessionUserValues> FUserValues;
  /// Null for a temporary session. Shared with the threads that push its events to callbacks, which may end after it.
  std::shared_ptr<TEvents> FEvents;
};

/// The calling thread's session, or null. The thread holds a reference, so the session lives at least until the thread
/// has another.
TQzAppServerSession* Session();
/// Makes a session, or none, the calling thread's. With a request that has no authentication, the request takes the
/// session's logon name and role; then the server's OnAuthenticate hears of the logon, and OnSetThreadSession fires.
void SetSession(TQzAppServerSession* session);
/// Fired by every SetSession, on its thread, with the session or null. Assign it before threads use sessions.
using TQzOnSetThreadSession = Event<TQzAppServerSession*>;
extern TQzOnSetThreadSession OnSetThreadSession;

/// The resource archive that the current request's file was taken from, and that file's folder in it.
TQzAppServerResource*& ThreadResource();
std::string& ThreadResourcePath();
/// Clears the calling thread's session, resource and resource path, and the HTTP server's thread variables.
void InitThreadVars();

/// How many events a session keeps for its polls (some 2 MB of events of three integers); past it each new event drops
/// the oldest, with one error line until a poll has emptied the queue. A client that polls as events come never comes
/// near it.
inline constexpr int QzMaxQueuedEvents = 10000;

/// How many long polls of one session may wait at once; a further one is answered 429 at once. A poll without a
/// session, or with a temporary one, never waits, so an anonymous client holds nothing waiting.
inline constexpr int QzMaxWaitingPolls = 4;

/// The time-out in seconds of every new non-temporary session; 300 at start-up.
extern std::atomic<int> SESSIONTIMEOUT;

/// The SHA-1 of a session id in hexadecimal, which fits a URL as it stands: how logs and administrators name a session.
std::string QzSessionHash(std::string_view sessionId);
/// 40 letters and digits from the system's secure random source; a temporary one begins with "!".
TQzSessionId QzNewSessionId(bool tempSession = false);

/// Called for every new session, temporary ones too, in the order of registration, after it became the thread's
/// session.
using TQzOnAppServerSessionCreated = std::function<void(const Ref<IQzAppServerSession>& session)>;
void AddOnSessionCreated(TQzOnAppServerSessionCreated handler);

/// A thread that runs with the session of the thread that made it, and keeps it alive. Made inside a request, it stores
/// the client's address and the request's URL, its secrets masked, as the session values
/// "HTTP_REQUEST.Address.RemoteAddress" and "HTTP_REQUEST.FullURL".
class TQzSessionThread {
 public:
  TQzSessionThread();
  /// Waits for the thread. A descendant whose Execute uses its own members calls WaitFor in its own destructor.
  virtual ~TQzSessionThread();

  /// Starts the thread, which runs Execute. Call it once, at the end of the descendant's constructor.
  void Start();
  void WaitFor();
  const Ref<IQzAppServerSession>& GetSession() const { return FSession; }

 protected:
  /// Makes the kept session the thread's; an override calls it first.
  virtual void Execute();

 private:
  Ref<IQzAppServerSession> FSession;
  std::thread FThread;
};

}  // namespace qz
