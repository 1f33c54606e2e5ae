#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ipc/server/Module.h"
#include "ipc/server/Session.h"

namespace qz {

/// Given as both user name and session id to CloseSessionByName, it closes every active session.
inline constexpr std::string_view QzAllSessions = "{C052DB00-60A1-4708-A771-34572CDC0E2B}";

/// A session as administrators see it: by its hash, never its id.
struct TQzAppServerSessionInfo {
  std::string SessionHash;
  std::string Domain;
  /// The logon name.
  std::string UserName;
  TDateTime CreatedOn;
  TDateTime LastCall;
  bool Temporary = false;
};
void Describe(Type<TQzAppServerSessionInfo>& t);
using TQzAppServerSessionInfos = std::vector<TQzAppServerSessionInfo>;

/// The answer of a long poll.
struct TQzAppServerEventData {
  bool Success = false;
  int TimeOut = 0;
  std::string ModuleName;
  std::string EventName;
  TObject* Value = nullptr;
};
void Describe(Type<TQzAppServerEventData>& t);

/// (Manager, logon name, temporary): a session of the application's own class, or null for the usual one.
using TQzAppServerOnCreateSession =
    Event<Ref<IQzAppServerSession>(TQzAppServerSessionManager*, const std::string&, bool)>;

/// Keeps the application server's sessions, and is the one place where they are made, found and closed. It is also
/// the module "SessionManager", through which clients log on and off and register for events.
///
/// Make it after the application server, whose logger's children it takes, and attach it to the server. Every
/// operation that takes its lock waits at most 5000 ms, and then raises Exception naming the last holder.
class TQzAppServerSessionManager : public TQzAppServerCustomModule {
 public:
  QZ_DECLARE_CLASS(TQzAppServerSessionManager);

  explicit TQzAppServerSessionManager(TComponent* owner);
  /// Closes the sessions that are still listed.
  ~TQzAppServerSessionManager() override;

  /// Re-entrant. Raises Exception when the lock is not had within `timeOut` milliseconds. `lockedBy` is shown to
  /// other threads that wait in vain, so it must hold no secret.
  void Lock(std::string_view lockedBy, int timeOut = 5000);
  void Unlock();

  /// The listed sessions, closed ones too. Count waits for the lock without limit.
  int Count();
  int SessionCount();
  /// Raises EListError for an index outside the list.
  Ref<IQzAppServerSession> GetSession(int idx);

  /// Makes a session, of OnCreateSession's class when it gives one, which must be a TQzAppServerSession (EInvalidCast
  /// otherwise), and makes it the thread's session. A non-temporary one is listed.
  Ref<IQzAppServerSession> CreateSession(std::string_view logonName, std::string_view roleName, bool tempSession);
  /// These find an active listed session, and reset its time-out; null when there is none. An id that begins with "!"
  /// finds nothing. FindSession looks from the newest, and an empty logon name matches any.
  Ref<IQzAppServerSession> FindSessionById(std::string_view id);
  Ref<IQzAppServerSession> FindSessionByLogonName(std::string_view logonName);
  Ref<IQzAppServerSession> FindSession(std::string_view logonName, std::string_view sessionId);
  /// The thread's session when it is active and listed, or temporary.
  Ref<IQzAppServerSession> ActiveSession();
  /// Takes the active session of that logon name and id out of the list and closes it; with QzAllSessions as both,
  /// every active one.
  void CloseSessionByName(std::string_view userName, std::string_view sessionId);
  bool IsListeningFor(std::string_view moduleName, std::string_view eventName);

  /// Logs on at the server, unless the request's Basic or Digest credentials are that user's already, makes a session
  /// and returns its id. When the server refuses, whatever session or credentials the caller has, it raises
  /// EQzHTTPForbidden with status 404.
  std::string Authenticate(const std::string& userName, const std::string& passWord);
  /// Raises EQzHTTPNotFound (404) without a current session, as the operations on it below do.
  void KeepSessionAlive();
  /// A session for the request's authenticated user. Raises EQzHTTPNotFound (404) for an anonymous request.
  std::string NewSession();
  void CloseSession();
  /// Closes every session of the current session's user. Under Basic or Digest it raises EQzHTTPLogoff (401), so that
  /// a browser forgets its credentials.
  void Logoff();
  /// Whether the user has that active session; `clearEventQueue` also ends its waiting long polls.
  bool SessionExists(const std::string& userName, const std::string& sessionId, bool clearEventQueue);
  /// Registers the current session for a module's event; `eventFormat` is "JSON" (also when empty) or "XML", else
  /// Exception.
  void Advise(const std::string& moduleName, const std::string& eventName, bool queue, const std::string& eventFormat,
              const std::string& eventCallBack);
  void Unadvise(const std::string& moduleName, const std::string& eventName);
  /// Always raises Exception: the JSON entry "GetEvent" serves long polls.
  TQzAppServerEventData GetEvent(int timeOut);
  /// Seconds; less than 1 is 1.
  void SetSessionTimeOut(int timeOut);
  /// Sets the name that the session shows, its alias; its user name stays.
  void SetSessionUserName(const std::string& userName);
  /// Raises EQzHTTPForbidden (403) without a current session.
  TQzAppServerSessionInfo GetCurrentSession();
  /// For a session whose role is "administrator" only, else EQzHTTPForbidden (403). A time-out of 2147483647 seconds
  /// hides a session from the list.
  TQzAppServerSessionInfos GetSessions();
  /// Closes the session of that hash.
  void DropSession(const std::string& sessionHash);

  TQzAppServerOnCreateSession OnCreateSession;

  IQzLogger* GetSessionLogger() const { return FSessionLogger; }
  IQzLogger* GetEventLogger() const { return FEventLogger; }

 protected:
  /// For a caller that holds the lock already; raises Exception when another thread holds it.
  Ref<IQzAppServerSession> GetSesssion(int idx);

 private:
  friend class TQzAppServerCustomModule;
  friend class TQzAppServerSession;

  TQzAppServerSession* CurrentSessionOrFail();
  /// Whether the list holds the session: one that is being made is not listed yet.
  bool Lists(const TQzAppServerSession* session);
  void ExpireSessionCookie();
  Ref<IQzAppServerSession> Search(std::string_view label, bool newestFirst, const auto& match);
  void CheckAdministrator();
  /// Under the lock: moves the sessions that were closed in place out of the list.
  void TakeOutClosed(std::vector<Ref<TQzAppServerSession>>& closed);

  const std::shared_ptr<TQzSessionManagerLink> FLink;
  TQzCriticalSection FCritSection;
  std::string FLockedBy;
  std::mutex FLockedByLock;
  std::vector<Ref<TQzAppServerSession>> FSessions;
  IQzLogger* FLogger = nullptr;
  IQzLogger* FSessionLogger = nullptr;
  IQzLogger* FEventLogger = nullptr;
};

}  // namespace qz
