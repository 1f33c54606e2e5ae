#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace qz {

/// The system's number for the calling thread.
uint32_t QzGetCurrentThreadId();
/// Names the calling thread for log lines and lock labels. Cheap enough to do for every request.
void QzSetThreadName(std::string_view name);
/// The calling thread's name, or its id when it has none.
std::string QzGetThreadName();

/// A lock that its holder may take again; every take is matched by one release. Works with std::lock_guard.
class TQzCriticalSection {
 public:
  void Enter();
  /// Waits at most `milliseconds` for the lock, and tells whether it was taken.
  bool TryEnter(int64_t milliseconds = 0);
  void Leave();
  /// Whether any thread holds the lock at this moment.
  bool Locked() const { return FDepth.load(std::memory_order_relaxed) > 0; }

  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_timed_mutex FMutex;
  std::atomic<int> FDepth = 0;
};

/// A value that can only be reached through its lock: `table.Lock()->clear();`.
template <class T>
class TQzThreadSafeType {
 public:
  /// Points at the value, and holds the lock until Unlock or the end of its scope.
  class [[nodiscard]] TAccess {
   public:
    explicit operator bool() const { return FLock.owns_lock(); }
    T& operator*() const { return *FValue; }
    T* operator->() const { return FValue; }
    void Unlock() { *this = TAccess(); }

   private:
    friend TQzThreadSafeType;
    TAccess() = default;
    explicit TAccess(TQzThreadSafeType& holder) : FLock(holder.FLock, std::adopt_lock), FValue(&holder.FValue) {}

    std::unique_lock<TQzCriticalSection> FLock;
    T* FValue = nullptr;
  };

  TQzThreadSafeType() = default;
  explicit TQzThreadSafeType(T value) : FValue(std::move(value)) {}

  TAccess Lock() {
    FLock.Enter();
    return TAccess(*this);
  }
  /// The result is false when the lock was not had in time.
  TAccess TryLock(int64_t milliseconds) { return FLock.TryEnter(milliseconds) ? TAccess(*this) : TAccess(); }
  bool Locked() const { return FLock.Locked(); }

  T GetValue() const {
    const std::lock_guard lock(FLock);
    return FValue;
  }
  /// The old value is destroyed outside the lock.
  void SetValue(T value) { std::swap(*Lock(), value); }

 private:
  mutable TQzCriticalSection FLock;
  T FValue{};
};

/// A holder owns what it holds, so the one for objects is the same thing.
template <class T>
using TQzThreadSafeObject = TQzThreadSafeType<T>;

}  // namespace qz
