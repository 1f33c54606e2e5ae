#pragma once

#include <pthread.h>

#include <exception>
#include <functional>

#include "support/Testing.h"

namespace qz::test {

// Runs `work` on a thread with a stack of 1 MiB, well below the usual 8, and passes on what it raised.
inline void OnSmallStack(const std::function<void()>& work) {
  struct TJob {
    const std::function<void()>* Work;
    std::exception_ptr Failure;
  } job{&work, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, size_t{1} << 20);
  pthread_t thread;
  const auto run = [](void* argument) -> void* {
    auto& running = *static_cast<TJob*>(argument);
    try {
      (*running.Work)();
    } catch (...) {
      running.Failure = std::current_exception();
    }
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  if (job.Failure) std::rethrow_exception(job.Failure);
}

}  // namespace qz::test
