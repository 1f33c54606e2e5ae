#pragma once

// What the session, its events and the session manager share inside the unit.

#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/rtl/Component.h"
#include "ipc/server/Session.h"

namespace qz {

class TQzCallbackChannel;

/// A registration, with the number that tells it from a later one of the same pair.
struct TQzRegistration : TQzRegisteredEvent {
  uint64_t Serial = 0;
};

/// The event machinery of a non-temporary session. The queue lock also guards the three maps, and may be held while
/// the callback lock is taken; the wait lock is taken within the queue lock or alone. A callback channel's own lock
/// is taken within either of those, and holds no other.
struct TQzAppServerSession::TEvents {
  std::mutex QueueLock;
  /// By "module.event", which also holds "*.*"; by module, for event "*"; by event, for module "*".
  std::map<std::string, TQzRegistration, std::less<>> Registered1;
  std::map<std::string, TQzRegistration, std::less<>> Registered2;
  std::map<std::string, TQzRegistration, std::less<>> Registered3;
  uint64_t LastSerial = 0;
  /// Oldest first; at most QzMaxQueuedEvents.
  std::deque<PQzAppServerSessionEvent> Queue;
  /// Since the queue last overflowed and has not been emptied: the drops of one episode are logged once.
  bool Overflowing = false;

  std::mutex WaitLock;
  /// The waiting long polls, in order of arrival.
  std::list<PQzAppServerWaitEvents> WaitQueue;

  std::mutex CallBackLock;
  /// By callback text: the pushes to a TQzTCPClient, or to a poster of HTTP calls.
  std::map<std::string, std::shared_ptr<TQzCallbackChannel>, std::less<>> CallBackQueue;
};

/// Waits, up to the time-out, for the threads that push events to callbacks to end.
void WaitForCallbackPushes(std::chrono::milliseconds timeOut);

/// A session's way to its manager. A session that calls the manager holds the lock, which the manager's destructor
/// takes to clear the link; the manager's own lock is taken within this one, never the other way round.
struct TQzSessionManagerLink {
  std::recursive_mutex Lock;
  std::atomic<TQzAppServerSessionManager*> Manager = nullptr;
};

/// Makes a session the thread's without the side effects of SetSession.
void SetThreadSessionOnly(TQzAppServerSession* session);
/// A copy of the session-created handlers, to call without the list's lock.
std::vector<TQzOnAppServerSessionCreated> SessionCreatedHandlers();
void ClearSessionCreatedHandlers();

}  // namespace qz
