/*
 * Wraps file descriptors, a steady clock, polling and an eventfd flag for the network code.
 * Failures to create a descriptor pass through Checked and become ESocketError with the system's
 * text.
 */
#include "Platform/http/Handle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>

namespace qz {

THandle::~THandle() {
  if (FDescriptor >= 0) close(FDescriptor);
}

THandle THandle::Checked(int descriptor, std::string_view action) {
  if (descriptor < 0) FailSystemCall(action, errno);
  return THandle(descriptor);
}

void FailSystemCall(std::string_view action, int error) {
  throw ESocketError(Format("Cannot %s: %s!", action, std::system_category().message(error)));
}

int64_t GetTickCount64() { return std::chrono::steady_clock::now().time_since_epoch() / std::chrono::milliseconds(1); }

int Poll(pollfd* descriptors, size_t count, int64_t timeOut) {
  const int64_t deadline = GetTickCount64() + timeOut;
  for (;;) {
    // The rest is worked out anew each round, so signals do not lengthen the wait: after 200 of
    // 500 ms, 300 remain. Clamping at 0 matters because poll takes a negative value as no
    // time-out.
    const int64_t left = timeOut < 0 ? -1 : std::clamp<int64_t>(deadline - GetTickCount64(), 0, INT_MAX);
    const int ready = poll(descriptors, count, static_cast<int>(left));
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

TSimpleEvent::TSimpleEvent() : FHandle(THandle::Checked(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "create an event")) {}

void TSimpleEvent::SetEvent() { eventfd_write(GetHandle(), 1); }

void TSimpleEvent::ResetEvent() {
  eventfd_t count = 0;
  // One read takes the whole count, so it undoes several SetEvent calls. The descriptor does not
  // block, so resetting an unset event returns at once.
  eventfd_read(GetHandle(), &count);
}

}  // namespace qz
