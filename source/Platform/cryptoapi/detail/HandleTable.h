#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Platform/cryptoapi/detail/Failure.h"

namespace qz::capi {

/// Shared by all tables, so that no number is ever used twice or for two kinds of object.
inline std::atomic<uint64_t> LastHandle = 0;

/// The open objects of one kind. `Object::BadHandle` is the error for a handle that is not among them.
template <class Object>
class Handles {
 public:
  static uint64_t Add(std::shared_ptr<Object> object) {
    const uint64_t handle = ++LastHandle;
    const std::lock_guard lock(Table().Mutex);
    Table().Objects.emplace(handle, std::move(object));
    return handle;
  }

  static std::shared_ptr<Object> Find(uint64_t handle) {
    const std::lock_guard lock(Table().Mutex);
    const auto found = Table().Objects.find(handle);
    return found == Table().Objects.end() ? nullptr : found->second;
  }

  static std::shared_ptr<Object> Get(uint64_t handle) {
    auto object = Find(handle);
    Require(object, Object::BadHandle);
    return object;
  }

  static void Close(uint64_t handle) {
    const auto object = Get(handle);  // Is destroyed outside the lock.
    const std::lock_guard lock(Table().Mutex);
    Table().Objects.erase(handle);
  }

 private:
  struct State {
    std::mutex Mutex;
    std::unordered_map<uint64_t, std::shared_ptr<Object>> Objects;
  };

  // Never destroyed, because the application's globals may close handles until the very end.
  static State& Table() {
    static State* const state = new State;
    return *state;
  }
};

}  // namespace qz::capi
