#include "common/uQzThreads.h"

#include <unistd.h>

#include <chrono>

namespace qz {
namespace {

thread_local std::string ThreadName;

}  // namespace

uint32_t QzGetCurrentThreadId() {
  thread_local const auto id = static_cast<uint32_t>(gettid());
  return id;
}

void QzSetThreadName(std::string_view name) { ThreadName = name; }

std::string QzGetThreadName() { return ThreadName.empty() ? std::to_string(QzGetCurrentThreadId()) : ThreadName; }

void TQzCriticalSection::Enter() {
  FMutex.lock();
  FDepth.fetch_add(1, std::memory_order_relaxed);
}

bool TQzCriticalSection::TryEnter(int64_t milliseconds) {
  // The system clock, because ThreadSanitizer does not see a lock that is taken against the steady one.
  if (!FMutex.try_lock() &&
      !FMutex.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(milliseconds))) {
    return false;
  }
  FDepth.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void TQzCriticalSection::Leave() {
  FDepth.fetch_sub(1, std::memory_order_relaxed);
  FMutex.unlock();
}

}  // namespace qz
