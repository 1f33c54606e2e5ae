#pragma once

// The time-outs of all sessions, kept by one thread; not for applications.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

namespace qz {

class TQzAppServerSession;

/// Waits for the time-outs of all sessions on one thread, so that an open session costs an entry and no thread. A
/// session that runs out is told on that thread, through TQzAppServerSession::TimerExpired, one at a time; it then
/// starts its wait again or stops it.
class TQzSessionClock {
 public:
  using TTicket = uint64_t;

  /// The clock of the process. Its thread starts with the first session and lives as long as the process.
  static TQzSessionClock& Instance();

  /// Starts the wait of a session, which ends `timeOut` milliseconds from now.
  TTicket Start(TQzAppServerSession& session, int64_t timeOut);
  /// Starts the wait again, from now; nothing once the ticket is stopped.
  void Restart(TTicket ticket, int64_t timeOut);
  /// Ends the wait, and tells whether it was still running. Unless it runs on the clock's thread, it returns only once
  /// the session is no longer being told, so that the session may be freed.
  bool Stop(TTicket ticket);

 private:
  struct TEntry {
    TQzAppServerSession* Session;
    int64_t Due;
    /// Being told on the clock's thread.
    bool Telling = false;
  };

  TQzSessionClock() = default;
  void Run();
  void Schedule(TTicket ticket, TEntry& entry, int64_t due);

  std::mutex FLock;
  /// The clock's thread waits on the one, Stop on the other.
  std::condition_variable FWake, FTold;
  std::unordered_map<TTicket, TEntry> FEntries;
  /// The waits that run, by when they end.
  std::set<std::pair<int64_t, TTicket>> FDue;
  TTicket FLastTicket = 0;
  std::thread::id FThreadId;
  bool FStarted = false;
};

}  // namespace qz
