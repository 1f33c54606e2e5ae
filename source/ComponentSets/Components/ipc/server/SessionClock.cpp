#include "ipc/server/SessionClock.h"

#include <chrono>
#include <limits>

#include "ipc/server/Session.h"

namespace qz {
namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A time-out of years must not wrap round to a short one.
int64_t DueIn(int64_t timeOut) { return NowMs() + std::min(timeOut, std::numeric_limits<int64_t>::max() / 4); }

}  // namespace

TQzSessionClock& TQzSessionClock::Instance() {
  // Never freed: sessions of static objects may end after every static destructor has run.
  static TQzSessionClock* const clock = new TQzSessionClock;
  return *clock;
}

TQzSessionClock::TTicket TQzSessionClock::Start(TQzAppServerSession& session, int64_t timeOut) {
  const std::lock_guard lock(FLock);
  if (!FStarted) {
    std::thread thread([this] { Run(); });
    FThreadId = thread.get_id();
    thread.detach();
    FStarted = true;
  }
  const TTicket ticket = ++FLastTicket;
  Schedule(ticket, FEntries.emplace(ticket, TEntry{&session, 0}).first->second, DueIn(timeOut));
  return ticket;
}

void TQzSessionClock::Schedule(TTicket ticket, TEntry& entry, int64_t due) {
  FDue.erase({entry.Due, ticket});
  entry.Due = due;
  FDue.emplace(due, ticket);
  // A later end is found when the clock wakes for the earlier one.
  if (FDue.begin()->second == ticket) FWake.notify_one();
}

void TQzSessionClock::Restart(TTicket ticket, int64_t timeOut) {
  const std::lock_guard lock(FLock);
  if (const auto found = FEntries.find(ticket); found != FEntries.end())
    Schedule(ticket, found->second, DueIn(timeOut));
}

bool TQzSessionClock::Stop(TTicket ticket) {
  std::unique_lock lock(FLock);
  auto found = FEntries.find(ticket);
  if (found == FEntries.end()) return false;
  if (std::this_thread::get_id() != FThreadId) {
    FTold.wait(lock, [&] { return (found = FEntries.find(ticket)) == FEntries.end() || !found->second.Telling; });
    if (found == FEntries.end()) return false;
  }
  FDue.erase({found->second.Due, ticket});
  FEntries.erase(found);
  return true;
}

void TQzSessionClock::Run() {
  std::unique_lock lock(FLock);
  while (true) {
    if (FDue.empty()) {
      FWake.wait(lock);
      continue;
    }
    const auto [due, ticket] = *FDue.begin();
    if (due > NowMs()) {
      FWake.wait_for(lock, std::chrono::milliseconds(due - NowMs()));
      continue;
    }
    FDue.erase(FDue.begin());
    TEntry& entry = FEntries.at(ticket);
    entry.Telling = true;
    TQzAppServerSession* const session = entry.Session;
    lock.unlock();
    // The session starts its wait again, or stops it.
    session->TimerExpired(ticket);
    lock.lock();
    if (const auto found = FEntries.find(ticket); found != FEntries.end()) found->second.Telling = false;
    FTold.notify_all();
  }
}

}  // namespace qz
