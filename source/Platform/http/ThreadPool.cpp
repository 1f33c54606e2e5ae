#include "Platform/http/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <system_error>
#include <utility>

namespace qz {
namespace {

using namespace std::chrono_literals;

void BlockBrokenPipeSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

}  // namespace

TThreadPool::TThreadPool(int maxThreads, std::function<TJob*()> nextJob)
    : FMaxThreads(maxThreads),
      FProcessors(std::max(2, static_cast<int>(std::thread::hardware_concurrency()))),
      FNextJob(std::move(nextJob)),
      FSupervisor([this] { Supervise(); }) {}

TThreadPool::~TThreadPool() {
  {
    const std::lock_guard lock(FLock);
    FStopping = true;
  }
  FAlarm.notify_one();
  FUnpark.notify_all();
  FSupervisor.join();
  for (TWorker& worker : FWorkers) worker.Thread.join();
}

void TThreadPool::Work(TWorker& worker) {
  do {
    ++FFree;
    TJob* const job = FNextJob();
    if (!job) return;
    if (--FFree == 0 && FSupervisorAsleep) {
      const std::lock_guard lock(FLock);
      FSupervisorAsleep = false;
      FAlarm.notify_one();
    }
    worker.Steps.fetch_add(1, std::memory_order_relaxed);
    job->Run();
    worker.Steps.fetch_add(1, std::memory_order_relaxed);
  } while (FAwake <= FWanted || ParkIfSpare());
}

// Returns whether to go on working.
bool TThreadPool::ParkIfSpare() {
  std::unique_lock lock(FLock);
  --FAwake;
  FUnpark.wait(lock, [this] { return FStopping || FAwake < FWanted; });
  ++FAwake;
  return !FStopping;
}

// Looks every millisecond while no thread is free, and otherwise only now and then.
void TThreadPool::Supervise() {
  BlockBrokenPipeSignal();  // The workers inherit it.
  std::unique_lock lock(FLock);
  while (!FStopping) {
    FSupervisorAsleep = false;
    Adjust();
    FAlarm.wait_for(lock, 1ms, [this] { return FStopping; });
    FSupervisorAsleep = true;  // Before the count is read, so that the thread that takes it to 0 sees this.
    if (FFree > 0) FAlarm.wait_for(lock, 1s, [this] { return FStopping || !FSupervisorAsleep; });
  }
}

void TThreadPool::Adjust() {
  int held = 0;
  for (TWorker& worker : FWorkers) {
    const uint64_t steps = worker.Steps.load(std::memory_order_relaxed);
    held += std::exchange(worker.StepsAtLastLook, steps) == steps && steps % 2 == 1;
  }
  const int free = FFree;
  FQuick = std::clamp(FQuick + (free == 0 ? 1 : -1), 2, FProcessors);
  FWanted = std::min(FQuick + held, FMaxThreads);
  if (free > 0 || FAwake >= FWanted) return;

  const auto threads = static_cast<int>(FWorkers.size());
  for (int i = FAwake; i < std::min<int>(FWanted, threads); ++i) FUnpark.notify_one();
  // At most doubling, so that a quiet server keeps few threads.
  for (int i = threads; i < std::min<int>(FWanted, std::max(1, 2 * threads)); ++i) AddWorker();
}

void TThreadPool::AddWorker() {
  TWorker& worker = FWorkers.emplace_back();
  try {
    worker.Thread = std::thread([this, &worker] { Work(worker); });
    ++FAwake;
  } catch (const std::system_error&) {
    FWorkers.pop_back();  // The next look tries again.
  }
}

}  // namespace qz
