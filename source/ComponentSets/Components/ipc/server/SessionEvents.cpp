#include "ipc/server/SessionEvents.h"

#include <poll.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>

#include "Platform/http/Socket.h"
#include "Platform/http/Transport.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"
#include "ipc/server/Module.h"
#include "network/uQzHTTPClient.h"
#include "network/uQzHTTPServer.h"
#include "network/uQzTCPClient.h"
#include "xml/serialization/Routines.h"

namespace qz {
namespace {

using TRegistrations = std::map<std::string, TQzRegistration, std::less<>>;

std::string PairKey(std::string_view moduleName, std::string_view eventName) {
  return std::string(moduleName) + "." + std::string(eventName);
}

/// The map and key of a registration: by module for event "*", by event for module "*", else by both.
std::pair<TRegistrations*, std::string> Slot(TQzAppServerSession::TEvents& events, std::string_view moduleName,
                                             std::string_view eventName) {
  if (moduleName != "*" && eventName == "*") return {&events.Registered2, std::string(moduleName)};
  if (moduleName == "*" && eventName != "*") return {&events.Registered3, std::string(eventName)};
  return {&events.Registered1, PairKey(moduleName, eventName)};
}

void CheckFormat(TQzSerializeFormat format) {
  if (format != sfJSON && format != sfXML) throw Exception("Only XML and JSON are supported event formats!");
}

// Else any client could make the server connect to any host and port it can reach. Application code, which registers
// outside a request, is trusted with any host. Gives the address that a name matched by its lookup is held to, so that
// a later lookup cannot answer with another host; empty where the host is used as it stands.
std::string CheckCallbackHost(const std::string& host) {
  const TQzHTTPServerRequest* request = HTTPRequest();
  if (!request) return {};
  const std::string& clientAddress = request->RemoteIp;
  const std::vector<std::string> listed =
      AppServer() ? AppServer()->GetEventCallbackHosts() : std::vector<std::string>();
  if (std::ranges::any_of(listed, [&](const std::string& allowed) { return SameText(allowed, host); })) return {};
  if (host == clientAddress) return {};
  if (std::ranges::count(HostAddresses(host), clientAddress) > 0) return clientAddress;
  throw EQzHTTPForbidden(Format("Events cannot be sent to \"%s\": only to the client's own address or a host that "
                                "the server allows!",
                                host),
                         403);
}

/// Posts a session's events to its HTTP callback. It follows no redirect: an answer could otherwise send the server's
/// next call to any host.
class TCallbackPoster : public TComponent {
 public:
  TCallbackPoster(const TQzURLData& url, const std::string& pinned, TQzSerializeFormat format)
      : TComponent(nullptr),
        FCall{.Method = "POST",
              .Url = url.URL,
              .Headers = {{"Accept", format == sfJSON ? "application/json" : "text/xml"},
                          {"Content-Type", format == sfJSON ? "application/json" : "text/xml"}},
              .TimeOuts = {.ConnectTimeOut = 1000, .SendTimeOut = 5000, .ReceiveTimeOut = 5000},
              .Direct = !pinned.empty() || url.Hostname == "127.0.0.1" || url.Hostname == "::1" ||
                        SameText(url.Hostname, "localhost"),
              .FollowRedirects = false} {
    if (pinned.empty()) return;
    const std::string address = pinned.find(':') == pinned.npos ? pinned : "[" + pinned + "]";
    FCall.PinnedAddress = Format("%s:%d:%s", url.Hostname, url.Port, address);
  }

  void Post(std::string body) {
    FCall.Body = std::move(body);
    FTransport.Perform(FCall);
  }

 private:
  THttpCall FCall;
  THttpTransport FTransport;
};

/// A client for a callback address, which Advise checks before it registers anything.
std::unique_ptr<TComponent> CreateCallbackClient(std::string_view callback, TQzSerializeFormat format) {
  const size_t scheme = callback.find("://");
  const std::string protocol = scheme == callback.npos ? "tcp" : LowerCase(callback.substr(0, scheme));
  if (protocol == "tcp") {
    CheckFormat(format);
    const std::string_view address = scheme == callback.npos ? callback : callback.substr(scheme + 3);
    const size_t colon = address.find(':');
    const std::string host(address.substr(0, colon));
    const std::string pinned = CheckCallbackHost(host);
    auto client = std::make_unique<TQzTCPClient>();
    client->SetHost(pinned.empty() ? host : pinned);
    client->SetPort(colon == address.npos ? 0 : StrToIntDef(address.substr(colon + 1), 0));
    return client;
  }
  if (protocol == "http" || protocol == "https") {
    CheckFormat(format);
    const std::optional<TQzURLData> url = TQzURLData::Parse(std::string(callback));
    const std::string pinned = CheckCallbackHost(url ? url->Hostname : std::string());
    if (!url || !url->IsHTTP()) throw EQzHTTPInvalidArgument("The URL is not a valid http or https URL!");
    return std::make_unique<TCallbackPoster>(*url, pinned, format);
  }
  throw Exception("Only TCP, HTTP and HTTPS are valid protcols!");
}

/// Waits on the events themselves, for a caller that has no request to wait through.
uint32_t WaitForEventsAlone(int64_t timeOut, std::initializer_list<const TSimpleEvent*> events) {
  std::vector<pollfd> descriptors;
  for (const TSimpleEvent* event : events) descriptors.push_back({event->GetHandle(), POLLIN, 0});
  const int ready = Poll(descriptors.data(), descriptors.size(), timeOut);
  if (ready < 0) return WaitFailed;
  for (size_t i = 0; i < descriptors.size(); ++i) {
    if (descriptors[i].revents != 0) return static_cast<uint32_t>(i);
  }
  return WaitTimedOut;
}

/// The threads that push events, which the unit's shut-down waits for. Never freed: a thread may end after the
/// statics are gone.
struct TPushThreads {
  std::mutex Lock;
  std::condition_variable Ended;
  int Running = 0;
};
TPushThreads& PushThreads() {
  static TPushThreads* const threads = new TPushThreads;
  return *threads;
}

/// A registration's pushes wait here; beyond this many the oldest goes. The session's queue keeps its own bound.
constexpr size_t MaxWaitingPushes = 1000;

TQzRegistration* FindRegistration(TQzAppServerSession::TEvents& events, std::string_view moduleName,
                                  std::string_view eventName) {
  const auto find = [](TRegistrations& registrations, std::string_view key) -> TQzRegistration* {
    const auto found = registrations.find(key);
    return found == registrations.end() ? nullptr : &found->second;
  };
  TQzRegistration* registration = find(events.Registered1, PairKey(moduleName, eventName));
  if (!registration) registration = find(events.Registered2, moduleName);
  if (!registration) registration = find(events.Registered3, eventName);
  if (!registration) registration = find(events.Registered1, "*.*");
  return registration;
}

}  // namespace

/// The pushes to one callback address, made one after another in the order of their events, on a thread of its own
/// while any wait: a callback server that is slow, or never answers, holds up only its own events.
class TQzCallbackChannel : public std::enable_shared_from_this<TQzCallbackChannel> {
 public:
  struct TPush {
    std::string ModuleName;
    std::string EventName;
    TQzSerializedData Data;
    /// Of the registration that chose the event.
    uint64_t Serial = 0;
  };

  TQzCallbackChannel(std::unique_ptr<TComponent> client, IQzLogger* log) : FClient(std::move(client)), FLog(log) {}
  ~TQzCallbackChannel() {
    if (!FWorker.joinable()) return;
    if (FWorker.get_id() == std::this_thread::get_id()) {
      FWorker.detach();
    } else {
      FWorker.join();
    }
  }

  /// Called within the session's queue lock, so that the pushes keep the order of the queue.
  void Push(std::weak_ptr<TQzAppServerSession::TEvents> events, TPush push) {
    const std::lock_guard lock(FLock);
    if (FClosed) return;
    if (FPending.size() >= MaxWaitingPushes) {
      FPending.pop_front();
      if (!std::exchange(FOverflowing, true)) {
        FLog->Error(Format("The callback for event %s.%s falls behind: its oldest waiting events are dropped.",
                           push.ModuleName, push.EventName));
      }
    }
    FPending.push_back(std::move(push));
    if (FRunning) return;
    FRunning = true;
    // A thread that ran before has left its loop already.
    if (FWorker.joinable()) FWorker.join();
    const auto counted = [](int change) {
      TPushThreads& threads = PushThreads();
      const std::lock_guard count(threads.Lock);
      threads.Running += change;
      threads.Ended.notify_all();
    };
    counted(1);
    try {
      FWorker = std::thread([self = shared_from_this(), events = std::move(events), counted]() mutable {
        self->Run(events);
        self.reset();
        counted(-1);
      });
    } catch (const std::system_error& error) {
      // The pushes wait for the next event to try again; the trigger goes on.
      counted(-1);
      FRunning = false;
      FLog->Error(Format("No thread to push the events of %s.%s: %s", FPending.back().ModuleName,
                         FPending.back().EventName, error.what()));
    }
  }

  /// Drops the waiting pushes; one under way ends within its client's time-out.
  void Close() {
    const std::lock_guard lock(FLock);
    FClosed = true;
    FPending.clear();
  }

 private:
  void Run(const std::weak_ptr<TQzAppServerSession::TEvents>& events) {
    for (;;) {
      TPush push;
      {
        const std::lock_guard lock(FLock);
        if (FClosed || FPending.empty()) {
          FRunning = false;
          FOverflowing = false;
          return;
        }
        push = std::move(FPending.front());
        FPending.pop_front();
      }
      try {
        Deliver(push);
      } catch (const std::exception& error) {
        Failed(events, push, error);
      }
    }
  }

  void Deliver(const TPush& push) {
    if (auto* tcp = dynamic_cast<TQzTCPClient*>(FClient.get())) {
      const ScopeExit disconnect([&] {
        try {
          tcp->SetActive(false);
        } catch (...) {
        }
      });
      tcp->SendCmd(push.Data + "\r\n", '\n');
    } else if (auto* poster = dynamic_cast<TCallbackPoster*>(FClient.get())) {
      poster->Post(push.Data);
    }
  }

  // The registration that chose the event ends when it is one of exactly that pair; wildcard registrations stay.
  void Failed(const std::weak_ptr<TQzAppServerSession::TEvents>& events, const TPush& push,
              const std::exception& error) {
    FLog->Error(Format("The callback for event %s.%s raised an exception!\r\n%s", push.ModuleName, push.EventName,
                       error.what()));
    const std::shared_ptr<TQzAppServerSession::TEvents> owner = events.lock();
    if (!owner) return;
    {
      const std::lock_guard lock(owner->QueueLock);
      auto& pairs = owner->Registered1;
      const auto found = pairs.find(PairKey(push.ModuleName, push.EventName));
      if (found == pairs.end() || found->second.Serial != push.Serial) return;
      pairs.erase(found);
    }
    const std::lock_guard lock(FLock);
    std::erase_if(FPending, [&](const TPush& waiting) { return waiting.Serial == push.Serial; });
  }

  const std::unique_ptr<TComponent> FClient;
  IQzLogger* const FLog;
  std::mutex FLock;
  std::deque<TPush> FPending;
  bool FRunning = false;
  bool FClosed = false;
  bool FOverflowing = false;
  std::thread FWorker;
};

void WaitForCallbackPushes(std::chrono::milliseconds timeOut) {
  TPushThreads& threads = PushThreads();
  std::unique_lock lock(threads.Lock);
  threads.Ended.wait_for(lock, timeOut, [&] { return threads.Running == 0; });
}

void TQzAppServerSession::Advise(std::string_view moduleName, std::string_view eventName, bool queue,
                                 TQzSerializeFormat eventFormat, std::string_view eventCallBack) {
  if (!FActive) return;
  if (FTempSession) throw EQzAppServerException("Advise is not supported by temporary sessions!");
  // A registration whose events cannot be written would fail every trigger that reaches it, and with it the
  // delivery to the sessions after this one; a refused callback must not leave one behind that has no client.
  CheckFormat(eventFormat);
  std::shared_ptr<TQzCallbackChannel> channel;
  if (!eventCallBack.empty()) {
    channel = std::make_shared<TQzCallbackChannel>(CreateCallbackClient(eventCallBack, eventFormat), FEventLogger);
  }
  {
    const std::lock_guard lock(FEvents->QueueLock);
    auto [registrations, key] = Slot(*FEvents, moduleName, eventName);
    if (!registrations->contains(key)) {
      TQzRegistration registration;
      static_cast<TQzRegisteredEvent&>(registration) = {std::string(moduleName), std::string(eventName), queue,
                                                        eventFormat, std::string(eventCallBack)};
      registration.Serial = ++FEvents->LastSerial;
      registrations->emplace(key, std::move(registration));
    }
  }
  if (channel) {
    const std::lock_guard lock(FEvents->CallBackLock);
    FEvents->CallBackQueue.try_emplace(std::string(eventCallBack), std::move(channel));
  }
}

void TQzAppServerSession::Unadvise(std::string_view moduleName, std::string_view eventName) {
  if (!FEvents) return;
  const std::lock_guard lock(FEvents->QueueLock);
  auto [registrations, key] = Slot(*FEvents, moduleName, eventName);
  registrations->erase(key);
}

bool TQzAppServerSession::IsListeningFor(std::string_view moduleName, std::string_view eventName) {
  if (!FEvents) return false;
  const std::lock_guard lock(FEvents->QueueLock);
  return FEvents->Registered1.contains(PairKey(moduleName, eventName)) || FEvents->Registered2.contains(moduleName) ||
         FEvents->Registered3.contains(eventName);
}

void TQzAppServerSession::TriggerEvent(TQzAppServerCustomModule* sender, std::string_view eventName,
                                       const TTypeInfo* type, std::span<const TValue> args) {
  if (!FEvents || !FActive) return;
  const std::string moduleName = sender->GetModuleName();
  // Freed after the lock, which every trigger to this session waits for.
  PQzAppServerSessionEvent dropped;
  {
    const std::lock_guard lock(FEvents->QueueLock);
    const TQzRegistration* registration = FindRegistration(*FEvents, moduleName, eventName);
    if (!registration) return;
    auto event = std::make_unique<TQzAppServerSessionEvent>();
    event->ModuleName = moduleName;
    event->EventName = eventName;
    event->EventFormat = registration->EventFormat;
    if (!args.empty()) {
      try {
        TComponent* instance = sender->GetInstance();
        const Ref<TQzSerializer> serializer = QzCreateSerializer(event->EventFormat, TQzBoundValue(instance));
        TQzStringStream stream;
        serializer->Serialize(stream, type, eventName, args);
        event->EventData = stream.StringData();
      } catch (const std::exception& error) {
        // Such as a text that XML cannot hold. Raising would fail the trigger and keep the event from the sessions
        // after this one; this session's earlier event stays.
        FEventLogger->Error(Format("The event %s.%s cannot be written for session %s: %s", moduleName, eventName,
                                   GetSessionHash(), error.what()));
        return;
      }
    }
    auto& queue = FEvents->Queue;
    if (!registration->Queue) {
      std::erase_if(queue, [&](const PQzAppServerSessionEvent& queued) {
        return queued->ModuleName == moduleName && queued->EventName == eventName;
      });
    }
    // A session that never polls would otherwise keep every event for as long as it lives.
    if (std::ssize(queue) >= QzMaxQueuedEvents) {
      dropped = std::move(queue.front());
      queue.pop_front();
      if (!std::exchange(FEvents->Overflowing, true)) {
        FEventLogger->Error(Format("Session %s holds %d events that no poll has taken: its oldest events are dropped.",
                                   GetSessionHash(), QzMaxQueuedEvents));
      }
    }
    if (!registration->Callback.empty()) {
      const std::lock_guard lock(FEvents->CallBackLock);
      if (const auto found = FEvents->CallBackQueue.find(registration->Callback);
          found != FEvents->CallBackQueue.end()) {
        found->second->Push(FEvents, {moduleName, event->EventName, event->EventData, registration->Serial});
      }
    }
    queue.push_back(std::move(event));
  }
  WakeOldestPoll();
}

bool TQzAppServerSession::WakeOldestPoll() {
  const std::lock_guard lock(FEvents->WaitLock);
  for (PQzAppServerWaitEvents waiter : FEvents->WaitQueue) {
    if (waiter->Signalled) continue;
    waiter->Signalled = true;
    waiter->WaitEvent.SetEvent();
    return true;
  }
  return false;
}

PQzAppServerSessionEvent TQzAppServerSession::TakeEvent(std::unique_lock<std::mutex>& queueLock) {
  QZ_ASSERT(queueLock.owns_lock());
  if (!FActive || FEvents->Queue.empty()) return nullptr;
  PQzAppServerSessionEvent event = std::move(FEvents->Queue.front());
  FEvents->Queue.pop_front();
  if (FEvents->Queue.empty()) FEvents->Overflowing = false;
  return event;
}

PQzAppServerSessionEvent TQzAppServerSession::GetQueudEvent() {
  if (!FEvents || !FActive) return nullptr;
  std::unique_lock lock(FEvents->QueueLock, std::try_to_lock);
  return lock ? TakeEvent(lock) : nullptr;
}

TQzSerializedData TQzAppServerSession::WaitForEvent(TQzCustomAppServer*, uint32_t timeOut,
                                                    const TQzAppServerModuleWaitForEvent& waitFor,
                                                    std::string& moduleName, std::string& eventName, bool& timedOut,
                                                    TQzSerializeFormat& eventFormat) {
  moduleName.clear();
  eventName.clear();
  timedOut = false;
  eventFormat = sfXML;
  if (!FActive || !FEvents) return {};
  const int64_t number = ++FEventID;
  IQzLogger* const log = FEventLogger;
  log->Debug("GetEvent received; Event: %d; ThreadId %d; SessionID: %s.", number, QzGetCurrentThreadId(),
             GetSessionHash());
  const auto answer = [&](PQzAppServerSessionEvent event) {
    moduleName = std::move(event->ModuleName);
    eventName = std::move(event->EventName);
    eventFormat = event->EventFormat;
    return std::move(event->EventData);
  };

  TQzAppServerWaitEvents wait;
  {
    // Looking and enlisting under one lock: an event that comes in between would otherwise wake nobody.
    std::unique_lock queueLock(FEvents->QueueLock);
    if (PQzAppServerSessionEvent event = TakeEvent(queueLock)) {
      log->Debug("  Event: %d; EventData found (%s.%s) --> Return immediately.", number, event->ModuleName,
                 event->EventName);
      return answer(std::move(event));
    }
    const std::lock_guard waitLock(FEvents->WaitLock);
    // Each waiting poll holds one of the server's response threads: one client must not take them all.
    if (std::ssize(FEvents->WaitQueue) >= QzMaxWaitingPolls) {
      log->Warn("  Event: %d; Refused: %d polls wait already.", number, QzMaxWaitingPolls);
      throw EQzHTTPException(Format("There are %d event requests of this session waiting already!", QzMaxWaitingPolls),
                             429);
    }
    FEvents->WaitQueue.push_back(&wait);
  }
  log->Debug("  Event: %d; Wait for event to be triggered.", number);
  uint32_t result = waitFor ? waitFor(timeOut, {&wait.WaitEvent, &wait.CancelEvent})
                            : WaitForEventsAlone(timeOut, {&wait.WaitEvent, &wait.CancelEvent});
  log->Debug("  Event: %d; Done Waiting; The result was %d.", number, result);
  bool signalled = false;
  {
    const std::lock_guard waitLock(FEvents->WaitLock);
    FEvents->WaitQueue.remove(&wait);
    signalled = wait.Signalled;
  }
  // A poll that was woken but leaves without the event passes the wake-up on.
  if (signalled && result != 0) WakeOldestPoll();

  if (result != WaitFailed && (result & 0x80) != 0) {
    log->Error("  Event: %d; Abandoned.", number);
    result = WaitDisconnected;
  }
  switch (result) {
    case 0: break;
    case 1:
      log->Debug("  Event: %d; Cancelled.", number);
      timedOut = true;
      return {};
    case WaitTerminated: log->Error("  Event: %d; Terminated.", number); throw EQzHTTPConnection("Terminated", -1);
    case WaitDisconnected:
      log->Error("  Event: %d; Disconnected.", number);
      timedOut = true;
      return {};
    case WaitTimedOut:
      log->Debug("  Event: %d; TimeOut.", number);
      timedOut = true;
      return {};
    case WaitFailed: log->Error("  Event: %d; Wait Failed.", number); throw EQzHTTPConnection("Wait Failed", -1);
    default:
      log->Error("  Event: %d; Unknown Result.", number);
      timedOut = true;
      return {};
  }
  PQzAppServerSessionEvent event;
  {
    std::unique_lock queueLock(FEvents->QueueLock);
    event = TakeEvent(queueLock);
  }
  if (!event) {
    log->Debug("  Event: %d; Triggered; No Queued Event --> Return Timeout.", number);
    timedOut = true;
    return {};
  }
  if (log->IsEnabled(llDebug)) {
    log->WriteWithText(llDebug,
                       Format("  Event: %d; Triggered; EventData found (%s.%s) --> Return eventdata.", number,
                              event->ModuleName, event->EventName),
                       event->EventData);
  }
  return answer(std::move(event));
}

void TQzAppServerSession::ClearWaitQueue() {
  if (!FEvents) return;
  const std::lock_guard lock(FEvents->WaitLock);
  for (PQzAppServerWaitEvents waiter : FEvents->WaitQueue) waiter->CancelEvent.SetEvent();
  FEvents->WaitQueue.clear();
}

void TQzAppServerSession::ClearEvents() {
  if (!FEvents) return;
  {
    const std::lock_guard lock(FEvents->QueueLock);
    FEvents->Registered1.clear();
    FEvents->Registered2.clear();
    FEvents->Registered3.clear();
    FEvents->Queue.clear();
    FEvents->Overflowing = false;
  }
  ClearWaitQueue();
}

void TQzAppServerSession::CloseCallbacks() {
  if (!FEvents) return;
  std::map<std::string, std::shared_ptr<TQzCallbackChannel>, std::less<>> channels;
  {
    const std::lock_guard lock(FEvents->CallBackLock);
    channels.swap(FEvents->CallBackQueue);
  }
  for (auto& [callback, channel] : channels) channel->Close();
}

}  // namespace qz
