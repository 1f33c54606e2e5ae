/*
 * Publishes the members of one object, the instance, to network callers by name, and passes that
 * object's events on to local listeners and client sessions. SOAP, JSON and REST calls share one
 * path, Execute, which binds the member, looks up the session, settles the permission and only
 * then invokes. Events go through TriggerEvent, which checks the arguments against the described
 * event type before it calls listeners and then sessions. Both paths fall back on one process-wide
 * server pointer and read the instance through an atomic that turns null when the instance is
 * destroyed.
 */
#include "ipc/server/Module.h"

#include <algorithm>

#include "Platform/rtl/StringList.h"
#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "ipc/describe/Members.h"
#include "ipc/invoke/JSONInvoker.h"
#include "ipc/invoke/RESTInvoker.h"
#include "ipc/invoke/SOAPInvoker.h"
#include "ipc/server/Registry.h"
#include "ipc/server/SessionManager.h"

namespace qz {
namespace {

// Holds no ownership. The release store pairs with the acquire load in AppServer(), so a thread
// that sees the pointer also sees what was written before it was stored.
std::atomic<TQzCustomAppServer*> GAppServer = nullptr;

const TTypeInfo* DescribedType(const TObject& object) { return TQzTypes::GetTypeInfo(object.ClassInfo()); }

/// The described method of the object's class that the code stands for, or null.
const TRttiMethod* FindMethod(const TQzMethod& method) {
  const TTypeInfo* type = DescribedType(*method.Data);
  if (!type) return nullptr;
  // The projection reads Call through each stored pointer, so methods are matched by entry address
  // and not by name.
  const auto found = std::ranges::find(type->Methods, method.Code, &TRttiMethod::Call);
  return found == type->Methods.end() ? nullptr : *found;
}

// Being noreturn, it lets TriggerEvent use a pointer right after the check that guards it. The
// reason is appended outside Format, so a percent sign in it is not taken for a placeholder.
[[noreturn]] void FailEvent(std::string_view eventName, std::string_view reason) {
  throw EQzAppServerException(Format("Failed to execute the event \"%s\"!\r\n", eventName) + std::string(reason));
}

// The check is loose: agreement in main kind, in type kind or in type name is enough. An empty
// value stands for a null reference, so it fits only a class or interface parameter, and it is
// settled before the value's type is read.
bool Fits(const TRttiParameter& parameter, const TValue& value) {
  const TTypeInfo* expected = parameter.Type();
  if (value.IsEmpty()) return expected->Kind == tkClass || expected->Kind == tkInterface;
  const TTypeInfo* given = value.Type();
  return expected->MainTypeKind() == given->MainTypeKind() || expected->TypeKind == given->TypeKind ||
         expected->Name == given->Name;
}

/// Members of the server that clients must neither change nor read: its folders, files, bindings and sessions.
bool IsHiddenServerMember(std::string_view name) {
  // Refuses by prefix alone, so "SetTitle" is hidden although no list names it.
  if (StartsText(name, "Set")) return true;
  // Lets one entry cover the property and its getter: "GetBindings" is cut to "Bindings" and then
  // matches. The view is a by-value parameter, so the caller's name stays whole.
  if (StartsText(name, "Get")) name.remove_prefix(3);
  static constexpr std::string_view hidden[] = {"WebServerRootDir", "ResourceDir",        "AppRootDir",
                                                "Bindings",         "SessionManager",     "CertificateFile",
                                                "PrivateKeyFile",   "OnGetStoredPassword"};
  return std::ranges::any_of(hidden, [&](std::string_view member) { return SameText(member, name); });
}

}  // namespace

TQzCustomAppServer* AppServer() { return GAppServer.load(std::memory_order_acquire); }

TQzCustomAppServer::TQzCustomAppServer(TComponent* owner) : TQzCustomHTTPServer(owner) {
  GAppServer.store(this, std::memory_order_release);
}

TQzCustomAppServer::~TQzCustomAppServer() {
  TQzCustomAppServer* self = this;
  // Clears the pointer only while it still names this server. If A is made and then B, destroying
  // A leaves B published. The exchange needs a local variable because on failure it writes the
  // current pointer into it.
  GAppServer.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

std::vector<std::string> TQzCustomAppServer::GetEventCallbackHosts() const {
  const std::lock_guard lock(FEventCallbackHostsLock);
  // The copy is made while the lock is held, so a caller can walk the list while another thread
  // replaces it.
  return FEventCallbackHosts;
}

void TQzCustomAppServer::SetEventCallbackHosts(std::vector<std::string> hosts) {
  const std::lock_guard lock(FEventCallbackHostsLock);
  FEventCallbackHosts = std::move(hosts);
}

QZ_DESCRIBE_CLASS(TQzCustomAppServer) { t.Name("uQzAppServer.TQzCustomAppServer"); }

// The module.

TQzAppServerCustomModule::TQzAppServerCustomModule(TComponent* owner) : TComponent(owner), FModule(owner) {
  // Has to come before the owner's name is read below.
  QZ_ASSERT(owner, "A module needs an owner!");
  FModuleName = owner->GetName();
  // A bad name raises here, before the module is listed anywhere.
  describe::CheckModuleName(FModuleName);
  // The address of a function in this code tells which loaded binary contains it.
  FModuleHandle = FindModuleInstance(reinterpret_cast<const void*>(&qz::AppServer));
  // A logger from the start, so that a module that is never named can still log.
  FLogger = Logger().GetLogger(FModuleName);
  FInvokerLogger = FLogger->GetLogger("Invoker");
  if (!GetComponentState().Contains(csDesigning)) {
    // Comes last because the registry makes the module visible to others, and by now its name,
    // handle and loggers are set. The flag is set only after AddModule has returned, so a failure
    // there leaves nothing to undo.
    RegisteredModules().AddModule(this);
    FRegistered = true;
  }
}

TQzAppServerCustomModule::~TQzAppServerCustomModule() {
  // Leaves the registry first, so the module is no longer listed while its listeners are taken
  // apart.
  Unregister();
  {
    const std::lock_guard lock(FEventsLock);
    for (const TQzModuleEvent& listener : FEvents.Items) {
      // Objects that announce their end through IQzObjectEx hold a pointer to this module and
      // would otherwise call OnObjectDestroyed on it after it is gone.
      if (auto* notifier = dynamic_cast<IQzObjectEx*>(listener.Event.Data)) notifier->RemoveFreeNotification(this);
    }
    FEvents.Items.clear();
  }
  FInvokerLogger->Info("Module: " + FModuleName + " destroyed");
}

void TQzAppServerCustomModule::Unregister() {
  // The exchange makes a second call harmless: when the instance dies first, Notification
  // unregisters the module and the destructor later finds the flag already false.
  if (std::exchange(FRegistered, false)) RegisteredModules().RemoveModule(this);
}

QZ_DESCRIBE_CLASS(TQzAppServerCustomModule) {
  t.Name("uQzAppServer.TQzAppServerCustomModule")
      .Property<&TQzAppServerCustomModule::GetModuleName, &TQzAppServerCustomModule::SetModuleName>("ModuleName",
                                                                                                    mvPublic);
}

void TQzAppServerCustomModule::SetModuleName(std::string_view value) {
  // Checked before anything changes, so a refused name leaves the old name and both loggers in
  // place.
  describe::CheckModuleName(value);
  FModuleName = value;
  FLogger = Logger().GetLogger(FModuleName);
  FInvokerLogger = FLogger->GetLogger("Invoker");
  FInvokerLogger->Info("Module: " + FModuleName + " created");
}

bool TQzAppServerCustomModule::IsModule(std::string_view moduleName) const { return SameText(moduleName, FModuleName); }

// Moves the free notification from the old instance to the new one. The owner is left out on both
// sides, so only a foreign instance is subscribed to here. A null instance is accepted and simply
// ends the watch on the old one.
void TQzAppServerCustomModule::SetInstance(TComponent* instance) {
  if (TComponent* before = GetInstance(); before && before != GetOwner()) RemoveFreeNotification(before);
  FModule.store(instance, std::memory_order_release);
  if (instance && instance != GetOwner()) FreeNotification(instance);
}

void TQzAppServerCustomModule::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // Runs for each removed component, not just the instance, because a component may be a listener,
  // the instance or both.
  RemoveEvents(component);
  if (component == GetInstance()) {
    // Nothing may call a destroyed instance: the module leaves the registry with it.
    FModule.store(nullptr, std::memory_order_release);
    Unregister();
  }
}

// The counterpart of Notification for listeners that are not components but implement IQzObjectEx.
void TQzAppServerCustomModule::OnObjectDestroyed(TObject* object) { RemoveEvents(object); }

// Local listeners.

int TQzAppServerCustomModule::AddEvent(std::string_view eventName, TQzMethod callBackMethod) {
  // Both halves are needed below: FindMethod dereferences Data and searches for Code.
  QZ_ASSERT(callBackMethod.Code && callBackMethod.Data, "You must use the RemoveEvent method to remove events!");
  TObject* const object = callBackMethod.Data;
  // Refusing an undescribed method here is what lets TriggerEvent use the listener's type
  // information without a null check.
  if (!FindMethod(callBackMethod)) {
    throw EQzAppServerException(
        Format("The specified event (%s.%s) cannot be accessed using RTTI!", object->ClassName(), eventName) +
        "\r\nMake the method public or published, and list it in the description of its class.");
  }
  auto* const component = dynamic_cast<TComponent*>(object);
  auto* const notifier = dynamic_cast<IQzObjectEx*>(object);
  if (!component && !notifier) {
    throw EQzAppServerException(
        "The Event implementer must either be a component or implement the IQzObjectEx interface!");
  }
  const std::lock_guard lock(FEventsLock);
  const bool known = std::ranges::any_of(FEvents.Items, [&](auto& item) { return item.Event.Data == object; });
  // Ids are not reused, since RemoveEvent does not lower the counter: after ids 1, 2 and 3,
  // removing 3 still makes the next listener 4.
  const int id = ++FEvents.LasteventId;
  FEvents.Items.push_back({id, std::string(eventName), callBackMethod});
  // An object that is both a component and a notifier is watched as a component. A plain notifier
  // is subscribed only when no listener of the same object is in the list yet, so two methods of
  // one object share one subscription.
  if (component) {
    FreeNotification(component);
  } else if (!known) {
    notifier->AddFreeNotification(this);
  }
  return id;
}

void TQzAppServerCustomModule::RemoveEvent(int eventId) {
  const std::lock_guard lock(FEventsLock);
  auto& items = FEvents.Items;
  const auto found = std::ranges::find(items.rbegin(), items.rend(), eventId, &TQzModuleEvent::eventId);
  // A reverse iterator's base() is one past its element, hence the step before converting. With
  // ids 1, 2, 3 and eventId 2, found.base() points at 3, while std::next(found).base() points at
  // 2, the one to erase.
  if (found != items.rend()) items.erase(std::next(found).base());
}

void TQzAppServerCustomModule::RemoveEvents(TObject* object) {
  const std::lock_guard lock(FEventsLock);
  // Compares addresses only and never dereferences the object, which may already be in its
  // destructor.
  std::erase_if(FEvents.Items, [&](const TQzModuleEvent& item) { return item.Event.Data == object; });
}

void TQzAppServerCustomModule::TriggerEvent(std::string_view eventName, std::span<const TValue> args,
                                            std::string_view sessionIds) {
  // Read once, so the lookup works on one instance even if SetInstance runs meanwhile.
  TComponent* const instance = GetInstance();
  const TTypeInfo* type = instance ? DescribedType(*instance) : nullptr;
  const TRttiProperty* property = type ? type->GetProperty(eventName) : nullptr;
  // A missing instance, a class without a description and an unknown property all end here with
  // the same message.
  if (!property) FailEvent(eventName, "The module does not contain a property with this name.");
  const TTypeInfo* eventType = property->Type();
  if (!property->EventType || eventType->Kind != tkMethod) {
    FailEvent(eventName, "The specified property is not an event (method).");
  }
  // The counts must agree before the loop below indexes the parameters by argument position.
  if (eventType->Parameters.size() != args.size()) FailEvent(eventName, "The parameter lists don't match.");
  for (size_t i = 0; i < args.size(); ++i) {
    if (!Fits(eventType->Parameters[i], args[i])) {
      FailEvent(eventName, Format("The type of parameter %s does not match the specified value for that parameter.",
                                  eventType->Parameters[i].Name));
    }
  }
  TQzAppServerSession* const current = Session();
  // "*" is resolved through the caller's domain, so it needs a session. Testing it here refuses
  // the event before any local listener has run.
  if (sessionIds == "*" && !current) {
    FailEvent(eventName, "The current thread does not have a session assigned to it!");
  }

  // A listener may add or remove listeners, so the walk is over a copy.
  std::vector<TQzMethod> listeners;
  {
    const std::lock_guard lock(FEventsLock);
    // Walks backwards to call the newest listener first. The name is compared exactly, so letter
    // case matters.
    for (auto item = FEvents.Items.rbegin(); item != FEvents.Items.rend(); ++item) {
      if (item->EventName == eventName) listeners.push_back(item->Event);
    }
  }
  // Runs without FEventsLock, so a listener can call AddEvent or RemoveEvent without deadlock. If
  // one throws, the remaining listeners and all sessions miss the event.
  for (const TQzMethod& listener : listeners) {
    const TTypeInfo* listenerType = DescribedType(*listener.Data);
    for (const TRttiMethod* method : listenerType->Methods) {
      if (method->Call != listener.Code) continue;
      // Each invocation gets its own vector, so a value replaced in it does not reach the next
      // listener or the sessions.
      std::vector<TValue> arguments(args.begin(), args.end());
      method->Invoke(listener.Data, arguments);
    }
  }

  TQzCustomAppServer* const server = AppServer();
  TQzAppServerSessionManager* const manager = server ? server->GetSessionManager() : nullptr;
  // Without a session manager, or with an empty id list, the event stays local and this is a
  // normal end.
  if (!manager || sessionIds.empty()) return;
  std::vector<Ref<TQzAppServerSession>> sessions;
  manager->Lock(FModuleName + ".TriggerEvent(\"" + std::string(eventName) + "\")", 5000);
  {
    // Gives the lock back even if collecting the sessions throws. Delivery waits until the lock is
    // released, and the references collected here keep the sessions alive until then.
    const ScopeExit unlock([&] { manager->Unlock(); });
    for (auto session = manager->FSessions.rbegin(); session != manager->FSessions.rend(); ++session) {
      // Inactive and temporary sessions are passed over even for "**" or when their id is listed.
      if ((*session)->GetActive() && !(*session)->GetTempSession()) sessions.push_back(*session);
    }
  }
  TStringList ids;
  ids.SetCommaText(sessionIds);
  // Empty without a current session, which does no harm: the domain matters only for "*", and that
  // case was refused above.
  const std::string domain = current ? current->GetDomainName() : std::string();
  for (const Ref<TQzAppServerSession>& session : sessions) {
    // For "A1,B2" a session is chosen when its id matches either entry. An id that matches no
    // collected session is ignored without an error.
    const bool chosen =
        sessionIds == "**" || (sessionIds == "*" && session->GetDomainName() == domain) ||
        std::ranges::any_of(ids, [&](const std::string& id) { return SameText(id, session->GetSessionId()); });
    if (chosen) session->TriggerEvent(this, eventName, eventType, args);
  }
}

// Calls.

void TQzAppServerCustomModule::OnInvokerInitialized(TQzCustomAppServer* sender, TQzInvoker& invoker,
                                                    const std::string& methodName) {
  Ref<IQzAppServerSession> found;
  // A method without a session header gives null here, and the thread's session is then left
  // alone.
  if (auto* header = dynamic_cast<TQzSessionHeader*>(invoker.GetMethodHeader())) {
    // One filled field is enough to start the search. With both empty nothing is looked up and
    // nothing is refused here; Execute still judges the call afterwards.
    if (!header->SessionId.empty() || !header->UserName.empty()) {
      TQzCustomAppServer* const server = sender ? sender : AppServer();
      TQzAppServerSessionManager* const manager = server ? server->GetSessionManager() : nullptr;
      if (manager) found = manager->FindSession(header->UserName, header->SessionId);
      // A session that cannot be found is fatal only for a method that demands authentication;
      // other methods go on without one.
      if (!found && invoker.GetAccess() == invAuthenticated) {
        throw EQzHTTPForbidden(
            Format("You are not allowed to access the requested resource (%s) with the provided session information.!!",
                   methodName),
            403);
      }
    }
    if (auto* appServerHeader = dynamic_cast<TQzAppServerSessionHeader*>(header)) appServerHeader->Session = found;
  }
  // Sets the thread's session only when one was found. Execute reads it through Session() right
  // after, so this must run before the permission is worked out.
  if (found) SetSession(dynamic_cast<TQzAppServerSession*>(found.get()));
}

bool TQzAppServerCustomModule::HasPermission(std::string_view methodName, TQzAppServerPermission& permission) {
  // The handler's change comes back through the reference. The number is drawn from the counter
  // that calls use, so it does not repeat that of a running call.
  OnGetPermission(this, NextCallNumber(), std::string(methodName), permission);
  return false;
}

// Both conditions must hold: "SetTitle" on an ordinary data module passes, while on an instance
// that is an HTTP server it is refused.
void TQzAppServerCustomModule::CheckExposed(const std::string& name) const {
  // The name first: it is cheaper than the cast, which fails for every module but the server's own.
  if (IsHiddenServerMember(name) && dynamic_cast<TQzCustomHTTPServer*>(GetInstance())) {
    throw Exception(Format("The method with the name \"%s\" of module \"%s\" cannot be invoked!", name, FModuleName));
  }
}

/// The steps that the three protocols share. `init` binds the member and reads the arguments; `invoke` calls it.
template <class Invoker>
std::unique_ptr<TStream> TQzAppServerCustomModule::Execute(TQzCustomAppServer* sender,
                                                           TQzHTTPServerRequest* serverRequest,
                                                           const std::string& methodName,
                                                           TQzAppServerRequestEntry entry, const auto& init,
                                                           const auto& invoke) {
  // Taken before anything can fail, so the permission, before, after and error events of one call
  // all carry the same number.
  const int64_t id = NextCallNumber();
  const TQzLogSection section(FInvokerLogger, "%s.%s", FModuleName, methodName);
  try {
    Invoker invoker(sender, GetInstance(), FModuleName);
    // Must precede init, so a hidden member is refused before it is bound or any argument is read.
    CheckExposed(methodName);
    init(invoker);
    OnInvokerInitialized(sender, invoker, methodName);
    // The request may be null, and then only a session can prove who is calling.
    const bool authenticated = serverRequest && serverRequest->AuthenticationType != authNone;
    TQzAppServerPermission permission = permOK;
    // A request that is logged on satisfies invAuthenticated without a session. It does not
    // satisfy a method that requires a session: that one stays unauthorized until Session() is
    // set.
    if ((invoker.GetAccess() == invAuthenticated && !Session() && !authenticated) ||
        (invoker.GetSessionRequired() && !Session())) {
      permission = permUnauthorized;
    }
    // The handler may tighten or relax the verdict, so it has to run before the verdict is
    // enforced below.
    OnGetPermission(this, id, methodName, permission);
    if (TQzCustomAppServer* server = sender ? sender : AppServer()) {
      // The server refuses by raising, so reaching the next step means access was granted. The
      // branches below stand in when there is no server and give the same statuses.
      server->DoCheckPermission(entry, permission, serverRequest, nullptr);
    } else if (permission == permUnauthorized) {
      throw EQzHTTPAuthenticationFailure(authNone, "Unauthorized", 401);
    } else if (permission == permForbidden) {
      throw EQzHTTPForbidden("Forbidden", 403);
    } else if (permission == permUnlicensed) {
      throw EQzHTTPException("Payment Required", 402);
    }
    BeforeExecute(this, id, methodName);
    // Held in a local so that AfterExecute runs before the caller gets the stream. If that handler
    // throws, the stream is released and the call counts as failed.
    std::unique_ptr<TStream> result = invoke(invoker);
    AfterExecute(this, id, methodName);
    return result;
  } catch (const std::exception& error) {
    FInvokerLogger->WriteException(error);
    // An exception thrown by this handler replaces the original one.
    OnError(this, id, methodName, error);
    // Rethrows the same object, so the caller still sees its real type, such as an HTTP exception
    // with its status.
    throw;
  }
}

void TQzAppServerCustomModule::ExecuteSOAPMethod(TQzCustomAppServer* sender, TQzHTTPServerRequest* serverRequest,
                                                 const std::string& methodName, TStream& request,
                                                 TQzDOMElement& responseElm) {
  // The returned stream is dropped, because the SOAP answer is written into responseElm.
  Execute<TQzSOAPInvoker>(
      sender, serverRequest, methodName, reqSOAP,
      [&](TQzSOAPInvoker& invoker) { invoker.Initialize(methodName, request, responseElm); },
      [&](TQzSOAPInvoker& invoker) {
        invoker.Invoke();
        return std::unique_ptr<TStream>();
      });
}

std::unique_ptr<TStream> TQzAppServerCustomModule::ExecuteJSONMethod(
    TQzCustomAppServer* sender, TQzHTTPServerRequest* serverRequest, const std::string& methodName,
    TQzAppServerQueryParams& queryParams, TQzStringStream* pathParams, std::string& resultMimeType) {
  // The invoker receives only a raw pointer, so this reference keeps the body alive until Execute
  // has returned.
  const Ref<IQzBodyContent> body = serverRequest ? serverRequest->GetBody() : nullptr;
  return Execute<TQzJSONInvoker>(
      sender, serverRequest, methodName, reqJSON,
      [&](TQzJSONInvoker& invoker) { invoker.Initialize(methodName, &queryParams.GetData(), pathParams, body.get()); },
      [&](TQzJSONInvoker& invoker) { return invoker.Invoke(resultMimeType); });
}

std::unique_ptr<TStream> TQzAppServerCustomModule::ExecuteRESTMethod(
    TQzCustomAppServer* sender, TQzHTTPServerRequest* serverRequest, HTTP_VERB verb, const std::string& methodName,
    TQzAppServerQueryParams& queryParams, TQzStringStream* pathParams, std::string& resultMimeType) {
  const Ref<IQzBodyContent> body = serverRequest ? serverRequest->GetBody() : nullptr;
  return Execute<TQzRESTInvoker>(
      sender, serverRequest, methodName, reqREST,
      [&](TQzRESTInvoker& invoker) {
        TQzRESTInvokeType type = restGet;
        switch (verb) {
          case HttpVerbGET:
          // HEAD is bound like GET, so it reaches the same member.
          case HttpVerbHEAD: type = restGet; break;
          case HttpVerbPUT: type = restCreate; break;
          case HttpVerbPOST: type = restUpdate; break;
          case HttpVerbDELETE: type = restDelete; break;
          case HttpVerbPROPPATCH: type = restPartialUpdate; break;
          // Raised inside init, so the member is never bound and no permission is asked for, but
          // the logger and OnError still see the failure.
          default: throw EQzHTTPException("REST calls do not support the specified HTTP VERB!", 405);
        }
        // The invoker may write back the name of the member that serves the verb.
        std::string name = methodName;
        // Works on the copy, so the permission check, the logs and the events keep the name that
        // the client asked for. Execute's first check saw only that name, hence the second check
        // on the bound one.
        invoker.Initialize(type, name, &queryParams.GetData(), pathParams, body.get());
        // "Title" may have become "SetTitle".
        if (name != methodName) CheckExposed(name);
      },
      [&](TQzRESTInvoker& invoker) { return invoker.Invoke(resultMimeType); });
}

// The module component.

QZ_DESCRIBE_CLASS(TQzAppServerModule) {
  const auto eventCallBack = QzDocumentation(
      "Argument:eventCallBack:\"\"", "The address of a TCP based Eventserver or a URL of a HTML based Eventserver");
  // The argument names are given in the order of the C++ parameters, so the two must be changed
  // together.
  t.Name("uQzAppServer.TQzAppServerModule")
      .Property<&TQzAppServerModule::GetModuleName, &TQzAppServerModule::SetModuleName>("ModuleName")
      .Method<&TQzAppServerModule::Advise>(
          "Advise", {"eventName", "queue", "eventFormat", "eventCallBack"},
          QzDocumentation("Summary", "Register which events may be queud"),
          QzDocumentation("Argument:eventName", "The name of the event to listen for"),
          QzDocumentation("Argument:queue",
                          "When true all events will be send to the client, when false only the last event will be "
                          "send (in case multiple events are fired between 2 calls to GetEvent)"),
          QzDocumentation("Argument:eventFormat", "The format of the result (JSON or XML)"), eventCallBack)
      .Method<&TQzAppServerModule::Unadvise>(
          "Unadvise", {"eventName"}, QzDocumentation("Summary", "Stop receiving a particular event"),
          QzDocumentation("Argument:eventName", "The name of the event to listen for"))
      .Method<&TQzAppServerModule::IsListeningFor>("IsListeningFor", {"eventName"},
                                                   QzDocumentation("Summary", "Check if a subscription is active"));
}

namespace {

// A missing server and a missing manager are both reported as a session that does not exist. The
// reference is borrowed from the server and never null.
TQzAppServerSessionManager& ManagerOrFail() {
  TQzCustomAppServer* const server = AppServer();
  TQzAppServerSessionManager* const manager = server ? server->GetSessionManager() : nullptr;
  if (!manager) throw EQzHTTPNotFound("The specified session does not (or no longer) exist(s)!", 404);
  return *manager;
}

}  // namespace

void TQzAppServerModule::Advise(const std::string& eventName, bool queue, const std::string& eventFormat,
                                const std::string& eventCallBack) {
  // The session is not passed along. For a client call, OnInvokerInitialized has already made the
  // session named by the header the thread's own, if it was found.
  ManagerOrFail().Advise(GetModuleName(), eventName, queue, eventFormat, eventCallBack);
}

void TQzAppServerModule::Unadvise(const std::string& eventName) {
  ManagerOrFail().Unadvise(GetModuleName(), eventName);
}

bool TQzAppServerModule::IsListeningFor(const std::string& eventName) {
  // Without a session manager this raises a 404 instead of answering false.
  return ManagerOrFail().IsListeningFor(GetModuleName(), eventName);
}

QZ_DESCRIBE_CLASS(TQzAppServerSessionHeader) {
  // Session has no entry in this description; OnInvokerInitialized fills it with what the manager
  // found, which may be null.
  t.Name("uQzAppServer.TQzAppServerSessionHeader").Attributes(QzInvokableMethodHeader(shdIn));
}

}  // namespace qz
