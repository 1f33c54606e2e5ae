#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace qz {

/// Threads, made on demand, that each fetch a job and do it.
///
/// With more threads awake than can be kept busy, every job wakes a sleeper, which halves the throughput. But a job may
/// also block for minutes. So the pool keeps awake as many threads as quick jobs need, at most one for each processor,
/// plus one for each thread that has been on its job for over a millisecond. It parks the rest.
class TThreadPool {
 public:
  class TJob {
   public:
    /// Must not raise.
    virtual void Run() = 0;

   protected:
    ~TJob() = default;
  };

  /// `nextJob` blocks until there is a job; null ends the calling thread. The threads have SIGPIPE blocked.
  TThreadPool(int maxThreads, std::function<TJob*()> nextJob);
  /// Waits for the threads, so `nextJob` must be answering null by now.
  ~TThreadPool();

 private:
  struct TWorker {
    /// Rises when a job starts and when it ends, so it is odd during one. On a cache line of its own.
    alignas(64) std::atomic<uint64_t> Steps = 0;
    uint64_t StepsAtLastLook = 0;
    std::thread Thread;
  };

  void Work(TWorker& worker);
  bool ParkIfSpare();
  void Supervise();
  void Adjust();
  void AddWorker();

  const int FMaxThreads;
  const int FProcessors;
  const std::function<TJob*()> FNextJob;

  /// The threads that are waiting for a job.
  std::atomic<int> FFree = 0;

  // Changed only under the lock.
  std::mutex FLock;
  std::atomic<int> FAwake = 0;
  std::atomic<int> FWanted = 1;
  std::atomic<bool> FSupervisorAsleep = false;
  /// How many threads the quick jobs need.
  int FQuick = 2;
  bool FStopping = false;
  std::list<TWorker> FWorkers;

  std::condition_variable FUnpark;
  std::condition_variable FAlarm;
  std::thread FSupervisor;
};

}  // namespace qz
