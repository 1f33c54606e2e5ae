#include "Platform/http/LoopThreads.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <system_error>
#include <utility>

namespace qz {
namespace {

using namespace std::chrono_literals;

// The pool and loop of the calling thread.
thread_local TLoopThreads* OwningThreads = nullptr;
thread_local int OwnedLoop = -1;

void BlockBrokenPipeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::max(1u, std::thread::hardware_concurrency());
  return CPU_COUNT(&allowed);
}

TLoopThreads::TLoopThreads(int loops, std::function<void(int)> run)
    : FRun(std::move(run)), FLoops(loops), FSupervisor([this] { Supervise(); }) {
  const std::lock_guard lock(FLock);
  for (int loop = 0; loop < loops; ++loop) Give(loop);
}

TLoopThreads::~TLoopThreads() {
  {
    const std::lock_guard lock(FLock);
    FStopping = true;
    for (TWorker& worker : FWorkers) worker.Wake.notify_one();
  }
  FAlarm.notify_one();
  FSupervisor.join();
  for (TWorker& worker : FWorkers) worker.Thread.join();
}

bool TLoopThreads::OwnsLoop(int loop) { return OwnedLoop == loop; }

TLoopThreads::THandlerScope::THandlerScope() : FThreads(OwningThreads), FLoop(OwnedLoop) {
  if (FLoop < 0) return;
  FStep = FThreads->FLoops[FLoop].Steps.fetch_add(1) + 2;
  // Both this and the supervisor's going to sleep are sequentially consistent, so one of them sees the other.
  if (FThreads->FDozing.load() && FThreads->FDozing.exchange(false)) {
    { const std::lock_guard lock(FThreads->FLock); }
    FThreads->FAlarm.notify_one();
  }
}

TLoopThreads::THandlerScope::~THandlerScope() {
  if (FLoop < 0) return;
  // The supervisor takes the step first when it passes the loop on.
  uint64_t step = FStep - 1;
  if (!FThreads->FLoops[FLoop].Steps.compare_exchange_strong(step, FStep)) OwnedLoop = -1;
}

void TLoopThreads::Work(TWorker& worker) {
  BlockBrokenPipeSignal();
  OwningThreads = this;
  std::unique_lock lock(FLock);
  for (;;) {
    worker.Wake.wait(lock, [&] { return FStopping || worker.Loop >= 0; });
    if (FStopping) return;
    const int loop = OwnedLoop = worker.Loop;
    lock.unlock();
    FRun(loop);
    OwnedLoop = -1;
    lock.lock();
    worker.Loop = -1;
    FParked.push_back(&worker);
  }
}

// Looks every millisecond while handlers run, and for a while after, and otherwise waits for one. Between the requests
// of a busy server no handler may be running at a look, and a supervisor that dozed off then would have the next
// handler wake it: a system call on nearly every request.
void TLoopThreads::Supervise() {
  constexpr int IdleLooksBeforeDozing = 100;
  std::unique_lock lock(FLock);
  for (int idleLooks = 0; !FStopping;) {
    idleLooks = PassOnStuckLoops() ? 0 : idleLooks + 1;
    if (idleLooks < IdleLooksBeforeDozing) {
      FAlarm.wait_for(lock, 1ms, [this] { return FStopping; });
      continue;
    }
    FDozing = true;
    // A handler that started before the flag was up is seen by this second look.
    const bool woken = PassOnStuckLoops() || FAlarm.wait_for(lock, 1s, [this] { return FStopping || !FDozing; });
    FDozing = false;
    // A quiet second ends in another doze, not in a tenth of a second of looks.
    if (woken) idleLooks = 0;
  }
}

// Under the lock. Tells whether any handler is running.
bool TLoopThreads::PassOnStuckLoops() {
  bool running = false;
  for (int loop = 0; loop < std::ssize(FLoops); ++loop) {
    TLoop& state = FLoops[loop];
    uint64_t steps = state.Steps.load();
    if (steps % 2 == 0) continue;
    running = true;
    // Taking the step tells the handler's thread that the loop is no longer its own.
    if (std::exchange(state.StepsAtLastLook, steps) == steps && state.Steps.compare_exchange_strong(steps, steps + 1)) {
      Give(loop);
    }
  }
  return running;
}

// Under the lock.
void TLoopThreads::Give(int loop) {
  if (FParked.empty()) {
    TWorker& worker = FWorkers.emplace_back();
    try {
      worker.Thread = std::thread([this, &worker] { Work(worker); });
    } catch (const std::system_error&) {
      FWorkers.pop_back();
      // The loop has no thread now; the next look tries again.
      FLoops[loop].Steps.fetch_sub(1);
      FLoops[loop].StepsAtLastLook = 0;
      return;
    }
    FParked.push_back(&worker);
  }
  TWorker* worker = FParked.back();
  FParked.pop_back();
  worker->Loop = loop;
  worker->Wake.notify_one();
}

}  // namespace qz
