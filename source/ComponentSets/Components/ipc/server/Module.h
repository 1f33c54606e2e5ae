#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Resources.h"
#include "Platform/rtl/Rtti.h"
#include "common/uQzLogger.h"
#include "common/uQzObject.h"
#include "ipc/invoke/Invoker.h"
#include "ipc/server/Attributes.h"
#include "ipc/server/QueryParams.h"
#include "ipc/server/Session.h"
#include "network/uQzHTTPServer.h"

namespace qz {

class TQzAppServerSessionManager;
class TQzDOMElement;

/// A verdict on a call. The server answers the last three with 401, 403 and 402.
enum class TQzAppServerPermission : uint8_t { permOK, permUnauthorized, permForbidden, permUnlicensed };
using enum TQzAppServerPermission;

/// What a permission is asked for: a static file, a JSON, REST or SOAP call, a document or a WSDL.
enum class TQzAppServerRequestEntry : uint8_t { reqHTML, reqJSON, reqREST, reqDOC, reqSOAP, reqWSDL };
using enum TQzAppServerRequestEntry;

/// A failure of a module event or a session event.
QZ_EXCEPTION(EQzAppServerException, Exception);

/// A failure that reaches the client with its status and an error code of the application's own.
class EQzAppServerHTTPException : public EQzHTTPException {
 public:
  EQzAppServerHTTPException(std::string errorCode, std::string message, int httpErrorCode)
      : EQzHTTPException(std::move(message), httpErrorCode), FErrorCode(std::move(errorCode)) {}
  /// The message is a format, filled with the arguments.
  template <class... Arguments>
  static EQzAppServerHTTPException CreateFmt(std::string errorCode, std::string_view format, int httpErrorCode,
                                             const Arguments&... arguments) {
    return {std::move(errorCode), Format(format, arguments...), httpErrorCode};
  }

  const std::string& GetErrorCode() const { return FErrorCode; }

 private:
  std::string FErrorCode;
};

/// What the modules, the sessions and the session manager need of the application server. `TQzAppServer` is the one
/// implementation; it makes itself the process-wide server, AppServer(), while it lives.
class TQzCustomAppServer : public TQzCustomHTTPServer {
 public:
  QZ_DECLARE_CLASS(TQzCustomAppServer);

  /// Becomes AppServer().
  explicit TQzCustomAppServer(TComponent* owner = nullptr);
  /// Stops being AppServer(), unless a newer server has taken its place.
  ~TQzCustomAppServer() override;

  /// The server's logger, of which those of the session manager are children.
  IQzLogger* GetLogger() const { return FLogger; }

  /// Null when the application attached none: then no request has a session.
  virtual TQzAppServerSessionManager* GetSessionManager() const = 0;
  /// Whether a session's id also goes to the client as the cookie "X-Session-Id".
  virtual bool GetUseSessionCookies() const = 0;
  /// Checks a password against the stored hash. On success the current request is logged on with the role, which is
  /// empty otherwise.
  virtual bool Authenticate(const std::string& userName, const std::string& password, std::string& roleName) = 0;
  /// Returns when access is granted and raises otherwise. Given a response, the verdict comes from its status and
  /// the request; without one it is `permission`. The application's events have the last word.
  virtual void DoCheckPermission(TQzAppServerRequestEntry entry, TQzAppServerPermission permission,
                                 TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) = 0;

  /// The hosts, by name or address, to which a session may send its events besides the address that the request
  /// registering the callback came from. Empty by default, so that no client can make the server connect elsewhere: a
  /// name that matches that address is held to it when the callback is registered, and an http callback follows no
  /// redirect.
  std::vector<std::string> GetEventCallbackHosts() const;
  void SetEventCallbackHosts(std::vector<std::string> hosts);

 private:
  mutable std::mutex FEventCallbackHostsLock;
  std::vector<std::string> FEventCallbackHosts;
};

/// The most recently made application server that still lives, or null.
TQzCustomAppServer* AppServer();

/// The entry of a described method, which stands for it: its TRttiMethod::Call.
using TQzMethodCode = TValue (*)(void* instance, void* const* arguments);

/// A described method and the object to call it on: a listener of a module event.
struct TQzMethod {
  TQzMethodCode Code = nullptr;
  TObject* Data = nullptr;

  bool operator==(const TQzMethod&) const = default;
};

/// The method `Member` of an object: `QzMethodOf<&TListener::OnAdded>(this)`. `T` must be the class whose description
/// lists the method, or the method is not found when it is called.
template <auto Member, class T>
TQzMethod QzMethodOf(T* object) {
  return {&detail::SignatureOf<Member>::template Call<T, Member>, object};
}

struct TQzModuleEvent {
  int eventId = 0;
  std::string EventName;
  TQzMethod Event;
};

/// The local listeners of a module's events, oldest first.
struct TQzEventList {
  std::vector<TQzModuleEvent> Items;
  /// The id that the last listener took; the first takes 1.
  int LasteventId = 0;
};

/// (Sender, call number, method name)
using TQzAppServerModuleEvent = Event<TQzAppServerCustomModule*, int64_t, const std::string&>;
/// (Sender, call number, method name, the failure)
using TQzAppServerModuleErrorEvent =
    Event<TQzAppServerCustomModule*, int64_t, const std::string&, const std::exception&>;
/// (Sender, call number, method name, the verdict to change)
using TQzAppServerModuleCheckPermission =
    Event<TQzAppServerCustomModule*, int64_t, const std::string&, TQzAppServerPermission&>;

/// What clients call by name: the published methods and properties of the module's instance, which at first is the
/// module's owner. The module lists itself in RegisteredModules() when it is made and leaves it when it, or its
/// instance, is destroyed.
///
/// The events are assigned before the server serves; the call road runs on many threads at once.
class TQzAppServerCustomModule : public TComponent, public virtual IQzObjectFreeNotificationEvent {
 public:
  QZ_DECLARE_CLASS(TQzAppServerCustomModule);

  /// The owner is required (EAssertionFailed otherwise); the module is named after it. A module made in a designer is
  /// not listed.
  explicit TQzAppServerCustomModule(TComponent* owner);
  ~TQzAppServerCustomModule() override;

  /// The object whose members are called; null once it has been destroyed.
  TComponent* GetInstance() const { return FModule.load(std::memory_order_acquire); }
  /// The library or executable that holds the module's class, where its resources are looked up.
  TModuleInstance GetModuleHandle() const { return FModuleHandle; }
  const std::string& GetModuleName() const { return FModuleName; }
  /// Also takes the loggers of that name and logs the module's creation. Set it before the server serves. A name that
  /// cannot stand as an XML name and a JavaScript identifier, such as "my-store", raises EComponentError, here and
  /// when the module is made with its owner's name.
  void SetModuleName(std::string_view value);
  /// The child "Invoker" of the logger named after the module.
  IQzLogger* GetInvokerLogger() const { return FInvokerLogger; }
  /// Whether the module answers to that name: by default its own, ignoring case.
  virtual bool IsModule(std::string_view moduleName) const;
  /// The process-wide application server, or null.
  static TQzCustomAppServer* AppServer() { return qz::AppServer(); }

  /// Asked for every call, after the server's first verdict; it may change the verdict.
  TQzAppServerModuleCheckPermission OnGetPermission;
  /// Around each invocation; AfterExecute only when it succeeded.
  TQzAppServerModuleEvent BeforeExecute;
  TQzAppServerModuleEvent AfterExecute;
  /// When a call fails, before the failure goes on to the server.
  TQzAppServerModuleErrorEvent OnError;

  // Local listeners of the events of the instance, which are its described Event members.

  /// Adds a listener and returns its id. The method must be listed by the description of the object's class, and the
  /// object must be a component or implement IQzObjectEx; else EQzAppServerException. A null half raises
  /// EAssertionFailed. When the object is destroyed, all its listeners go.
  int AddEvent(std::string_view eventName, TQzMethod callBackMethod);
  /// `module.AddEvent<&TListener::OnAdded>("OnAdded", listener)`.
  template <auto Member, class T>
  int AddEvent(std::string_view eventName, T* listener) {
    return AddEvent(eventName, QzMethodOf<Member>(listener));
  }
  /// Removes the newest listener with that id; nothing when there is none.
  void RemoveEvent(int eventId);
  /// Removes every listener whose method is called on the object.
  void RemoveEvents(TObject* object);

  /// Raises an event of the instance: calls the local listeners, newest first, and then delivers the event to client
  /// sessions that listen for it. `sessionIds` is a comma list of session ids, "**" for every session, "*" for those of
  /// the calling session's domain, or empty for none. Raises EQzAppServerException when the instance has no such
  /// event, or the arguments do not fit it; a listener's failure goes on to the caller.
  void TriggerEvent(std::string_view eventName, std::span<const TValue> args, std::string_view sessionIds);
  void TriggerEvent(std::string_view eventName, std::initializer_list<TValue> args, std::string_view sessionIds) {
    TriggerEvent(eventName, std::span<const TValue>(args.begin(), args.size()), sessionIds);
  }

  // One call of each protocol. Failures go on to the caller after the invoker logger and OnError have seen them.

  /// The SOAP invoker reads the envelope from `request` and writes the answer into `responseElm`.
  void ExecuteSOAPMethod(TQzCustomAppServer* sender, TQzHTTPServerRequest* serverRequest, const std::string& methodName,
                         TStream& request, TQzDOMElement& responseElm);
  /// A JSON or JSONP call. The result is null or a stream for the caller to send; the invoker may change
  /// `resultMimeType`. `pathParams` is the text of the path after the method, or null.
  std::unique_ptr<TStream> ExecuteJSONMethod(TQzCustomAppServer* sender, TQzHTTPServerRequest* serverRequest,
                                             const std::string& methodName, TQzAppServerQueryParams& queryParams,
                                             TQzStringStream* pathParams, std::string& resultMimeType);
  /// A REST call. PUT creates and POST updates; PROPPATCH is a partial update. A verb other than GET, HEAD, PUT,
  /// POST, DELETE and PROPPATCH raises EQzHTTPException (405), PATCH too, which arrives as HttpVerbUnknown.
  std::unique_ptr<TStream> ExecuteRESTMethod(TQzCustomAppServer* sender, TQzHTTPServerRequest* serverRequest,
                                             HTTP_VERB verb, const std::string& methodName,
                                             TQzAppServerQueryParams& queryParams, TQzStringStream* pathParams,
                                             std::string& resultMimeType);
  /// Finds the session that the call's session header names, and makes it the thread's session. With a header that
  /// names none, a method for authenticated callers raises EQzHTTPForbidden (403).
  void OnInvokerInitialized(TQzCustomAppServer* sender, TQzInvoker& invoker, const std::string& methodName);
  /// Asks OnGetPermission outside a call, with a call number of its own. Always false: the verdict is `permission`.
  bool HasPermission(std::string_view methodName, TQzAppServerPermission& permission);

 protected:
  friend class TQzAppServerModules;

  void Notification(TComponent* component, TOperation operation) override;
  void OnObjectDestroyed(TObject* object) override;
  /// Makes another object the instance, as RegisterAppServerModule does.
  void SetInstance(TComponent* instance);

 private:
  int64_t NextCallNumber() { return FExecCnt.fetch_add(1, std::memory_order_relaxed) + 1; }
  template <class Invoker>
  std::unique_ptr<TStream> Execute(TQzCustomAppServer* sender, TQzHTTPServerRequest* serverRequest,
                                   const std::string& methodName, TQzAppServerRequestEntry entry, const auto& init,
                                   const auto& invoke);
  /// Refuses the members of the server that no client may reach.
  void CheckExposed(const std::string& name) const;
  void Unregister();

  std::atomic<int64_t> FExecCnt = 0;
  std::atomic<TComponent*> FModule;
  TModuleInstance FModuleHandle{};
  std::string FModuleName;
  IQzLogger* FLogger = nullptr;
  IQzLogger* FInvokerLogger = nullptr;
  std::mutex FEventsLock;
  TQzEventList FEvents;
  bool FRegistered = false;
};

/// A module to drop on a data module or form: the owner's published members are its operations. Clients also reach
/// three operations of its own, which register the calling session for the owner's events. Its own events, such as
/// OnGetPermission, are assigned in code and are not in its type information, so no description lists them.
class TQzAppServerModule : public TQzAppServerCustomModule {
 public:
  QZ_DECLARE_CLASS(TQzAppServerModule);

  using TQzAppServerCustomModule::TQzAppServerCustomModule;

  /// Lets the calling session receive an event of this module ("*" for all). With `queue` false, only the latest of
  /// several events waits for the client. `eventFormat` is "JSON" (or empty) or "XML"; `eventCallBack` the address of a
  /// TCP event server ("host:port" or "tcp://host:port") or the URL of an HTTP one, or empty for long polling.
  void Advise(const std::string& eventName, bool queue, const std::string& eventFormat,
              const std::string& eventCallBack);
  void Unadvise(const std::string& eventName);
  bool IsListeningFor(const std::string& eventName);
};

/// The session header of a call, with the session that it names, or null.
class TQzAppServerSessionHeader : public TQzSessionHeader {
 public:
  QZ_DECLARE_CLASS(TQzAppServerSessionHeader);

  Ref<IQzAppServerSession> Session;
};

}  // namespace qz
