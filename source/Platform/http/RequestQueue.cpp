#include "Platform/http/RequestQueue.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <cerrno>

namespace qz {
namespace {

constexpr uint32_t ReadOnce = EPOLLIN | EPOLLONESHOT;
constexpr uint32_t WriteOnce = EPOLLOUT | EPOLLONESHOT;

}  // namespace

// Something in the epoll set. It fires once, and has itself watched again when it is done.
class THttpRequestQueue::TSource : public TThreadPool::TJob {
 public:
  explicit TSource(THttpRequestQueue& queue) : FQueue(queue) {}

 protected:
  ~TSource() = default;

  THttpRequestQueue& FQueue;
};

class THttpRequestQueue::TClient final : public TSource {
 public:
  TClient(THttpRequestQueue& queue, TChannel channel, const TSocketAddress& peer)
      : TSource(queue), FConnection(std::move(channel), peer, queue.FLimits) {}

  static void Admit(THttpRequestQueue& queue, TChannel channel, const TSocketAddress& peer) {
    std::unique_lock listLock(queue.FClientsLock);
    TClient& client = queue.FClients.emplace_front(queue, std::move(channel), peer);
    client.FPlace = queue.FClients.begin();
    listLock.unlock();
    client.Continue(EPOLL_CTL_ADD, [] { return TWaitFor::Readable; });
  }

  void Run() override {
    Continue(EPOLL_CTL_MOD, [&] {
      try {
        if (!FExpired) return FConnection.Advance([&](THttpRequest& request) { return FQueue.Answer(request); });
      } catch (...) {
        // Part of an answer may be on its way, so closing is the only report left.
      }
      return TWaitFor::Closed;
    });
  }

  // Only the thread that a socket wakes may free its client, so this just makes the socket fire.
  void ExpireIfLate(int64_t now) {
    const std::unique_lock lock(FLock, std::try_to_lock);
    if (!lock || now < FConnection.GetDeadline()) return;
    FExpired = true;
    shutdown(FConnection.GetSocket(), SHUT_RDWR);
  }

 private:
  // Does the work, then either waits for what it asks or frees this client.
  void Continue(int operation, const auto& work) {
    {
      const std::lock_guard lock(FLock);
      const TWaitFor wait = work();
      const uint32_t events = wait == TWaitFor::Readable ? ReadOnce : WriteOnce;
      if (wait != TWaitFor::Closed && FQueue.Watch(operation, FConnection.GetSocket(), events, this)) return;
    }
    std::list<TClient> closed;  // Destroyed after the lock is released.
    const std::lock_guard lock(FQueue.FClientsLock);
    closed.splice(closed.end(), FQueue.FClients, FPlace);
  }

  std::mutex FLock;
  THttpConnection FConnection;
  std::list<TClient>::iterator FPlace;
  bool FExpired = false;
};

class THttpRequestQueue::TListener final : public TSource {
 public:
  TListener(THttpRequestQueue& queue, THandle socket, std::shared_ptr<const TTlsContext> tls)
      : TSource(queue), FSocket(std::move(socket)), FTls(std::move(tls)) {}

  void Watch(int operation) {
    if (!FQueue.Watch(operation, FSocket.Get(), ReadOnce, this)) FailSystemCall("watch a socket", errno);
  }

  void Run() override {
    // Out of descriptors or memory, the socket would fire again at once. Rest until the next sweep.
    if (!AcceptSome() || !FQueue.Watch(EPOLL_CTL_MOD, FSocket.Get(), ReadOnce, this)) FResting = true;
  }

  void Resume() {
    if (FResting.exchange(false)) Run();
  }

 private:
  bool AcceptSome() try {
    for (int i = 0; i < 64; ++i) {
      TSocketAddress peer;
      THandle socket = Accept(FSocket, peer);
      if (!socket) return errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM;
      TClient::Admit(FQueue, TChannel(std::move(socket), FTls.get()), peer);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }

  const THandle FSocket;
  const std::shared_ptr<const TTlsContext> FTls;
  std::atomic<bool> FResting = false;
};

// Looks for connections that are past their deadline, every second or more often.
class THttpRequestQueue::TSweeper final : public TSource {
 public:
  explicit TSweeper(THttpRequestQueue& queue)
      : TSource(queue), FTimer(THandle::Checked(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC), "create a timer")) {}

  bool Schedule(int operation) {
    const itimerspec next{.it_value = {.tv_nsec = std::clamp(FQueue.FLimits.TimeOut / 4, 10, 999) * 1'000'000}};
    timerfd_settime(FTimer.Get(), 0, &next, nullptr);
    return FQueue.Watch(operation, FTimer.Get(), ReadOnce, this);
  }

  void Run() override {
    {
      const int64_t now = GetTickCount64();
      const std::lock_guard lock(FQueue.FClientsLock);
      for (TClient& client : FQueue.FClients) client.ExpireIfLate(now);
    }
    for (TListener& listener : FQueue.FListeners) listener.Resume();
    Schedule(EPOLL_CTL_MOD);
  }

 private:
  const THandle FTimer;
};

THttpRequestQueue::THttpRequestQueue(const THttpLimits& limits, THttpHandler handler)
    : FLimits(limits),
      FHandler(std::move(handler)),
      FPoller(THandle::Checked(epoll_create1(EPOLL_CLOEXEC), "create the request queue")),
      FSweeper(std::make_unique<TSweeper>(*this)) {}

THttpRequestQueue::~THttpRequestQueue() { FStop.SetEvent(); }

int THttpRequestQueue::AddListener(const std::string& host, int port, std::shared_ptr<const TTlsContext> tls) {
  for (THandle& socket : Listen(host, port)) FListeners.emplace_back(*this, std::move(socket), tls);
  return port;
}

void THttpRequestQueue::Start() {
  // The stop event stays signalled, and its null source ends every thread.
  if (!Watch(EPOLL_CTL_ADD, FStop.GetHandle(), EPOLLIN, nullptr) || !FSweeper->Schedule(EPOLL_CTL_ADD)) {
    FailSystemCall("start the request queue", errno);
  }
  for (TListener& listener : FListeners) listener.Watch(EPOLL_CTL_ADD);
  FThreads.emplace(FLimits.MaxResponseThreads + 1, [this] { return NextReady(); });
}

bool THttpRequestQueue::Watch(int operation, int descriptor, uint32_t events, TSource* source) {
  epoll_event event{.events = events, .data = {.ptr = source}};
  return epoll_ctl(FPoller.Get(), operation, descriptor, &event) == 0;
}

auto THttpRequestQueue::NextReady() -> TSource* {
  epoll_event event;
  while (epoll_wait(FPoller.Get(), &event, 1, -1) != 1) {
    // Interrupted by a signal.
  }
  return static_cast<TSource*>(event.data.ptr);
}

THttpReply THttpRequestQueue::Answer(THttpRequest& request) {
  const ScopeExit leave = [&] { --FAnswering; };
  if (++FAnswering <= FLimits.MaxResponseThreads) {
    request.StopHandle = FStop.GetHandle();
    return FHandler(request);
  }
  THttpReply busy;
  busy.Status = 503;
  return busy;
}

}  // namespace qz
