#include "Platform/http/RequestQueue.h"

#include <sys/epoll.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace qz {
namespace {

// Edge-triggered, so that a socket is added once and never watched again: the thread that drives a connection reads
// until the socket has no more, and a new byte or free space wakes the loop anew.
constexpr uint32_t EveryEdge = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
constexpr int BatchSize = 64;
/// How many ready connections a loop takes from a stuck one at a time, so that its own do not wait long for it.
constexpr int HelpSize = 8;

// A loop with little to do sleeps and wakes for nearly every request, which costs more processor time and delay than
// the request itself, and every loop's thread crowds the processors that clients and other programs share. So one loop
// for every three processors, and two wherever two are usable; a handler that blocks still gets a thread of its own.
int LoopCount() {
  const int usable = std::max(1, UsableProcessors());
  return std::max(std::min(usable, 2), (usable + 2) / 3);
}

// The time while another loop's thread holds an event of a loop's set. Until it has claimed the connection, the loop
// may not free closed ones, one of which the event may name.
class TVisit {
 public:
  explicit TVisit(std::atomic<int>& visitors) : FVisitors(&visitors) { FVisitors->fetch_add(1); }
  ~TVisit() { Leave(); }
  TVisit(const TVisit&) = delete;
  TVisit& operator=(const TVisit&) = delete;

  void Leave() {
    if (FVisitors) std::exchange(FVisitors, nullptr)->fetch_sub(1);
  }

 private:
  std::atomic<int>* FVisitors;
};

}  // namespace

// Something in an epoll set.
class THttpRequestQueue::TSource {
 public:
  /// `events` are those that epoll reported.
  virtual void Run(uint32_t events) = 0;
  /// The same on another loop's thread, telling whether it was a connection. The level-triggered sources (the
  /// listeners) do nothing there, since their own loop hears of them again.
  virtual bool Help(uint32_t, TVisit&) { return false; }

 protected:
  ~TSource() = default;
};

// One epoll set and the connections in it. Only the thread that runs the loop frees a connection, between batches of
// events, so that no event in hand can name a freed one.
class THttpRequestQueue::TLoop {
 public:
  TLoop(THttpRequestQueue& queue, int index)
      : FQueue(queue), FIndex(index), FPoller(THandle::Checked(epoll_create1(EPOLL_CLOEXEC), "create a loop")) {}

  bool Watch(int operation, int descriptor, uint32_t events, TSource* source) {
    epoll_event event{.events = events, .data = {.ptr = source}};
    return epoll_ctl(FPoller.Get(), operation, descriptor, &event) == 0;
  }

  void Run();
  /// Takes ready connections from the loops whose threads stay in one batch, preempted or held by a slow answer, and
  /// tells whether it found any.
  bool HelpOthers();
  bool IsAwake() const { return !FSleeping.load(std::memory_order_relaxed); }
  /// From any thread: the next event of the batch in hand, if one is left.
  bool TakeFromBatch(epoll_event& event);
  void Admit(TChannel channel, const TSocketAddress& peer);
  /// From any thread, once the connection's last event is handled.
  void Close(TClient& client);

  THttpRequestQueue& FQueue;

 private:
  void FreeClosed();
  void Sweep(int64_t now);

  const int FIndex;
  const THandle FPoller;
  // The batch in hand, which the next owner goes on with when a handler keeps this one, and which a helper takes
  // from when this thread is held outside a handler. The kernel fills it only once it is used up.
  std::mutex FBatchLock;
  epoll_event FEvents[BatchSize];
  int FCount = 0;
  int FNext = 0;
  int64_t FNextSweep = 0;

  /// Seen by the other loops, which help a loop that is awake and has taken no new batch since they last looked.
  std::atomic<bool> FSleeping = false;
  std::atomic<uint32_t> FBatches = 0;
  /// What this loop saw of each loop's batches when it last looked.
  std::vector<uint32_t> FBatchesSeen;
  std::atomic<int> FVisitors = 0;

  std::mutex FLock;
  std::list<TClient> FClients;
  std::list<TClient> FClosed;
};

class THttpRequestQueue::TClient final : public TSource {
 public:
  TClient(TLoop& loop, TChannel channel, const TSocketAddress& peer)
      : FLoop(loop), FConnection(std::move(channel), peer, loop.FQueue.FLimits) {}

  int GetSocket() const { return FConnection.GetSocket(); }

  // Whoever lifts the count from 0 drives the connection, and goes round again for what is counted meanwhile: so
  // events that arrive while a handler runs wait for it, on its thread.
  void Run(uint32_t events) override {
    if (Claim(events)) Drive();
  }
  // A connection that is open and driven here is closed and freed by no one else meanwhile.
  bool Help(uint32_t events, TVisit& visit) override {
    if (Claim(events)) {
      if (!FClosed) visit.Leave();
      Drive();
    }
    return true;
  }

  /// Under the loop's lock: takes an idle connection past its deadline, to Expire it outside the lock.
  bool TakeIfLate(int64_t now) {
    uint32_t idle = 0;
    return now >= FConnection.GetDeadline() && FPending.compare_exchange_strong(idle, 1);
  }
  void Expire() {
    FExpired = true;
    Drive();
  }
  void Shut() { FConnection.Close(); }

  std::list<TClient>::iterator FPlace;

 private:
  // Tells whether the caller is to drive the connection.
  bool Claim(uint32_t events) {
    if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) FPeerEnded.store(true, std::memory_order_relaxed);
    return FPending.fetch_add(1) == 0;
  }

  void Drive() {
    bool closedHere = false;
    uint32_t taken = 0;
    do {
      taken = FPending.load();
      if (!FClosed) FClosed = closedHere = !Step();
    } while (FPending.fetch_sub(taken) != taken);
    if (closedHere) FLoop.Close(*this);
  }

  // Returns whether the connection goes on.
  bool Step() {
    try {
      if (FExpired) return false;
      const TWaitFor wait = FConnection.Advance(FLoop.FQueue.FAnswer, FPeerEnded.load(std::memory_order_relaxed));
      // A busy client's turn is over; watching again makes a ready socket fire once more, behind the others.
      return wait != TWaitFor::Closed &&
             (wait != TWaitFor::Nothing || FLoop.Watch(EPOLL_CTL_MOD, GetSocket(), EveryEdge, this));
    } catch (...) {
      // Part of an answer may be on its way, so closing is the only report left.
      return false;
    }
  }

  TLoop& FLoop;
  THttpConnection FConnection;
  std::atomic<uint32_t> FPending = 0;
  /// The client has stopped writing, so its socket must be read to the end: the end came with the last edge.
  std::atomic<bool> FPeerEnded = false;
  bool FExpired = false;
  bool FClosed = false;
};

// Watched by the first loop alone, which spreads the connections over all of them in turn.
class THttpRequestQueue::TListener final : public TSource {
 public:
  TListener(THttpRequestQueue& queue, THandle socket, std::shared_ptr<const TTlsContext> tls)
      : FQueue(queue), FSocket(std::move(socket)), FTls(std::move(tls)) {}

  void Watch(TLoop& loop) {
    FLoop = &loop;
    if (!FLoop->Watch(EPOLL_CTL_ADD, FSocket.Get(), EPOLLIN, this)) FailSystemCall("watch a socket", errno);
  }

  void Run(uint32_t) override {
    // Out of descriptors or memory, the socket would fire again at once. Rest until the next sweep.
    if (!AcceptSome()) FResting = FLoop->Watch(EPOLL_CTL_MOD, FSocket.Get(), 0, this);
  }

  void Resume() {
    if (std::exchange(FResting, false)) FLoop->Watch(EPOLL_CTL_MOD, FSocket.Get(), EPOLLIN, this);
  }

 private:
  bool AcceptSome() try {
    for (int i = 0; i < BatchSize; ++i) {
      TSocketAddress peer;
      THandle socket = Accept(FSocket, peer);
      if (!socket) return errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM;
      FQueue.Admit(TChannel(std::move(socket), FTls.get()), peer);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }

  THttpRequestQueue& FQueue;
  const THandle FSocket;
  const std::shared_ptr<const TTlsContext> FTls;
  TLoop* FLoop = nullptr;
  bool FResting = false;
};

void THttpRequestQueue::TLoop::Run() {
  FBatchesSeen.resize(FQueue.FLoops.size());
  while (TLoopThreads::OwnsLoop(FIndex)) {
    if (epoll_event event; TakeFromBatch(event)) {
      TSource* const source = static_cast<TSource*>(event.data.ptr);
      // The stop event stays signalled, and its null source ends the loop.
      if (!source) return;
      source->Run(event.events);
      continue;
    }
    FreeClosed();
    const int64_t now = GetTickCount64();
    if (now >= FNextSweep) Sweep(now);
    int timeOut = static_cast<int>(FNextSweep - now);
    if (HelpOthers()) {
      // A helped connection's handler may have kept this thread long enough to lose the loop.
      if (!TLoopThreads::OwnsLoop(FIndex)) return;
      timeOut = 0;
    } else if (std::ranges::any_of(FQueue.FLoops,
                                   [&](const auto& loop) { return loop.get() != this && loop->IsAwake(); })) {
      timeOut = std::min(timeOut, 1);  // Looks again soon, in case that loop's thread does not come back.
    }
    FSleeping.store(timeOut != 0, std::memory_order_relaxed);
    const int count = std::max(0, epoll_wait(FPoller.Get(), FEvents, BatchSize, timeOut));
    FSleeping.store(false, std::memory_order_relaxed);
    const std::lock_guard lock(FBatchLock);
    FNext = 0;
    FCount = count;
    FBatches.fetch_add(1, std::memory_order_relaxed);
  }
}

bool THttpRequestQueue::TLoop::HelpOthers() {
  bool helped = false;
  for (size_t index = 0; index < FQueue.FLoops.size(); ++index) {
    TLoop& other = *FQueue.FLoops[index];
    const uint32_t batches = other.FBatches.load(std::memory_order_relaxed);
    if (&other == this || std::exchange(FBatchesSeen[index], batches) != batches || !other.IsAwake()) continue;
    for (int taken = 0; taken < HelpSize; ++taken) {
      TVisit visit(other.FVisitors);
      // The batch first: its events are older, and no new edge comes for them.
      epoll_event event;
      if (!other.TakeFromBatch(event) && epoll_wait(other.FPoller.Get(), &event, 1, 0) != 1) break;
      // The stop event is the null source, and stays signalled for that loop's own thread, as the listeners do.
      auto* const source = static_cast<TSource*>(event.data.ptr);
      if (!source) break;
      if (!source->Help(event.events, visit)) continue;
      helped = true;
      // The loop, and what it saw, may have passed to another thread while a handler ran here.
      if (!TLoopThreads::OwnsLoop(FIndex)) return true;
    }
  }
  return helped;
}

bool THttpRequestQueue::TLoop::TakeFromBatch(epoll_event& event) {
  const std::lock_guard lock(FBatchLock);
  if (FNext >= FCount) return false;
  event = FEvents[FNext++];
  return true;
}

void THttpRequestQueue::TLoop::Admit(TChannel channel, const TSocketAddress& peer) {
  std::unique_lock lock(FLock);
  TClient& client = FClients.emplace_front(*this, std::move(channel), peer);
  client.FPlace = FClients.begin();
  lock.unlock();
  if (!Watch(EPOLL_CTL_ADD, client.GetSocket(), EveryEdge, &client)) Close(client);
}

void THttpRequestQueue::TLoop::Close(TClient& client) {
  client.Shut();
  const std::lock_guard lock(FLock);
  FClosed.splice(FClosed.end(), FClients, client.FPlace);
}

void THttpRequestQueue::TLoop::FreeClosed() {
  std::list<TClient> closed;  // Destroyed after the lock is released.
  const std::lock_guard lock(FLock);
  closed.swap(FClosed);
  // A visitor took its event before these were closed, and so may hold one of them. One that comes later cannot.
  if (FVisitors.fetch_add(0) != 0) FClosed.swap(closed);
}

// Looks for connections that are past their deadline, every second or more often.
void THttpRequestQueue::TLoop::Sweep(int64_t now) {
  FNextSweep = now + std::clamp(FQueue.FLimits.TimeOut / 4, 10, 999);
  std::vector<TClient*> late;
  {
    const std::lock_guard lock(FLock);
    for (TClient& client : FClients) {
      if (client.TakeIfLate(now)) late.push_back(&client);
    }
  }
  for (TClient* client : late) client->Expire();
  if (FIndex == 0) {
    for (TListener& listener : FQueue.FListeners) listener.Resume();
  }
}

THttpRequestQueue::THttpRequestQueue(const THttpLimits& limits, THttpHandler handler)
    : FLimits(limits),
      FHandler(std::move(handler)),
      FAnswer([this](THttpRequest& request) { return Answer(request); }) {
  for (int loop = 0; loop < LoopCount(); ++loop) FLoops.push_back(std::make_unique<TLoop>(*this, loop));
}

THttpRequestQueue::~THttpRequestQueue() { FStop.SetEvent(); }

int THttpRequestQueue::AddListener(const std::string& host, int port, std::shared_ptr<const TTlsContext> tls) {
  for (THandle& socket : Listen(host, port)) FListeners.emplace_back(*this, std::move(socket), tls);
  return port;
}

void THttpRequestQueue::Start() {
  for (const auto& loop : FLoops) {
    if (!loop->Watch(EPOLL_CTL_ADD, FStop.GetHandle(), EPOLLIN, nullptr)) FailSystemCall("start a loop", errno);
  }
  for (TListener& listener : FListeners) listener.Watch(*FLoops.front());
  FThreads.emplace(static_cast<int>(FLoops.size()), [this](int loop) { FLoops[loop]->Run(); });
}

void THttpRequestQueue::Admit(TChannel channel, const TSocketAddress& peer) {
  FLoops[FNextLoop.fetch_add(1, std::memory_order_relaxed) % FLoops.size()]->Admit(std::move(channel), peer);
}

THttpReply THttpRequestQueue::Answer(THttpRequest& request) {
  const ScopeExit leave = [&] { --FAnswering; };
  if (++FAnswering <= FLimits.MaxResponseThreads) {
    request.StopHandle = FStop.GetHandle();
    const TLoopThreads::THandlerScope scope;
    return FHandler(request);
  }
  THttpReply busy;
  busy.Status = 503;
  return busy;
}

}  // namespace qz
