#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"

namespace qz::test {

/// What an action raises, as "EConvertError: the message", or "nothing".
std::string Raised(const auto& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.ClassName() + ": " + error.GetMessage();
  }
  return "nothing";
}

#define EXPECT_RAISES(statement, classAndMessage) EXPECT_EQ(::qz::test::Raised([&] { statement; }), classAndMessage)

/// Runs `work` on a thread with a stack of `stackSize` bytes, well below the usual 8 MiB, so that an operation that
/// takes a frame a level overflows it; passes on what `work` raised.
void OnSmallStack(const std::function<void()>& work, size_t stackSize = size_t{1} << 20);

/// A new folder that is removed, with its content, at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::string& Path() const { return FPath; }
  std::string operator/(std::string_view name) const { return FPath + "/" + std::string(name); }

 private:
  std::string FPath;
};

/// Sets an environment variable until the end of the scope. TZ takes effect at once.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

 private:
  const char* FName;
  std::optional<std::string> FBefore;
};

struct CommandResult {
  int Status;
  std::string Output;
};

/// Runs a shell command and collects its standard output.
CommandResult RunCommand(const std::string& command);

}  // namespace qz::test
