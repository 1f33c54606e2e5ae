#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Stands in for the window message by which a starting log viewer announces itself: the viewer touches a file in the
// runtime folder, and a thread that watches the folder tells everyone who listens.

namespace qz::detail {

class TViewerAnnouncements {
 public:
  using TListener = std::function<void()>;

  /// Starts the watch with the first listener. Raises EQzNamedPipe when the folder cannot be watched.
  static uint64_t Listen(TListener listener);
  /// Once this returns, the listener is not called again; a call in progress on another thread has ended.
  static void Stop(uint64_t id);
};

/// Whether a process of that name, ignoring case, runs on this machine.
bool IsProcessRunning(std::string_view name);

}  // namespace qz::detail
