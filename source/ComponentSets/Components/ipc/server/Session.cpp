/*
 * Implements the server's sessions: their names, values, time-out and closing, the session of the
 * current thread, and a thread class that carries a session along. A session with a time-out
 * registers with the shared session clock, which calls TimerExpired; that closes the session
 * through its manager, or directly when there is none. Each way of closing ends in Shutdown, which
 * does its work once. Names, values and user values have separate locks, and the link shared with
 * the manager must be locked before the manager is used.
 */
#include "ipc/server/Session.h"

#include <algorithm>
#include <chrono>

#include "Platform/rtl/Digest.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "ipc/server/Masking.h"
#include "ipc/server/Module.h"
#include "ipc/server/SessionClock.h"
#include "ipc/server/SessionEvents.h"
#include "ipc/server/SessionManager.h"
#include "network/uQzHTTPServer.h"

namespace qz {
namespace {

// Counted, so replacing it can drop the last reference to the previous session and thereby close
// that session on this thread.
thread_local Ref<TQzAppServerSession> GThreadSession;
thread_local TQzAppServerResource* GThreadResource = nullptr;
thread_local std::string GThreadResourcePath;

std::mutex GSessionCreatedLock;
std::vector<TQzOnAppServerSessionCreated> GSessionCreated;

using TValueMap = std::map<std::string, TValue, std::less<>>;

// These values clear an entry instead of being stored. A null object or pointer is not among them:
// it is stored, and GetValue returns it, though HasValue answers false.
bool IsEmptyValue(const TValue& value) { return value.IsEmpty() || (value.Kind() == tkVariant && value.IsNull()); }

/// An unowned component that a map holds by plain pointer belongs to the map.
void ReleaseValue(const TValue& value) {
  // Values held in another way than by plain pointer release themselves when the TValue goes.
  if (value.IsEmpty() || value.Kind() != tkClass || value.Storage()->Holding != THolding::Pointer) return;
  auto* component = dynamic_cast<TComponent*>(value.AsObject());
  // An owner, or a component that destroys itself, would free it a second time.
  if (component && !component->GetOwner() && !component->GetAutoDestroy()) delete component;
}

bool SameObject(const TValue& a, const TValue& b) {
  // Two null objects do not count as the same, which does no harm, as ReleaseValue finds nothing
  // to delete in them.
  return a.IsObject() && b.IsObject() && a.AsObject() && a.AsObject() == b.AsObject();
}

bool HasValueIn(TQzThreadSafeObject<TValueMap>& holder, std::string_view name) {
  const auto values = holder.Lock();
  const auto found = values->find(name);
  if (found == values->end() || found->second.IsEmpty()) return false;
  const TValue& value = found->second;
  // A pointer value is read through its storage, to test the pointer kept there and not the
  // address of the storage.
  if (value.Kind() == tkPointer) return *static_cast<void* const*>(value.Data()) != nullptr;
  return !value.IsNull();
}

/// Stores or clears a value; `log` writes the line. The value that is replaced is released outside the lock, unless it
/// is the same object again.
void SetValueIn(TQzThreadSafeObject<TValueMap>& holder, std::string_view name, const TValue& value, const auto& log) {
  // Declared outside the locked block, so that the last reference to a counted value is also
  // dropped after the lock is released. Destructors can run any code, including calls that use
  // these values again.
  TValue before;
  {
    const auto values = holder.Lock();
    const auto found = values->find(name);
    // Moving leaves the entry hollow, which no other thread sees: it is erased or overwritten
    // before the lock is released.
    if (found != values->end()) before = std::move(found->second);
    if (IsEmptyValue(value)) {
      if (found != values->end()) values->erase(found);
    } else if (found != values->end()) {
      found->second = value;
    } else {
      values->emplace(std::string(name), value);
    }
  }
  // Called after the change and before the old value is released, without the lock.
  log(IsEmptyValue(value));
  if (!SameObject(before, value)) ReleaseValue(before);
}

void ClearValuesIn(TQzThreadSafeObject<TValueMap>& holder) {
  TValueMap values;
  // The temporary lock lasts to the end of this statement, so only the swap is locked and the
  // releases below are not.
  std::swap(*holder.Lock(), values);
  for (const auto& [name, value] : values) ReleaseValue(value);
}

TValue GetValueIn(TQzThreadSafeObject<TValueMap>& holder, std::string_view name) {
  const auto values = holder.Lock();
  const auto found = values->find(name);
  // The TValue is a copy, but a component held by plain pointer still belongs to the map: a later
  // SetValue or ClearValue can delete it while the caller uses it.
  return found == values->end() ? TValue() : found->second;
}

}  // namespace

std::atomic<int> SESSIONTIMEOUT = 300;
TQzOnSetThreadSession OnSetThreadSession;

TQzAppServerSession* Session() { return GThreadSession.get(); }

void SetSession(TQzAppServerSession* session) {
  GThreadSession = session;
  if (session) {
    // Only a request without authentication takes over the session's identity; one that has
    // authenticated itself keeps its own logon name and role.
    if (TQzHTTPServerRequest* request = HTTPRequest(); request && request->AuthenticationType == authNone) {
      request->AuthenticationType = authOther;
      request->LogonName = session->GetLogonName();
      request->RoleName = session->GetRoleName();
    }
    if (TQzCustomAppServer* server = AppServer(); server && server->OnAuthenticate) {
      server->DoOnAuthenticate(session->GetLogonName(), true);
    }
  }
  // Comes last, so that handlers find the thread's session and the request's names already set. It
  // also fires when the session is null.
  OnSetThreadSession(session);
}

// Changes the thread's session without touching the request and without firing OnAuthenticate or
// OnSetThreadSession.
void SetThreadSessionOnly(TQzAppServerSession* session) { GThreadSession = session; }

TQzAppServerResource*& ThreadResource() { return GThreadResource; }
std::string& ThreadResourcePath() { return GThreadResourcePath; }

// A thread that goes on to serve another request would otherwise start with the session and
// resource of the one before. OnSetThreadSession does not fire here.
void InitThreadVars() {
  GThreadSession = nullptr;
  GThreadResource = nullptr;
  GThreadResourcePath.clear();
  InitHTTPThreadVars();
}

void AddOnSessionCreated(TQzOnAppServerSessionCreated handler) {
  const std::lock_guard lock(GSessionCreatedLock);
  GSessionCreated.push_back(std::move(handler));
}

std::vector<TQzOnAppServerSessionCreated> SessionCreatedHandlers() {
  const std::lock_guard lock(GSessionCreatedLock);
  // The caller gets a copy and can run the handlers without the lock, so a handler may itself call
  // AddOnSessionCreated.
  return GSessionCreated;
}

void ClearSessionCreatedHandlers() {
  const std::lock_guard lock(GSessionCreatedLock);
  GSessionCreated.clear();
}

// Hexadecimal, as Base64's "+" and "/" would not pass through a query or a path unescaped.
std::string QzSessionHash(std::string_view sessionId) { return QzHashString(sessionId, beHex); }

TQzSessionId QzNewSessionId(bool tempSession) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The "!" counts towards the 40 characters, leaving 39 random ones. As the alphabet has no "!",
  // the id of a lasting session cannot look like a temporary one.
  TQzSessionId id = tempSession ? "!" : "";
  while (id.size() < 40) {
    for (const uint8_t byte : SecureRandomBytes(64)) {
      // 248 is 4 × 62: dropping what lies above it keeps every character equally likely.
      if (byte < 248 && id.size() < 40) id += alphabet[byte % 62];
    }
  }
  return id;
}

// User values.

TQzAppServerSessionUserValues::TQzAppServerSessionUserValues(std::string_view logonName, IQzLogger* logger)
    : FLogger(logger ? logger : Logger().GetLogger("AppServer.Session")), FLogonName(logonName) {}

// Destroying the map alone would not free the components that it holds by plain pointer.
TQzAppServerSessionUserValues::~TQzAppServerSessionUserValues() { ClearValuesIn(FDictionary); }

TValue TQzAppServerSessionUserValues::GetValue(std::string_view name) { return GetValueIn(FDictionary, name); }

bool TQzAppServerSessionUserValues::HasValue(std::string_view name) { return HasValueIn(FDictionary, name); }

void TQzAppServerSessionUserValues::ClearValue(std::string_view name) { SetValue(name, TValue()); }

void TQzAppServerSessionUserValues::SetValue(std::string_view name, const TValue& value) {
  // Logged first, so that a value's destructor cannot come between the line and the change.
  if (IsEmptyValue(value)) {
    FLogger->Debug("%s.ClearValue(%s)", FLogonName, name);
  } else if (FLogger->IsEnabled(llDebug)) {
    FLogger->Debug("%s.SetValue(%s, %s)", FLogonName, name, value.ToString());
  }
  SetValueIn(FDictionary, name, value, [](bool) {});
}

void TQzAppServerSessionUserValues::ClearValues() { ClearValuesIn(FDictionary); }

// The session.

QZ_DESCRIBE_CLASS(TQzAppServerSession) {
  t.Name("uQzAppServer.TQzAppServerSession")
      .Property<&TQzAppServerSession::GetLogonName>("LogonName")
      .Property<&TQzAppServerSession::GetRoleName>("RoleName")
      .Property<&TQzAppServerSession::GetUserName, &TQzAppServerSession::SetUserName>("UserName")
      .Property<&TQzAppServerSession::GetDomainName, &TQzAppServerSession::SetDomainName>("DomainName")
      .Property<&TQzAppServerSession::GetLanguageId>("LanguageId");
}

TQzAppServerSession::TQzAppServerSession(TQzAppServerSessionManager* module, std::string_view logonName,
                                         bool tempSession)
    : FModule(module ? module->FLink : std::make_shared<TQzSessionManagerLink>()),
      FTempSession(tempSession),
      FCreatedOn(Now()),
      FLastCall(FCreatedOn) {
  FLogger = module ? module->GetSessionLogger() : Logger().GetLogger("AppServer.Session");
  FEventLogger = module ? module->GetEventLogger() : Logger().GetLogger("AppServer.Events");
  const TQzHTTPServerRequest* request = HTTPRequest();
  FRemoteIp = request ? request->RemoteIp : "0.0.0.0";
  FRoleName = "Anonymous";
  FSessionId = QzNewSessionId(tempSession);
  FSessionHash = QzSessionHash(FSessionId);
  // Needs the hash set above, which its log line names.
  SetLogonName(logonName);
  // A temporary session stops here: FEvents stays null, and the time-out and the timer ticket stay
  // 0, which the other methods take as having none.
  if (tempSession) return;
  FEvents = std::make_shared<TEvents>();
  FSessionTimeOut.store(SESSIONTIMEOUT.load());
  // Last, once everything that the clock reads is in place.
  FTimer = TQzSessionClock::Instance().Start(*this, FSessionTimeOut.load() * 1000);
  FLogger->Info("Session " + FSessionHash + " started for " + std::string(logonName));
}

TQzAppServerSession::~TQzAppServerSession() {
  // Set first, so that a time-out that expires from now on returns from TimerExpired without
  // closing anything.
  FDestroying = true;
  // Closing ends the time-out too, once the clock no longer tells this session.
  if (FActive && !FTempSession) Shutdown();
  StopTimer();
  {
    const std::lock_guard lock(FUserValuesLock);
    // Drops only this session's reference; other sessions of the same logon name may go on using
    // the object.
    FUserValues = nullptr;
  }
  ClearValuesIn(FDictionary);
  FEvents.reset();
  if (!FTempSession) FLogger->Info("Session " + FSessionHash + " closed.");
}

std::string TQzAppServerSession::GetHttpAuthSessionId() {
  const std::lock_guard lock(FNamesLock);
  return FHttpAuthSessionId;
}

void TQzAppServerSession::SetHttpAuthSessionId(std::string_view value) {
  const std::lock_guard lock(FNamesLock);
  FHttpAuthSessionId = value;
}

TQzSessionId TQzAppServerSession::GetSessionId() {
  const std::lock_guard lock(FNamesLock);
  return FSessionId;
}

void TQzAppServerSession::SetSessionId(std::string_view sessionId) {
  const std::lock_guard lock(FNamesLock);
  FSessionId = sessionId;
  // Changed under the same lock as the id, so that the hash always belongs to it.
  FSessionHash = QzSessionHash(FSessionId);
}

std::string TQzAppServerSession::GetSessionHash() {
  const std::lock_guard lock(FNamesLock);
  return FSessionHash;
}

std::string TQzAppServerSession::GetDomainName() {
  const std::lock_guard lock(FNamesLock);
  return FDomainName;
}

void TQzAppServerSession::SetDomainName(std::string_view value) {
  const std::lock_guard lock(FNamesLock);
  FDomainName = value;
}

std::string TQzAppServerSession::GetLogonName() {
  const std::lock_guard lock(FNamesLock);
  return FLogonName;
}

void TQzAppServerSession::SetLogonName(std::string_view logonName) {
  // Logged before the lock is taken, because GetSessionHash locks FNamesLock too and a std::mutex
  // cannot be locked twice by one thread. SetUserName keeps the same order.
  if (!FTempSession) FLogger->Debug("%s.SetLogonName(%s)", GetSessionHash(), logonName);
  const std::lock_guard lock(FNamesLock);
  FLogonName = logonName;
  // "SALES\clerk" gives the domain "SALES" and the user "clerk". A later "SALES\chief" changes the
  // logon name but leaves the user "clerk", as that is no longer empty; a name without a backslash
  // clears the domain.
  if (const size_t slash = logonName.find('\\'); slash != logonName.npos) {
    FDomainName = logonName.substr(0, slash);
    if (FUserName.empty()) FUserName = logonName.substr(slash + 1);
  } else {
    FDomainName.clear();
    if (FUserName.empty()) FUserName = logonName;
  }
  // Overwrites an alias set by SetUserAlias, on every change of the logon name.
  FUserAlias = FUserName;
}

std::string TQzAppServerSession::GetUserName() {
  const std::lock_guard lock(FNamesLock);
  return FUserName;
}

void TQzAppServerSession::SetUserName(std::string_view value) {
  if (!FTempSession) FLogger->Debug("%s.SetUserName(%s)", GetSessionHash(), value);
  const std::lock_guard lock(FNamesLock);
  FUserName = value;
}

std::string TQzAppServerSession::GetUserAlias() {
  const std::lock_guard lock(FNamesLock);
  return FUserAlias;
}

void TQzAppServerSession::SetUserAlias(std::string_view value) {
  const std::lock_guard lock(FNamesLock);
  FUserAlias = value;
}

std::string TQzAppServerSession::GetRoleName() {
  const std::lock_guard lock(FNamesLock);
  return FRoleName;
}

void TQzAppServerSession::SetRoleName(std::string_view value) {
  const std::lock_guard lock(FNamesLock);
  FRoleName = value;
}

// The time-out.

int TQzAppServerSession::GetSessionTimeOut() { return static_cast<int>(FSessionTimeOut.load()); }

void TQzAppServerSession::SetSessionTimeOut(int value) {
  FLogger->Debug("%s.SetSessionTimeOut(%d)", GetSessionHash(), value);
  if (FTempSession) throw Exception("Not supported for Temp Sessions!");
  FSessionTimeOut.store(value);
  SignalTimer();
}

void TQzAppServerSession::SignalTimer() {
  // The time-out is kept in seconds and the clock takes milliseconds: 300 becomes 300000. Without
  // a ticket, as in a temporary session, nothing happens.
  if (FTimer) TQzSessionClock::Instance().Restart(FTimer, FSessionTimeOut.load() * 1000);
}

void TQzAppServerSession::ResetSessionTimer() {
  if (FTempSession || !FActive) return;
  // During a pause the running wait is left alone, but the call is still recorded below.
  if (FSessionTimerPauses.load() == 0) SignalTimer();
  FLastCall.store(Now());
}

void TQzAppServerSession::StopSessionTimer() {
  if (FTempSession || !FActive) return;
  // Only counts the pause. The clock's wait runs on, and TimerExpired starts it anew when it finds
  // a pause.
  FSessionTimerPauses.fetch_add(1);
}

void TQzAppServerSession::StartSessionTimer() {
  if (FTempSession || !FActive) return;
  // Several long polls may pause one session: the time-out runs again when the last of them ends.
  int pauses = FSessionTimerPauses.load();
  // A failed exchange reloads `pauses`, so the loop ends when this call has taken one pause off or
  // none is left. Two polls bring the count from 2 to 1 to 0, and a surplus call cannot make it
  // negative.
  while (pauses > 0 && !FSessionTimerPauses.compare_exchange_weak(pauses, pauses - 1)) {
  }
  // Also signalled while other pauses remain, which only moves the next expiry, as that will not
  // close a paused session.
  SignalTimer();
}

// Uses the ticket that it is given and not FTimer, since the clock can call before the constructor
// has stored it.
void TQzAppServerSession::TimerExpired(uint64_t timer) {
  TQzSessionClock& clock = TQzSessionClock::Instance();
  if (FDestroying) return;
  if (!FActive) {
    if (clock.Stop(timer)) FLogger->Debug("Sessiontimer for session %s removed", GetSessionHash());
    return;
  }
  // A paused time-out waits its whole length again.
  if (FSessionTimerPauses.load() > 0) return clock.Restart(timer, FSessionTimeOut.load() * 1000);
  // Hash and logger are copied to locals because the log lines after the closing may run when the
  // session is gone.
  const std::string hash = GetSessionHash();
  IQzLogger* const logger = FLogger;
  bool listed = true;
  try {
    // The manager's reference keeps the session alive while it closes it, and the link keeps the manager. Once the
    // manager drops it the session may be gone, so nothing below touches it.
    const std::shared_ptr<TQzSessionManagerLink> link = FModule;
    const std::lock_guard guard(link->Lock);
    TQzAppServerSessionManager* const manager = link->Manager.load();
    // A session without a manager counts as listed and is closed directly.
    listed = !manager || manager->Lists(this);
    if (listed) {
      logger->Info("Session " + hash + " timed out. The session will be closed.");
      // Both names are passed as copies that last until the call returns, even if the session is
      // freed during it.
      manager ? manager->CloseSessionByName(GetLogonName(), GetSessionId()) : Close();
    }
  } catch (const std::exception& error) {
    // The clock's thread serves the time-outs of all sessions, so an error in closing one ends
    // here as a log line.
    logger->Error("SessionTimer Error: %s", error.what());
  }
  // A session whose time-out ends before its maker has listed it waits again: closing it now would find nothing, and
  // it would never time out.
  if (!listed) return clock.Restart(timer, FSessionTimeOut.load() * 1000);
  // Closing or freeing the session stopped its wait already; a session that the manager did not list lives on.
  if (clock.Stop(timer)) logger->Debug("Sessiontimer for session %s removed", hash);
}

void TQzAppServerSession::StopTimer() {
  // Shutdown and the destructor both come here; the line is written only when Stop reports that it
  // ended a wait.
  if (FTimer && TQzSessionClock::Instance().Stop(FTimer)) {
    FLogger->Debug("Sessiontimer for session %s removed", GetSessionHash());
  }
}

// The pointer does not keep the manager alive. Code that uses it holds FModule->Lock from the load
// to its last use, as TimerExpired and GetUserValues do.
TQzAppServerSessionManager* TQzAppServerSession::GetSessionManager() const { return FModule->Manager.load(); }

// Values.

TValue TQzAppServerSession::GetValue(std::string_view name) { return GetValueIn(FDictionary, name); }

bool TQzAppServerSession::HasValue(std::string_view name) { return HasValueIn(FDictionary, name); }

void TQzAppServerSession::ClearValue(std::string_view name) { SetValue(name, TValue()); }

void TQzAppServerSession::SetValue(std::string_view name, const TValue& value) {
  SetValueIn(FDictionary, name, value, [&](bool cleared) {
    if (cleared) {
      FLogger->Debug("%s.ClearValue(%s)", GetSessionHash(), name);
    } else if (FLogger->IsEnabled(llDebug)) {
      FLogger->Debug("%s.SetValue(%s, %s)", GetSessionHash(), name, value.ToString());
    }
  });
}

void TQzAppServerSession::ClearValues() { ClearValuesIn(FDictionary); }

Ref<IQzAppServerSessionUserValues> TQzAppServerSession::GetUserValues() {
  if (FTempSession) throw ENotSupportedException("User values are not supported by temporary sessions!");
  {
    const std::lock_guard lock(FUserValuesLock);
    // Once set, the object is kept until the session is destroyed, so later calls need neither the
    // link nor the manager.
    if (FUserValues) return FUserValues;
  }
  // The manager's lock comes first; a session's own lock is never held while it is asked for.
  const std::string logonName = GetLogonName();
  Ref<IQzAppServerSessionUserValues> shared;
  const std::lock_guard link(FModule->Lock);
  TQzAppServerSessionManager* const manager = FModule->Manager.load();
  if (manager) manager->Lock("Session.GetUserValues", 5000);
  // Declared after the link's guard and so run before it: the manager is unlocked while the link
  // still keeps it alive. If Lock raises, this does not exist yet and nothing is unlocked.
  const ScopeExit unlock([&] {
    if (manager) manager->Unlock();
  });
  if (manager) {
    for (const Ref<TQzAppServerSession>& other : manager->FSessions) {
      // Only open sessions of exactly the same logon name share their values.
      if (other.get() == this || !other->GetActive() || other->GetLogonName() != logonName) continue;
      // Locks one other session at a time and releases it before the next, so no two sessions'
      // locks are held together.
      const std::lock_guard lock(other->FUserValuesLock);
      if ((shared = other->FUserValues)) break;
    }
  }
  const std::lock_guard lock(FUserValuesLock);
  // Tested again, as another thread may have set it since the first look. The manager's lock is
  // still held, so two of its sessions with one logon name cannot each make an object of their
  // own.
  if (!FUserValues) FUserValues = shared ? shared : MakeRef<TQzAppServerSessionUserValues>(logonName, FLogger);
  return FUserValues;
}

// Closing.

void TQzAppServerSession::Close() { Shutdown(); }

void TQzAppServerSession::Shutdown() {
  // The exchange lets exactly one caller through, whether Close, the destructor or the time-out
  // comes first.
  if (!FActive.exchange(false)) return;
  if (!FTempSession) {
    FLogger->Info("Closing Session " + GetSessionHash());
    // These three work on the event state that only a non-temporary session has.
    ClearWaitQueue();
    ClearEvents();
    CloseCallbacks();
  }
  // Runs before OnCloseSession, so its handlers find no session values any more. The shared user
  // values stay until the destructor.
  ClearValues();
  OnCloseSession(this);
  // The time-out ends once the session is closed, so that its line follows everything that the closing did.
  StopTimer();
}

// The thread class.

TQzSessionThread::TQzSessionThread() {
  TQzAppServerSession* const session = Session();
  // The counted reference keeps the session alive until this object is destroyed, even if the
  // request ends earlier.
  FSession = session;
  const TQzHTTPServerRequest* request = HTTPRequest();
  // Outside a request, or without a session, there is nothing to record; the thread can still be
  // started.
  if (!session || !request) return;
  session->SetValue("HTTP_REQUEST.Address.RemoteAddress", TValue(request->RemoteIp));
  session->SetValue("HTTP_REQUEST.FullURL", TValue(QzMaskURL(request->UrlData.URL)));
}

TQzSessionThread::~TQzSessionThread() { WaitFor(); }

void TQzSessionThread::Start() {
  // Assigning to a std::thread that is still joinable would terminate the process.
  QZ_ASSERT(!FThread.joinable(), "The thread has been started already!");
  FThread = std::thread([this] { Execute(); });
}

void TQzSessionThread::WaitFor() {
  // Returns at once when the thread was not started or has been joined, and on the thread itself,
  // where a join would wait for its own end.
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

// The current session is a thread variable, so it must be set on the new thread itself. The cast
// has to be dynamic because the interface is a virtual base; without a session it passes null.
void TQzSessionThread::Execute() { SetSession(dynamic_cast<TQzAppServerSession*>(FSession.get())); }

}  // namespace qz
