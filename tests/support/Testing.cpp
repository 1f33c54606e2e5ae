#include "support/Testing.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace qz::test {

ScratchFolder::ScratchFolder() : FPath(std::filesystem::temp_directory_path() / "qz-XXXXXX") {
  QZ_ASSERT(mkdtemp(FPath.data()));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : FName(name) {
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
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace qz::test
