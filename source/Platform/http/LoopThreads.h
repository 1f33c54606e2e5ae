#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qz {

/// The processors that this process may run on, which taskset or a container may make far fewer than the machine has.
int UsableProcessors();

/// Threads that each run an event loop, and handlers right where their requests arrive.
///
/// A handler may block for minutes, and its loop's other connections must not wait for it. So once a handler has run
/// for over a millisecond, its loop passes to another thread, a parked one or a new one, and the blocked thread is
/// left with nothing but that handler's connection; it parks when it is done. Only as many threads as there are loops
/// are busy at a time, unless handlers keep processors busy for long.
class TLoopThreads {
 public:
  /// `run(loop)` runs that loop on the calling thread, and returns once the thread stops owning it (OwnsLoop) or the
  /// loop is told to stop. The threads have SIGPIPE blocked.
  TLoopThreads(int loops, std::function<void(int)> run);
  /// Waits for every thread, so each loop must be stopping by now, and every handler returning.
  ~TLoopThreads();

  /// Whether the calling thread still runs that loop.
  static bool OwnsLoop(int loop);

  /// Brackets a handler. It does nothing on a thread that runs no loop, or no longer does.
  class THandlerScope {
   public:
    THandlerScope();
    ~THandlerScope();
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;

   private:
    TLoopThreads* const FThreads;
    const int FLoop;
    uint64_t FStep = 0;
  };

 private:
  struct TLoop {
    /// Rises when its owner starts a handler and when the handler ends, or when the loop passes on; so it is odd
    /// while the owner is in a handler. On a cache line of its own.
    alignas(64) std::atomic<uint64_t> Steps = 0;
    uint64_t StepsAtLastLook = 0;
  };
  struct TWorker {
    /// The loop it is given to run; -1 while parked.
    int Loop = -1;
    std::condition_variable Wake;
    std::thread Thread;
  };

  void Work(TWorker& worker);
  void Supervise();
  bool PassOnStuckLoops();
  void Give(int loop);

  const std::function<void(int)> FRun;
  std::vector<TLoop> FLoops;

  std::mutex FLock;
  bool FStopping = false;
  std::list<TWorker> FWorkers;
  std::vector<TWorker*> FParked;
  /// Set while the supervisor sleeps long, because no handler ran for a tenth of a second; the next handler wakes it.
  std::atomic<bool> FDozing = false;
  std::condition_variable FAlarm;
  std::thread FSupervisor;
};

}  // namespace qz
