#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "Platform/rtl/Exception.h"

struct pollfd;

namespace qz {

/// A socket, or a system object beneath the network, failed.
QZ_EXCEPTION(ESocketError, Exception);

/// Owns a file descriptor.
class THandle {
 public:
  THandle() = default;
  explicit THandle(int descriptor) : FDescriptor(descriptor) {}
  THandle(THandle&& other) noexcept : FDescriptor(std::exchange(other.FDescriptor, -1)) {}
  THandle& operator=(THandle other) noexcept {
    std::swap(FDescriptor, other.FDescriptor);
    return *this;
  }
  ~THandle();

  /// Takes the result of a system call, and raises ESocketError when that failed.
  static THandle Checked(int descriptor, std::string_view action);

  int Get() const { return FDescriptor; }
  explicit operator bool() const { return FDescriptor >= 0; }

 private:
  int FDescriptor = -1;
};

/// Raises ESocketError: "Cannot <action>: <the system's text for the error>!".
[[noreturn]] void FailSystemCall(std::string_view action, int error);

/// A clock that never jumps, in milliseconds.
int64_t GetTickCount64();

/// The system's poll, resumed after a signal. A negative time-out means none.
int Poll(pollfd* descriptors, size_t count, int64_t timeOut);

/// A flag that threads can wait for along with sockets. It stays set until it is reset.
class TSimpleEvent {
 public:
  TSimpleEvent();

  void SetEvent();
  void ResetEvent();
  int GetHandle() const { return FHandle.Get(); }

 private:
  THandle FHandle;
};

}  // namespace qz
