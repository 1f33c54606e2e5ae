/*
 * Waits on a thread of its own for the log viewer's file to change in the runtime folder, then
 * calls the registered listeners. The first Listen starts the thread, Run passes a matching
 * inotify event to Announce, and Stop ends the thread once no listener is left. One lock guards
 * the list and another is held during calls; where both are taken, the call lock comes first.
 */
#include "ipc/logging/Announcements.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/rtl/Text.h"
#include "common/uQzThreads.h"
#include "ipc/logging/Appenders.h"
#include "network/uQzNamedPipes.h"

namespace qz::detail {
namespace {

// The thread uses both descriptors, so it starts after they are open and is joined before they
// close.
class TWatch {
 public:
  TWatch() {
    const std::string folder = QzRuntimeFolder();
    FInotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    FWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FInotify < 0 || FWake < 0 ||
        inotify_add_watch(FInotify, folder.c_str(), IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO) < 0) {
      // A constructor that throws runs no destructor, so what was opened is closed here.
      Close();
      throw EQzNamedPipe(qz::Format("Cannot watch the folder %s for a log viewer!", folder));
    }
    FThread = std::thread([this] { Run(); });
  }
  TWatch(const TWatch&) = delete;
  bool IsOwnThread() const { return std::this_thread::get_id() == FThread.get_id(); }
  ~TWatch() {
    const uint64_t one = 1;
    // Makes FWake readable, which ends the endless poll in Run; without it the join would not
    // return.
    [[maybe_unused]] const auto written = write(FWake, &one, sizeof one);
    FThread.join();
    Close();
  }

 private:
  void Close() {
    if (FInotify >= 0) close(FInotify);
    if (FWake >= 0) close(FWake);
  }
  void Run();

  int FInotify = -1;
  int FWake = -1;
  std::thread FThread;
};

struct TListeners {
  std::mutex Lock;
  // Held while listeners are called, so that Stop can wait for them.
  std::recursive_mutex CallLock;
  std::vector<std::pair<uint64_t, TViewerAnnouncements::TListener>> Entries;
  // Starts at 1, so that 0 can mean "not registered" in the appenders.
  uint64_t NextId = 1;
  std::unique_ptr<TWatch> Watch;
};

TListeners& Listeners() {
  static TListeners* const listeners = new TListeners;  // Never freed: appenders may outlive static destructors.
  return *listeners;
}

void Announce() {
  TListeners& listeners = Listeners();
  const std::lock_guard calling(listeners.CallLock);
  std::vector<TViewerAnnouncements::TListener> called;
  {
    // Only the copying happens under Lock, so a listener may itself call Listen, or wait for a
    // thread that does.
    const std::lock_guard lock(listeners.Lock);
    for (const auto& [id, listener] : listeners.Entries) called.push_back(listener);
  }
  for (const auto& listener : called) {
    try {
      listener();
    } catch (const std::exception&) {
      // A viewer that cannot be reached is no failure of logging.
    }
  }
}

void TWatch::Run() {
  QzSetThreadName("log viewer watch");
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    pollfd sources[] = {{.fd = FInotify, .events = POLLIN}, {.fd = FWake, .events = POLLIN}};
    if (poll(sources, 2, -1) < 0) continue;
    if (sources[1].revents) return;
    bool announced = false;
    // The descriptor does not block, so this drains the queue until read returns -1; several
    // events from one touch can then give one announcement.
    for (ssize_t length; (length = read(FInotify, buffer, sizeof buffer)) > 0;) {
      for (ssize_t offset = 0; offset < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
        announced = announced || (event->len > 0 && std::string_view(event->name) == cQzLogViewerId);
        // The name is padded, and len counts the padding: 36 characters and their null take 48
        // bytes, so with the 16-byte header the next event is 64 bytes on.
        offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    if (announced) Announce();
  }
}

}  // namespace

uint64_t TViewerAnnouncements::Listen(TListener listener) {
  TListeners& listeners = Listeners();
  const std::lock_guard lock(listeners.Lock);
  if (!listeners.Watch) listeners.Watch = std::make_unique<TWatch>();
  listeners.Entries.emplace_back(listeners.NextId, std::move(listener));
  return listeners.NextId++;
}

void TViewerAnnouncements::Stop(uint64_t id) {
  TListeners& listeners = Listeners();
  std::unique_ptr<TWatch> ended;  // Joined outside the locks, which its thread may be waiting for.
  const std::lock_guard calling(listeners.CallLock);
  const std::lock_guard lock(listeners.Lock);
  std::erase_if(listeners.Entries, [&](const auto& entry) { return entry.first == id; });
  // A listener that stops itself, on the watch's own thread, leaves the watch running.
  if (listeners.Entries.empty() && listeners.Watch && !listeners.Watch->IsOwnThread()) {
    ended = std::move(listeners.Watch);
  }
}

bool IsProcessRunning(std::string_view name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename();
    if (pid.empty() || !IsDigit(pid.front())) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    // Linux cuts this name to 15 characters, so a longer one never matches. A process that has
    // ended meanwhile yields no line and is passed over.
    if (std::getline(comm, command) && SameText(command, name)) return true;
  }
  return false;
}

}  // namespace qz::detail
