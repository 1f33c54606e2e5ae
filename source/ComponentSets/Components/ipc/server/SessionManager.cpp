/*
 * Keeps the list of the server's non-temporary sessions and carries out the operations that
 * clients call on it, from logging on to closing and event subscriptions. CreateSession makes a
 * session, lists it unless it is temporary and makes it the thread's own; the web operations then
 * act on that thread session or look one up in the list. FCritSection guards the list, and most
 * code enters it through Lock, which records who holds it. Code that ends sessions takes them out
 * of the list under the lock and calls Close after releasing it, with its own references keeping
 * them alive in between.
 */
#include "ipc/server/SessionManager.h"

#include <algorithm>

#include "Platform/rtl/Text.h"
#include "ipc/server/SessionEvents.h"

namespace qz {
namespace {

// A date in the past makes a browser discard the cookie. The path has to equal the one
// Authenticate sets, since a browser treats the same name under another path as a different
// cookie.
constexpr std::string_view ExpiredCookie = "deleted; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT";
constexpr std::string_view NoSession = "The specified session does not (or no longer) exist(s)!";
constexpr std::string_view InvalidLogon = "Invalid username and or password!";
// A session with exactly this time-out is left out of the result of GetSessions. It is still found
// by the lookups and can be dropped by its hash.
constexpr int HiddenTimeOut = 2147483647;

// Accepts null and answers false for it, so the result of HTTPRequest() can be passed unchecked.
// Logoff relies on this when it reads the request after a true answer.
bool HasTransportAuthentication(const TQzHTTPServerRequest* request) {
  return request && (request->AuthenticationType == authBasic || request->AuthenticationType == authDigest);
}

// Gives out the hash in place of the session id, because whoever knows an id can use the session.
// The values are matched by position, so their order has to follow that of the structure.
TQzAppServerSessionInfo InfoOf(TQzAppServerSession& session) {
  return {session.GetSessionHash(), session.GetDomainName(), session.GetLogonName(),
          session.GetCreatedOn(),   session.GetLastCall(),   session.GetTempSession()};
}

// Falls back on the global logger when there is no application server yet, so the constructor of
// the manager can ask for its child loggers either way.
IQzLogger* ServerLogger() {
  const TQzCustomAppServer* server = AppServer();
  return server ? server->GetLogger() : Logger().GetLogger("AppServer");
}

}  // namespace

// The quoted names are what the description publishes, apart from the C++ members they are bound
// to. Renaming a member leaves them alone; changing a quoted name changes what clients see.
void Describe(Type<TQzAppServerSessionInfo>& t) {
  t.Name("uQzAppServer.TQzAppServerSessionInfo")
      .Field<&TQzAppServerSessionInfo::SessionHash>("SessionHash")
      .Field<&TQzAppServerSessionInfo::Domain>("Domain")
      .Field<&TQzAppServerSessionInfo::UserName>("UserName")
      .Field<&TQzAppServerSessionInfo::CreatedOn>("CreatedOn")
      .Field<&TQzAppServerSessionInfo::LastCall>("LastCall")
      .Field<&TQzAppServerSessionInfo::Temporary>("Temporary");
}

void Describe(Type<TQzAppServerEventData>& t) {
  t.Name("uQzAppServer.TQzAppServerEventData")
      .Field<&TQzAppServerEventData::Success>("Success")
      .Field<&TQzAppServerEventData::TimeOut>("TimeOut")
      .Field<&TQzAppServerEventData::ModuleName>("ModuleName")
      .Field<&TQzAppServerEventData::EventName>("EventName")
      .Field<&TQzAppServerEventData::Value>("Value");
}

// Parameter names are given in the order of the C++ parameters, and have to be changed along with
// them. Authenticate and SessionExists are marked invAnonymous: a caller needs the first to get a
// session at all, and asks the second about a session that may be gone.
QZ_DESCRIBE_CLASS(TQzAppServerSessionManager) {
  using M = TQzAppServerSessionManager;
  using D = QzDocumentation;
  const auto eventCallBack =
      D("Argument:eventCallBack:\"\"", "The address of a TCP based Eventserver or a URL of a HTML based Eventserver");
  t.Name("uQzAppServer.TQzAppServerSessionManager")
      .Attributes(D("Summary", "Use the SessionManager for Authentication and Sessionmanagement."))
      .Method<&M::Authenticate>(
          "Authenticate", {"userName", "passWord"}, QzInvokableMethod(invAnonymous, false),
          D("Summary", "Authenticate to get a SessionId."),
          D("Description",
            "The application server offers support for both Transport Level Authentication (Basic & Digest) and "
            "message based authentication.\r\nThe \"Authenticate()\" method can be used for message based "
            "authentication."),
          D("Argument:userName", "A valid username"), D("Argument:passWord", "A valid password"),
          D("Exception:404", "Invalid username and or password!"),
          D("Result", "A SessionId which can be used in all the methods which require a valid session."))
      .Method<&M::KeepSessionAlive>(
          "KeepSessionAlive", QzInvokableMethod(false), D("Summary", "Reset the sessiontimer."),
          D("Description",
            "A session will expire automatically after 5 minutes of inactivity.\r\n"
            "To prevent this from happening it's possible to call the KeepSessionAlive within this 5 minutes to "
            "reset the timer.\r\n"
            "Please note that this is NOT necessary when the event mechanism (Advise/GetEvent/Unadvise) is used!\r\n"
            "The call to GetEvent will also reset the session timer."),
          D("Exception:404", "The specified session does not (or no longer) exist(s)!"))
      .Method<&M::NewSession>("NewSession", QzInvokableMethod(false), D("Summary", "Create a new session."))
      .Method<&M::CloseSession>("CloseSession", QzInvokableMethod(false), D("Summary", "Close the active session."))
      .Method<&M::Logoff>("Logoff", QzInvokableMethod(false), D("Summary", "Close all active sessions and logoff."),
                          D("Description",
                            "This method is only needed when using Basic and/or Digest (Transport Level) "
                            "authentication.\r\nThis method will return a 401 to force a browser to clear the cached "
                            "credentials."))
      .Method<&M::SessionExists>(
          "SessionExists", {"userName", "sessionId", "clearEventQueue"}, QzInvokableMethod(invAnonymous, false),
          D("Summary", "Check if the given session is still active."), D("Argument:userName", "A valid username"),
          D("Argument:sessionId", "The sessionId of the session to check"),
          D("Argument:clearEventQueue:False", "Terminate all outstanding calls to GetEvent for the session."),
          D("Result", "True when the session exists for the given user."))
      .Method<&M::Advise>(
          "Advise", {"moduleName", "eventName", "queue", "eventFormat", "eventCallBack"}, QzInvokableMethod(false),
          D("Summary", "Register which events may be queud"), D("Argument:moduleName", "The name of a module"),
          D("Argument:eventName", "The name of the event to listen for"),
          D("Argument:queue",
            "When true all events will be send to the client, when false only the last event will be send (in case "
            "multiple events are fired between 2 calls to GetEvent)"),
          D("Argument:eventFormat", "The format of the result (JSON or XML)"), eventCallBack)
      .Method<&M::Unadvise>("Unadvise", {"moduleName", "eventName"}, QzInvokableMethod(false),
                            D("Summary", "Stop receiving a particular event"),
                            D("Argument:moduleName", "The name of a module"),
                            D("Argument:eventName", "The name of the event to listen for"))
      .Method<&M::GetEvent>("GetEvent", {"timeOut"}, QzInvokableMethod({invJSON, invREST}, false),
                            D("Summary", "Get an event from the eventqueue using Long-Polling"),
                            D("Argument:timeOut", "The timeout in milliseconds"))
      .Method<&M::SetSessionTimeOut>("SetSessionTimeOut", {"timeOut"}, QzInvokableMethod(false),
                                     D("Summary", "Set the SessionTime value"),
                                     D("Argument:timeOut", "A timeout value in seconds."))
      .Method<&M::SetSessionUserName>("SetSessionUserName", {"userName"}, QzInvokableMethod(false),
                                      D("Summary", "Set the username for the session"),
                                      D("Argument:userName", "The username used for the session."))
      .Method<&M::GetCurrentSession>("GetCurrentSession", D("Summary", "Get the current session info"))
      .Method<&M::GetSessions>(
          "GetSessions", D("Summary", "Get the list of sessions"),
          D("Description",
            "Return a list of all active sessions. Note the instead of SessionId, a hashed SessionId is returned (to "
            "prevent an admin from taking over a session)."))
      .Method<&M::DropSession>("DropSession", {"sessionHash"}, D("Summary", "Drop a sesion"));
}

// The link is made first and shared, so that it can outlive the manager: a holder of the link then
// finds a null Manager rather than a dangling pointer.
TQzAppServerSessionManager::TQzAppServerSessionManager(TComponent* owner)
    : TQzAppServerCustomModule(owner), FLink(std::make_shared<TQzSessionManagerLink>()) {
  FLink->Manager = this;
  SetInstance(this);
  SetModuleName("SessionManager");
  IQzLogger* const logger = ServerLogger();
  FLogger = logger->GetLogger("SessionManager");
  FEventLogger = logger->GetLogger("Events");
  FSessionLogger = logger->GetLogger("Session");
}

TQzAppServerSessionManager::~TQzAppServerSessionManager() {
  {
    // Waits for a session that is calling the manager, and keeps the others from starting.
    const std::lock_guard lock(FLink->Lock);
    // Cleared before the sessions are closed below, so that a session reading the link during its
    // Close finds no manager to call back into.
    FLink->Manager = nullptr;
  }
  std::vector<Ref<TQzAppServerSession>> sessions;
  {
    const std::lock_guard lock(FCritSection);
    // Swapping empties the list in one step and moves the references to the local vector. The
    // sessions stay alive for the Close calls, which run with neither lock held.
    sessions.swap(FSessions);
  }
  for (const Ref<TQzAppServerSession>& session : sessions) session->Close();
}

// Waits at most timeOut for the section and throws if it doesn't get it, naming the latest caller
// that succeeded here. Each successful call needs one Unlock on the same thread; the callers below
// leave that to a ScopeExit, so that an exception releases the section too.
void TQzAppServerSessionManager::Lock(std::string_view lockedBy, int timeOut) {
  if (!FCritSection.TryEnter(timeOut)) {
    std::string holder;
    {
      // The name has a mutex of its own because it is read here by a thread that has just failed
      // to enter FCritSection, while another may be writing it.
      const std::lock_guard lock(FLockedByLock);
      holder = FLockedBy;
    }
    throw Exception("Failed to get a SessionManagerLock!\r\n" +
                    Format("The session is already locked by: %s!", holder));
  }
  const std::lock_guard lock(FLockedByLock);
  FLockedBy = std::string(lockedBy) + " (Thread: " + QzGetThreadName() + ")";
}

void TQzAppServerSessionManager::Unlock() { FCritSection.Leave(); }

// Enters the section directly, so unlike SessionCount it records no holder and doesn't raise the
// time-out error of Lock. Both counts include sessions that were closed in place and not yet taken
// out by TakeOutClosed.
int TQzAppServerSessionManager::Count() {
  const std::lock_guard lock(FCritSection);
  return static_cast<int>(FSessions.size());
}

int TQzAppServerSessionManager::SessionCount() {
  Lock("SessionManager.SessionCount");
  const ScopeExit unlock([&] { Unlock(); });
  return static_cast<int>(FSessions.size());
}

// An index holds only as long as the list doesn't change: with three sessions, removing number 0
// turns number 2 into number 1. The returned reference stays valid regardless.
Ref<IQzAppServerSession> TQzAppServerSessionManager::GetSession(int idx) {
  Lock("SessionManager.GetSession");
  const ScopeExit unlock([&] { Unlock(); });
  CheckIndex(idx, FSessions.size());
  return FSessions[idx];
}

Ref<IQzAppServerSession> TQzAppServerSessionManager::GetSesssion(int idx) {
  // A time-out of 0 means no waiting: the call fails at once if another thread holds the section.
  // A caller that walks the list by index holds Lock around the whole walk, so that the positions
  // stay put between calls.
  if (!FCritSection.TryEnter(0)) throw Exception("You must lock the sessionmanager before you can get a session!");
  const ScopeExit unlock([&] { FCritSection.Leave(); });
  CheckIndex(idx, FSessions.size());
  return FSessions[idx];
}

Ref<IQzAppServerSession> TQzAppServerSessionManager::CreateSession(std::string_view logonName,
                                                                   std::string_view roleName, bool tempSession) {
  // Whatever fails in here, including a handler, is logged and then thrown on to the caller.
  try {
    Ref<TQzAppServerSession> session;
    if (OnCreateSession) {
      // The handler may return null to leave the making of the session to the default below.
      const Ref<IQzAppServerSession> given = OnCreateSession(this, std::string(logonName), tempSession);
      if (given) {
        // The list holds TQzAppServerSession references, so another implementation of the
        // interface is refused with an error rather than silently replaced.
        session = dynamic_cast<TQzAppServerSession*>(given.get());
        if (!session) throw EInvalidCast("Invalid class typecast");
      }
    }
    if (!session) session = MakeRef<TQzAppServerSession>(this, logonName, tempSession);
    session->SetRoleName(roleName);
    if (const TQzHTTPServerRequest* request = HTTPRequest()) {
      session->SetHttpAuthSessionId(request->GetUnknownHeaderValue("Session-Id"));
    }
    // Declared before the lock: sessions that are dropped here are destroyed after it is released.
    std::vector<Ref<TQzAppServerSession>> closed;
    // A temporary session never enters the list. The lookups therefore don't find it, and
    // ActiveSession has to treat it separately.
    if (!tempSession) {
      Lock("SessionManager.CreateSession");
      const ScopeExit unlock([&] { Unlock(); });
      // Done before the new session is added, so that the count in the log leaves out closed ones:
      // of three listed sessions with one closed, two remain, and the message says 3.
      TakeOutClosed(closed);
      FSessions.push_back(session);
      FLogger->Info("Session \"%s\" created for %s. There are now %d active sessions", session->GetSessionHash(),
                    logonName, FSessions.size());
    }
    // Comes before the handlers, so that they already run with the new session as the thread's
    // own.
    SetSession(session.get());
    // On a copy, without a lock: a handler may make sessions or register handlers itself.
    for (const TQzOnAppServerSessionCreated& handler : SessionCreatedHandlers()) handler(session);
    return session;
  } catch (const std::exception& error) {
    FLogger->WriteException(error, "SessionManager.CreateSession: " + std::string(error.what()));
    throw;
  }
}

// Shared by the lookups: returns the first active session that matches, or null. Finding a session
// counts as use and restarts its time-out. The reference keeps the object alive after the lock is
// released, but another thread may still close the session by then.
Ref<IQzAppServerSession> TQzAppServerSessionManager::Search(std::string_view label, bool newestFirst,
                                                            const auto& match) {
  Lock(label);
  const ScopeExit unlock([&] { Unlock(); });
  // Generic because forward and reverse iterators are different types; both calls return the same
  // reference type, which the conditional below needs.
  const auto find = [&](auto first, auto last) -> Ref<IQzAppServerSession> {
    const auto found = std::find_if(
        first, last, [&](const Ref<TQzAppServerSession>& session) { return session->GetActive() && match(*session); });
    if (found == last) return nullptr;
    (*found)->ResetSessionTimer();
    return *found;
  };
  return newestFirst ? find(FSessions.rbegin(), FSessions.rend()) : find(FSessions.begin(), FSessions.end());
}

Ref<IQzAppServerSession> TQzAppServerSessionManager::FindSessionById(std::string_view id) {
  // An empty id or one that starts with '!' is answered without taking the lock. FindSession does
  // the same, and SessionExists also refuses the '!'.
  if (id.empty() || id.starts_with('!')) return nullptr;
  return Search("SessionManager.FindSessionById", false,
                [&](TQzAppServerSession& session) { return session.GetSessionId() == id; });
}

// One user can have several sessions. New ones are added at the end, so this returns the oldest
// active one and restarts the timer of that one alone.
Ref<IQzAppServerSession> TQzAppServerSessionManager::FindSessionByLogonName(std::string_view logonName) {
  if (logonName.empty()) return nullptr;
  return Search("SessionManager.FindSessionByLogonName", false,
                [&](TQzAppServerSession& session) { return session.GetLogonName() == logonName; });
}

Ref<IQzAppServerSession> TQzAppServerSessionManager::FindSession(std::string_view logonName,
                                                                 std::string_view sessionId) {
  if (sessionId.empty() || sessionId.starts_with('!')) return nullptr;
  return Search("SessionManager.FindSession", true, [&](TQzAppServerSession& session) {
    // An empty logonName accepts any user: FindSession("", id) goes by the id alone, while
    // FindSession("ann", id) also requires that the session belongs to ann.
    return session.GetSessionId() == sessionId && (logonName.empty() || session.GetLogonName() == logonName);
  });
}

// Returns the thread's session only if it is still listed and active, so null can also mean that
// it was closed meanwhile. A temporary session is returned as it is, without that check and
// without restarting its timer.
Ref<IQzAppServerSession> TQzAppServerSessionManager::ActiveSession() {
  TQzAppServerSession* const current = Session();
  if (!current) return nullptr;
  if (current->GetTempSession()) return current;
  return Search("SessionManager.ActiveSession", false,
                [&](TQzAppServerSession& session) { return &session == current; });
}

void TQzAppServerSessionManager::CloseSessionByName(std::string_view userName, std::string_view sessionId) {
  const TQzLogSection section(FLogger, "CloseSessionByName");
  FLogger->Debug("Username: %s", userName);
  // The log gets the hash, since the id itself would let a reader of the log use the session.
  FLogger->Debug("SessionId: %s", QzSessionHash(sessionId));
  std::vector<Ref<TQzAppServerSession>> moved;
  std::vector<Ref<TQzAppServerSession>> closed;
  {
    Lock("SessionManager.CloseSessionByName");
    const ScopeExit unlock([&] { Unlock(); });
    // Both arguments have to be QzAllSessions to close everything; with just one of them it is
    // compared like an ordinary name or id.
    if (userName == QzAllSessions && sessionId == QzAllSessions) {
      // Collected from the newest to the oldest and closed from the back below, so the oldest goes
      // first: a list of A, B, C gives C, B, A here and is closed as A, B, C.
      for (auto session = FSessions.rbegin(); session != FSessions.rend(); ++session) {
        if ((*session)->GetActive()) moved.push_back(*session);
      }
    } else {
      const auto found = std::ranges::find_if(FSessions, [&](const Ref<TQzAppServerSession>& session) {
        return session->GetActive() && session->GetSessionId() == sessionId && session->GetLogonName() == userName;
      });
      if (found != FSessions.end()) moved.push_back(*found);
    }
    // The references in moved keep these sessions alive, so erasing them here destroys nothing
    // under the lock.
    std::erase_if(FSessions, [&](const Ref<TQzAppServerSession>& session) {
      return std::ranges::find(moved, session) != moved.end();
    });
    TakeOutClosed(closed);
    FLogger->Debug("New SessionCount: %d", FSessions.size());
  }
  while (!moved.empty()) {
    // A reference rather than a pointer: the session being closed may be the thread's own, and has
    // to exist until restore has put it back. It is declared before restore and so released after
    // it.
    const Ref<TQzAppServerSession> previous = Session();
    // Close runs with the session it closes as the thread's session, so code called from it that
    // asks for Session() gets the right one.
    SetThreadSessionOnly(moved.back().get());
    const ScopeExit restore([&] { SetThreadSessionOnly(previous.get()); });
    moved.back()->Close();
    moved.pop_back();
  }
}

bool TQzAppServerSessionManager::Lists(const TQzAppServerSession* session) {
  Lock("SessionManager.Lists");
  const ScopeExit unlock([&] { Unlock(); });
  // Only the address is compared and the argument is never dereferenced. A listed session that is
  // no longer active also counts.
  return std::ranges::any_of(FSessions,
                             [&](const Ref<TQzAppServerSession>& listed) { return listed.get() == session; });
}

// The caller holds the lock and declares closed before taking it, so that the vector is destroyed
// after the release.
void TQzAppServerSessionManager::TakeOutClosed(std::vector<Ref<TQzAppServerSession>>& closed) {
  // Sessions that were closed in place go too: nothing finds them any more. Their destruction, which may wait for
  // their time-out task or run the destructors of their values, must not happen under the lock.
  for (Ref<TQzAppServerSession>& session : FSessions) {
    if (!session->GetActive()) closed.push_back(std::move(session));
  }
  // A moved-from reference is null, which marks the places to remove. With B closed, A, B, C
  // becomes A, null, C and then A, C; the order by age, on which the lookups depend, is kept.
  std::erase_if(FSessions, [](const Ref<TQzAppServerSession>& session) { return !session; });
}

bool TQzAppServerSessionManager::IsListeningFor(std::string_view moduleName, std::string_view eventName) {
  return CurrentSessionOrFail()->IsListeningFor(moduleName, eventName);
}

// Turns a missing thread session into a 404 for the operations that can't do without one.
// CloseSession and Logoff don't use it, as they have nothing to do in that case and simply return.
TQzAppServerSession* TQzAppServerSessionManager::CurrentSessionOrFail() {
  TQzAppServerSession* const session = Session();
  if (!session) throw EQzHTTPNotFound(std::string(NoSession), 404);
  return session;
}

// Web operations.

std::string TQzAppServerSessionManager::Authenticate(const std::string& userName, const std::string& passWord) {
  const TQzLogSection section(FLogger, "Authenticate(%s)", userName);
  TQzHTTPServerRequest* const request = HTTPRequest();
  TQzCustomAppServer* const server = AppServer();
  std::string roleName;
  bool accepted = false;
  // If the request's own Basic or Digest logon has the name asked for, its role is taken over and
  // passWord isn't looked at. A request logged on as ann that asks for bob goes to the server
  // below.
  if (HasTransportAuthentication(request) && request->LogonName == userName) {
    accepted = true;
    roleName = request->RoleName;
  } else if (server) {
    // Only the server decides: a session, or other credentials, that the caller brings count for nothing here.
    const bool transport = HasTransportAuthentication(request);
    // Fills roleName along with the answer. Without a server accepted stays false, and the logon
    // is refused.
    accepted = server->Authenticate(userName, passWord, roleName);
    // Reached with transport true when the request was logged on under another name.
    // WWW-Authenticate is the header that makes a browser ask for credentials, and this logon has
    // just succeeded without that.
    if (accepted && transport) {
      if (TQzHTTPServerResponse* response = HTTPResponse()) response->SetWwwAuthenticate("");
    }
  }
  // The same text and status serve for an unknown name and a wrong password, so the answer doesn't
  // tell which of them was wrong.
  if (!accepted) {
    FLogger->Error(InvalidLogon);
    throw EQzHTTPForbidden(std::string(InvalidLogon), 404);
  }
  const Ref<IQzAppServerSession> session = CreateSession(userName, roleName, false);
  const std::string id = session->GetSessionId();
  if (server && server->GetUseSessionCookies()) {
    if (TQzHTTPServerResponse* response = HTTPResponse()) {
      // A browser sends a cookie marked Secure over HTTPS only. The mark is set if the server uses
      // SSL by default or this request came in that way; the request may be null here.
      const bool secure = server->GetSSLModes().Contains(ssmDefaultSSL) || (request && request->Secure);
      response->AddCookie("X-Session-Id", id + (secure ? "; Secure; Path=/" : "; Path=/"));
    }
  }
  FLogger->Info("Authenticated; SessionId=" + QzSessionHash(id));
  return id;
}

void TQzAppServerSessionManager::KeepSessionAlive() { CurrentSessionOrFail()->ResetSessionTimer(); }

std::string TQzAppServerSessionManager::NewSession() {
  const TQzLogSection section(FLogger, "NewSession");
  const TQzHTTPServerRequest* request = HTTPRequest();
  if (!request || request->LogonName.empty()) throw EQzHTTPNotFound(std::string(InvalidLogon), 404);
  std::string kept;
  // Read before CreateSession, which replaces the thread's session and with it the source of this
  // id.
  if (TQzAppServerSession* current = Session();
      current && current->GetTempSession() && HasTransportAuthentication(request)) {
    kept = current->GetHttpAuthSessionId();
  }
  const Ref<IQzAppServerSession> session = CreateSession(request->LogonName, request->RoleName, false);
  // Overrides the id that CreateSession took from the Session-Id header. The cast can't fail,
  // because CreateSession returns nothing but TQzAppServerSession objects.
  if (!kept.empty()) dynamic_cast<TQzAppServerSession&>(*session).SetHttpAuthSessionId(kept);
  return session->GetSessionId();
}

// Replaces the cookie of the same name that Authenticate sets, under the same setting of the
// server. Does nothing when there is no response to add it to.
void TQzAppServerSessionManager::ExpireSessionCookie() {
  const TQzCustomAppServer* server = AppServer();
  TQzHTTPServerResponse* const response = HTTPResponse();
  if (server && server->GetUseSessionCookies() && response) response->AddCookie("X-Session-Id", ExpiredCookie);
}

void TQzAppServerSessionManager::CloseSession() {
  const TQzLogSection section(FLogger, "CloseSession");
  TQzAppServerSession* const current = Session();
  if (!current) return;
  FLogger->Info("Closing session %s for user %s", current->GetSessionHash(), current->GetLogonName());
  CloseSessionByName(current->GetLogonName(), current->GetSessionId());
  ExpireSessionCookie();
}

void TQzAppServerSessionManager::Logoff() {
  TQzAppServerSession* const current = Session();
  if (!current) return;
  // A copy, because the loop below may close and release the very session it was read from.
  const std::string logonName = current->GetLogonName();
  const TQzLogSection section(FLogger, "Logoff");
  // Ends all listed sessions under this logon name, those of other clients included. The lock is
  // released for each Close and the list may change meanwhile, so every round searches from the
  // start instead of keeping an iterator.
  while (true) {
    Ref<TQzAppServerSession> found;
    {
      Lock("SessionManager.Logoff");
      const ScopeExit unlock([&] { Unlock(); });
      const auto match = std::ranges::find_if(FSessions, [&](const Ref<TQzAppServerSession>& session) {
        return !session->GetTempSession() && session->GetActive() && session->GetLogonName() == logonName;
      });
      if (match != FSessions.end()) {
        // The reference is taken before the erase; otherwise the list's reference could be the
        // last, and the session would be destroyed under the lock.
        found = *match;
        FSessions.erase(match);
      }
    }
    if (!found) break;
    FLogger->Info("Closing session \"%s\" for user %s", found->GetSessionHash(), logonName);
    found->Close();
  }
  ExpireSessionCookie();
  const TQzHTTPServerRequest* request = HTTPRequest();
  TQzHTTPServerResponse* const response = HTTPResponse();
  if (request && response && !request->AuthTokenId.empty()) response->AddCookie(request->AuthTokenName, ExpiredCookie);
  // Comes last, because the exception ends the method: by now the sessions are closed and the
  // expired cookies added. The 401 makes the browser forget the credentials it would otherwise
  // send again.
  if (HasTransportAuthentication(request)) {
    throw EQzHTTPLogoff(request->AuthenticationType, "401 Unauthorized.", 401);
  }
}

// Unlike the Find methods this doesn't restart the session's timer, so asking doesn't keep a
// session alive. An empty userName isn't a wildcard here either: it has to equal the logon name.
bool TQzAppServerSessionManager::SessionExists(const std::string& userName, const std::string& sessionId,
                                               bool clearEventQueue) {
  const TQzLogSection section(FLogger, "SessionExists(%s, %s)", userName, QzSessionHash(sessionId));
  const std::lock_guard lock(FCritSection);
  if (!sessionId.starts_with('!')) {
    // Newest first. The decrement is part of the test, so three sessions give 2, 1, 0 and an empty
    // list gives no round, without the unsigned index being used after it wraps.
    for (size_t i = FSessions.size(); i-- > 0;) {
      TQzAppServerSession& session = *FSessions[i];
      const std::string logonName = session.GetLogonName();
      if (logonName == userName && session.GetSessionId() == sessionId && session.GetActive()) {
        FLogger->Debug("Match: Session %d; Username: %s; Id: %s", i, logonName, session.GetSessionHash());
        if (clearEventQueue) session.ClearWaitQueue();
        return true;
      }
      FLogger->Debug("No Match: Session %d; Username: %s; Id: %s", i, logonName, session.GetSessionHash());
    }
  }
  FLogger->Debug("The session does NOT (or no longer) exist!");
  return false;
}

void TQzAppServerSessionManager::Advise(const std::string& moduleName, const std::string& eventName, bool queue,
                                        const std::string& eventFormat, const std::string& eventCallBack) {
  CurrentSessionOrFail()->Advise(moduleName, eventName, queue, GetDataSerializationFormat(eventFormat), eventCallBack);
}

void TQzAppServerSessionManager::Unadvise(const std::string& moduleName, const std::string& eventName) {
  CurrentSessionOrFail()->Unadvise(moduleName, eventName);
}

// Exists because the description above needs a method to take the signature from. A direct call
// ends in the exception.
TQzAppServerEventData TQzAppServerSessionManager::GetEvent(int) {
  throw Exception("Please use the JSON GetEvent entry!");
}

void TQzAppServerSessionManager::SetSessionTimeOut(int timeOut) {
  // The lowest value is 1 second: 0 and -5 both become 1.
  CurrentSessionOrFail()->SetSessionTimeOut(std::max(timeOut, 1));
}

void TQzAppServerSessionManager::SetSessionUserName(const std::string& userName) {
  CurrentSessionOrFail()->SetUserAlias(userName);
}

TQzAppServerSessionInfo TQzAppServerSessionManager::GetCurrentSession() {
  TQzAppServerSession* const current = Session();
  if (!current) throw EQzHTTPForbidden("There is no active session!", 403);
  return InfoOf(*current);
}

// Has to come first in an operation meant for administrators. A thread without a session is
// refused like one with another role, and case doesn't matter: "Administrator" passes too.
void TQzAppServerSessionManager::CheckAdministrator() {
  TQzAppServerSession* const current = Session();
  if (!current || !SameText(current->GetRoleName(), "administrator")) throw EQzHTTPForbidden("Forbidden", 403);
}

TQzAppServerSessionInfos TQzAppServerSessionManager::GetSessions() {
  CheckAdministrator();
  TQzAppServerSessionInfos result;
  Lock("SessionManager.GetSessions");
  const ScopeExit unlock([&] { Unlock(); });
  for (const Ref<TQzAppServerSession>& session : FSessions) {
    // Closed sessions can still be in the list, so they are filtered out here. The entries are
    // copies, and the caller can use them after the lock is released.
    if (session->GetActive() && session->GetSessionTimeOut() != HiddenTimeOut) result.push_back(InfoOf(*session));
  }
  return result;
}

void TQzAppServerSessionManager::DropSession(const std::string& sessionHash) {
  CheckAdministrator();
  Ref<TQzAppServerSession> found;
  {
    Lock("SessionManager.DropSession");
    const ScopeExit unlock([&] { Unlock(); });
    // Goes by the hash because that is what GetSessions hands out in place of the id. If no active
    // session has it, for instance because it has just expired, the call ends without an error.
    const auto match = std::ranges::find_if(FSessions, [&](const Ref<TQzAppServerSession>& session) {
      return !session->GetTempSession() && session->GetActive() && session->GetSessionHash() == sessionHash;
    });
    if (match == FSessions.end()) return;
    found = *match;
    FSessions.erase(match);
  }
  found->SetSessionTimeOut(1);
  found->Close();
}

}  // namespace qz
