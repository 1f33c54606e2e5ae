/*
 * Holds the process-level helpers of the tests: a thread with a small stack, a scratch folder, a
 * scoped environment variable and a shell command. The folder and the variable are undone by their
 * destructors, also when a test leaves early.
 */
#include "support/Testing.h"

#include <pthread.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>

namespace qz::test {

// The job lives in this frame, which is valid because the thread is joined before returning. An
// exception that left the thread function would end the process, so it is stored and rethrown
// here.
void OnSmallStack(const std::function<void()>& work, size_t stackSize) {
  struct TJob {
    const std::function<void()>& Work;
    std::exception_ptr Failure;
  } job{work, nullptr};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackSize), 0);
  const auto run = [](void* argument) -> void* {
    auto& running = *static_cast<TJob*>(argument);
    try {
      running.Work();
    } catch (...) {
      running.Failure = std::current_exception();
    }
    return nullptr;
  };
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, run, &job);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(created, 0);
  pthread_join(thread, nullptr);
  if (job.Failure) std::rethrow_exception(job.Failure);
}

ScratchFolder::ScratchFolder() : FPath(std::filesystem::temp_directory_path() / "qz-XXXXXX") {
  // mkdtemp replaces the X characters in place, so FPath then holds the real name.
  QZ_ASSERT(mkdtemp(FPath.data()));
}

ScratchFolder::~ScratchFolder() {
  // The overload with an error code does not throw, as befits a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : FName(name) {
  // The old value is copied before setenv can invalidate the pointer. An unset variable leaves
  // FBefore empty, so the destructor removes the variable instead of setting it to "".
  if (const char* before = std::getenv(name)) FBefore = before;
  setenv(name, value.c_str(), 1);
  tzset();
}

ScopedEnvironment::~ScopedEnvironment() {
  FBefore ? setenv(FName, FBefore->c_str(), 1) : unsetenv(FName);
  tzset();
}

CommandResult RunCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "re");
  QZ_ASSERT(pipe);
  std::string output;
  char chunk[4096];
  while (const size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  const int status = pclose(pipe);
  // A shell that exits with 3 gives 3; one ended by a signal gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace qz::test
