/*
 * Tests how an event that a module triggers reaches the sessions that asked for it, through a
 * queue read by polls and through callbacks to a TCP or HTTP server. A test registers with Advise,
 * triggers with Added or TriggerEvent, and reads with Poll, which reports either an event or a
 * time-out. Polls that block run on threads of their own. The test then waits for the log line
 * that shows the poll waiting, since a trigger that came earlier would be answered from the queue
 * and prove nothing about waking.
 */
#include <atomic>
#include <future>
#include <numeric>
#include <optional>
#include <set>
#include <thread>

#include "Fixture.h"
#include "Platform/rtl/Numbers.h"

namespace qz::test {
namespace {

using namespace std::chrono_literals;

// A module class whose one event takes no arguments. QZ_CLASS publishes the event by name, which
// lets TriggerEvent find it.
class TSignalShop : public TComponent {
 public:
  Event<> OnPing;
  QZ_CLASS(TSignalShop) { t.Name("Test.TSignalShop").Event<&TSignalShop::OnPing>("OnPing", {}); }
};

class EventsTest : public ModelFixture {
 protected:
  EventsTest() : Joe(NewListedSession("joe")) {}

  // Gathers what WaitForEvent returns and what it writes to its output arguments. TimedOut has to
  // be looked at first: an event without arguments has empty Data as well.
  struct Polled {
    std::string Data;
    std::string Module;
    std::string Event;
    bool TimedOut = false;
    TQzSerializeFormat Format = sfJSON;
  };

  // A time-out of 0 takes what is queued already and does not wait. waitFor replaces the way of
  // waiting, which the test through the HTTP server uses to end a poll when the server stops.
  static Polled Poll(const Ref<IQzAppServerSession>& session, uint32_t timeOut,
                     const TQzAppServerModuleWaitForEvent& waitFor = {}) {
    Polled result;
    result.Data =
        session->WaitForEvent(nullptr, timeOut, waitFor, result.Module, result.Event, result.TimedOut, result.Format);
    return result;
  }

  // The last argument says whom the event is for: "**" reaches all the sessions that listen, while
  // other tests pass the id of a single session.
  void Added(int total) { Module->TriggerEvent("OnAdded", {TValue(total)}, "**"); }

  Ref<IQzAppServerSession> Joe;
};

TEST_F(EventsTest, RegistrationsChooseTheEvents) {
  // A registration by two wildcards receives both events below, yet IsListeningFor does not count
  // it. With one wildcard, as further down, it does.
  Joe->Advise("*", "*", true, sfJSON, "");
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnAdded"));
  Added(1);
  Module->TriggerEvent("OnSold", {TValue("pen"), TValue(2)}, "**");
  EXPECT_EQ(Poll(Joe, 0).Event, "OnAdded");
  const Polled sold = Poll(Joe, 0);
  EXPECT_EQ(sold.Module, "Shop");
  EXPECT_EQ(sold.Event, "OnSold");
  // The data is an object that names its event class and holds the arguments by parameter name.
  EXPECT_EQ(sold.Data, R"({"className":"TSoldEvent","name":"pen","count":2})");

  // This removes the registrations too. Otherwise the two wildcards would still deliver the
  // OnAdded below, and the poll would not time out.
  Joe->ClearEvents();
  Joe->Advise("*", "OnSold", true, sfJSON, "");
  Joe->Advise("Other", "*", true, sfJSON, "");
  EXPECT_TRUE(Joe->IsListeningFor("Shop", "OnSold"));
  EXPECT_TRUE(Joe->IsListeningFor("Other", "OnAnything"));
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnAdded"));
  Added(1);
  EXPECT_TRUE(Poll(Joe, 0).TimedOut);
  Joe->Unadvise("*", "OnSold");
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnSold"));
}

TEST_F(EventsTest, OnlyQueuingRegistrationsKeepEveryEvent) {
  Joe->Advise("Shop", "*", false, sfJSON, "");
  // Without queuing, a new event takes the place of the one before: after 1, 2 and 3 a single poll
  // gets 3 and the next one finds nothing.
  for (int i = 1; i <= 3; ++i) Added(i);
  const Polled last = Poll(Joe, 0);
  EXPECT_NE(last.Data.find('3'), std::string::npos) << last.Data;
  EXPECT_TRUE(Poll(Joe, 0).TimedOut);

  const auto ann = NewListedSession("ann");
  // Queuing and XML are what the loops below check. Had the second Advise replaced this one, the
  // format would be JSON and just the last event would be left.
  ann->Advise("Shop", "OnAdded", true, sfXML, "");
  // The first registration of a pair stays.
  ann->Advise("Shop", "OnAdded", false, sfJSON, "");
  for (int i = 1; i <= 3; ++i) Added(i);
  for (int i = 1; i <= 3; ++i) {
    const Polled polled = Poll(ann, 0);
    EXPECT_EQ(polled.Format, sfXML);
    EXPECT_NE(polled.Data.find(std::to_string(i)), std::string::npos) << polled.Data;
    EXPECT_EQ(polled.Data.find('<'), 0u) << polled.Data;
  }
}

TEST_F(EventsTest, AnEventWithoutArgumentsHasNoData) {
  TSignalShop shop;
  auto* module = new TQzAppServerModule(&shop);
  module->SetModuleName("Signals");
  Joe->Advise("Signals", "OnPing", true, sfJSON, "");
  module->TriggerEvent("OnPing", {}, "**");
  const Polled polled = Poll(Joe, 0);
  EXPECT_EQ(polled.Event, "OnPing");
  // Time-out and event are told apart by this flag and the event's name, not by the data.
  EXPECT_FALSE(polled.TimedOut);
  EXPECT_EQ(polled.Data, "");
}

// A text that XML cannot hold is no reason for the trigger to fail, nor for the sessions after this one to miss it.
TEST_F(EventsTest, AnEventThatOneSessionsFormatCannotWriteStillReachesTheOthers) {
  Joe->Advise("Shop", "OnSold", true, sfJSON, "");
  // The session that fails is registered between the other two, so bob's event shows that the
  // trigger goes on after the failure.
  const auto xml = NewListedSession("ann");
  xml->Advise("Shop", "OnSold", true, sfXML, "");
  const auto bob = NewListedSession("bob");
  bob->Advise("Shop", "OnSold", true, sfJSON, "");
  EXPECT_NO_THROW(Module->TriggerEvent("OnSold", {TValue("a\x1B"), TValue(2)}, "**"));
  for (const auto& session : {Joe, bob}) {
    // JSON can write the control character 1B as an escape, while XML 1.0 has no form for it at
    // all.
    EXPECT_EQ(Poll(session, 0).Data, R"({"className":"TSoldEvent","name":"a\u001B","count":2})");
  }
  // The event is not queued for this session, and the log names the event instead.
  EXPECT_TRUE(Poll(xml, 0).TimedOut);
  EXPECT_TRUE(Log->Contains("The event Shop.OnSold cannot be written for session "));
  // Its next event, which XML can hold, comes as ever.
  Module->TriggerEvent("OnSold", {TValue("pen"), TValue(1)}, "**");
  EXPECT_NE(Poll(xml, 0).Data.find("pen"), std::string::npos);
}

TEST_F(EventsTest, AWaitingPollWakesForTheEvent) {
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "");
  // The time-out is long, so the poll can end in time only by being woken.
  auto waiting = std::async(std::launch::async, [&] { return Poll(Joe, Patience); });
  ASSERT_TRUE(Eventually([&] { return Log->Contains("Wait for event to be triggered."); }));
  Added(7);
  const Polled polled = waiting.get();
  EXPECT_FALSE(polled.TimedOut);
  EXPECT_NE(polled.Data.find('7'), std::string::npos);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Poll(Joe, 100).TimedOut);
  // With nothing to deliver, the poll must use up its time. The 90 ms leave some room below the
  // 100 for the precision of timers.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
}

TEST_F(EventsTest, AnEventWakesTheOldestPollOnly) {
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "");
  auto older = std::async(std::launch::async, [&] { return Poll(Joe, Patience); });
  // The log numbers the polls. The second starts after the first is seen waiting, which settles
  // which of them is older.
  ASSERT_TRUE(Eventually([&] { return Log->Contains("Event: 1; Wait for event"); }));
  auto newer = std::async(std::launch::async, [&] { return Poll(Joe, Patience); });
  ASSERT_TRUE(Eventually([&] { return Log->Contains("Event: 2; Wait for event"); }));
  Added(1);
  EXPECT_FALSE(older.get().TimedOut);
  // One event ends one poll: the newer is still waiting after a further 200 ms.
  EXPECT_EQ(newer.wait_for(200ms), std::future_status::timeout);
  // SessionExists can end the polls that still wait, as cancelled.
  EXPECT_TRUE(Manager->SessionExists("joe", Joe->GetSessionId(), true));
  // To the caller a cancelled poll looks like a time-out, and the log tells the two apart.
  EXPECT_TRUE(newer.get().TimedOut);
  EXPECT_TRUE(Log->Contains("Event: 2; Cancelled."));
}

TEST_F(EventsTest, OneSessionMayHoldOnlySoManyWaitingPolls) {
  std::vector<std::future<Polled>> waiting;
  for (int i = 1; i <= QzMaxWaitingPolls; ++i) {
    waiting.push_back(std::async(std::launch::async, [&] { return Poll(Joe, Patience); }));
    // Each poll must be seen waiting before the next starts, so that the limit is certainly
    // reached when the loop ends.
    ASSERT_TRUE(Eventually([&] { return Log->Contains(Format("Event: %d; Wait for event", i)); }));
  }
  // The text contains the limit, so a change of QzMaxWaitingPolls has to be followed here.
  EXPECT_RAISES(Poll(Joe, Patience), "EQzHTTPException: There are 4 event requests of this session waiting already!");
  // The check above compares just the text, so the call is made again to read the status, 429, Too
  // Many Requests.
  try {
    Poll(Joe, Patience);
  } catch (const EQzHTTPException& error) {
    EXPECT_EQ(error.GetHTTPStatus().Code, 429);
  }
  // Another session waits as before.
  EXPECT_TRUE(Poll(NewListedSession("ann"), 10).TimedOut);
  // Ends the waiting polls as time-outs and gives their places back, as the last poll shows.
  Joe->ClearWaitQueue();
  for (auto& poll : waiting) EXPECT_TRUE(poll.get().TimedOut);
  EXPECT_TRUE(Poll(Joe, 10).TimedOut) << "the session may wait again";
}

TEST_F(EventsTest, ClosingEndsPollsAndForgetsEverything) {
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "");
  Added(1);
  auto waiting = std::async(std::launch::async, [&] {
    // Takes the event that is queued already, so that the second poll has nothing to return and
    // must wait.
    Poll(Joe, 0);
    return Poll(Joe, Patience);
  });
  ASSERT_TRUE(Eventually([&] { return Log->Contains("Wait for event to be triggered."); }));
  Manager->CloseSessionByName("joe", Joe->GetSessionId());
  EXPECT_TRUE(waiting.get().TimedOut);
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnAdded"));
  // Nothing can be queued any more: closing has emptied the queue and ended the registration.
  EXPECT_EQ(Impl(Joe).GetQueudEvent(), nullptr);
  // A closed session registers nothing and returns at once.
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "");
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnAdded"));
  // Not a time-out: the poll does not wait at all, although it was given the long one.
  EXPECT_FALSE(Poll(Joe, Patience).TimedOut);
}

TEST_F(EventsTest, AdviseChecksTheCallbackBeforeRegistering) {
  // The callback is checked before anything is stored, so a refused Advise leaves no registration
  // behind.
  EXPECT_RAISES(Joe->Advise("Shop", "OnAdded", true, sfJSON, "ftp://host/x"),
                "Exception: Only TCP, HTTP and HTTPS are valid protcols!");
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnAdded"));
  // The format is checked for both kinds of callback, with the same message.
  EXPECT_RAISES(Joe->Advise("Shop", "OnAdded", true, sfUnknown, "tcp://127.0.0.1:9000"),
                "Exception: Only XML and JSON are supported event formats!");
  EXPECT_RAISES(Joe->Advise("Shop", "OnAdded", true, sfUnknown, "http://127.0.0.1:9000/events"),
                "Exception: Only XML and JSON are supported event formats!");
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnAdded"));

  // Without a callback too: a registration whose events cannot be written would make every trigger fail.
  SetSession(&Impl(Joe));
  // The manager takes the format as text and registers for the current session, which was set to
  // Joe above.
  EXPECT_RAISES(Manager->Advise("Shop", "OnAdded", true, "YAML", ""),
                "Exception: Only XML and JSON are supported event formats!");
  EXPECT_FALSE(Joe->IsListeningFor("Shop", "OnAdded"));
  const auto ann = NewListedSession("ann");
  ann->Advise("Shop", "OnAdded", true, sfJSON, "");
  // Joe's refused registration must not disturb the trigger, and ann still gets her event.
  EXPECT_NO_THROW(Added(1));
  EXPECT_FALSE(Poll(ann, 0).TimedOut);
  // An empty format is JSON.
  Manager->Advise("Shop", "OnAdded", true, "", "");
  Added(2);
  EXPECT_EQ(Poll(Joe, 0).Format, sfJSON);
}

TEST_F(EventsTest, EventsReachATCPEventServer) {
  // An address without a scheme is taken as TCP.
  for (const std::string scheme : {"tcp://", ""}) {
    SocketServer peer;
    const auto session = NewListedSession("tcp" + scheme);
    session->Advise("Shop", "OnAdded", true, sfJSON, scheme + "127.0.0.1:" + std::to_string(peer.Port()));
    // The peer reads and answers on a thread of its own while the test triggers the event. Its
    // "OK" line is the answer that the push waits for.
    auto received = std::async(std::launch::async, [&] {
      std::string line = peer.ReadLine();
      peer.Write("OK\n");
      return line;
    });
    // The event is sent to this one session by its id.
    Module->TriggerEvent("OnAdded", {TValue(42)}, session->GetSessionId());
    const std::string line = received.get();
    EXPECT_NE(line.find("42"), std::string::npos) << line;
    // Pushed events are queued too.
    EXPECT_FALSE(Poll(session, 0).TimedOut);
    // A push that was answered leaves the registration in place.
    EXPECT_TRUE(session->IsListeningFor("Shop", "OnAdded"));
  }
}

TEST_F(EventsTest, ARefusedCallbackEndsItsRegistration) {
  int port = 0;
  {
    // The server gives a port that was just in use and goes away at the end of the block, so a
    // connection to it is refused.
    SocketServer gone;
    port = gone.Port();
  }
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "127.0.0.1:" + std::to_string(port));
  Joe->Advise("*", "OnSold", true, sfJSON, "127.0.0.1:" + std::to_string(port));
  Added(1);
  // The push is made after the trigger has returned.
  EXPECT_TRUE(
      Eventually([&] { return Log->Contains("The callback for event Shop.OnAdded raised an exception!\r\n"); }));
  // The failed push removes the exact registration shortly after the log line, which is why this
  // is waited for. The event itself is still in the queue.
  EXPECT_TRUE(Eventually([&] { return !Joe->IsListeningFor("Shop", "OnAdded"); }));
  EXPECT_FALSE(Poll(Joe, 0).TimedOut);
  // A registration by wildcard stays.
  Module->TriggerEvent("OnSold", {TValue("pen"), TValue(1)}, "**");
  EXPECT_TRUE(Eventually([&] { return Log->Contains("The callback for event Shop.OnSold raised an exception!"); }));
  EXPECT_TRUE(Joe->IsListeningFor("Shop", "OnSold"));
}

// A trigger hands its pushes over and returns: a callback server that accepts and never answers holds up nobody,
// and the events of another session's callback arrive in their order.
TEST_F(EventsTest, AnEventServerThatNeverAnswersHoldsUpNoTrigger) {
  // The silent servers are held in optionals so that the test can end them at a chosen point,
  // further down, and let their pushes fail.
  std::optional<SocketServer> silentTcp(std::in_place), silentWeb(std::in_place);
  SocketServer heard;
  Joe->Advise("Shop", "OnAdded", true, sfJSON, Format("127.0.0.1:%d", silentTcp->Port()));
  const auto bob = NewListedSession("bob");
  bob->Advise("Shop", "OnAdded", true, sfJSON, Format("http://127.0.0.1:%d/events", silentWeb->Port()));
  const auto ann = NewListedSession("ann");
  ann->Advise("Shop", "OnAdded", true, sfJSON, Format("127.0.0.1:%d", heard.Port()));
  std::vector<std::string> lines;
  // Serves three pushes one after another, each on a connection of its own that HangUp closes.
  std::jthread reader([&] {
    for (int i = 0; i < 3; ++i) {
      lines.push_back(heard.ReadLine());
      heard.Write("OK\n");
      heard.HangUp();
    }
  });

  // The limit of 4 seconds lies below the shortest wait for an answer, 5 seconds, so a trigger
  // that waited for even one silent server would exceed it.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= 3; ++i) Added(i);
  // Each push to a silent server waits 5 or 10 seconds for its answer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  // After the join the lines can be read without a lock. They must hold 1, 2 and 3 in this order.
  reader.join();
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(lines[i].find(std::to_string(i + 1)), std::string::npos) << lines[i];
  EXPECT_TRUE(Joe->IsListeningFor("Shop", "OnAdded")) << "its push still waits";

  // Once the servers go, their pushes fail, and only the exact registrations that chose them end.
  silentTcp.reset();
  silentWeb.reset();
  EXPECT_TRUE(Eventually([&] { return !Joe->IsListeningFor("Shop", "OnAdded"); }));
  EXPECT_TRUE(Eventually([&] { return !bob->IsListeningFor("Shop", "OnAdded"); }));
  EXPECT_TRUE(ann->IsListeningFor("Shop", "OnAdded"));
  for (const auto& session : {Joe, bob, ann}) EXPECT_FALSE(Poll(session, 0).TimedOut) << "every event is queued too";
}

TEST_F(EventsTest, PushesThatFallBehindDropTheOldestButTheQueueKeepsAll) {
  std::optional<SocketServer> silent(std::in_place);
  Joe->Advise("Shop", "OnAdded", true, sfJSON, Format("127.0.0.1:%d", silent->Port()));
  // 1100 events are more than the pushes for a silent server may pile up, but not more than the
  // poll queue holds, so the two limits can be told apart.
  for (int i = 0; i < 1100; ++i) Module->TriggerEvent("OnAdded", {TValue(i)}, Joe->GetSessionId());
  const std::string log = Log->Text();
  const std::string_view behind = "The callback for event Shop.OnAdded falls behind";
  EXPECT_NE(log.find(behind), std::string::npos);
  // The first and the last occurrence are at the same place, so the line was written once.
  EXPECT_EQ(log.find(behind), log.rfind(behind)) << "said once";
  int queued = 0;
  while (!Poll(Joe, 0).TimedOut) ++queued;
  // What the pushes dropped is not lost to the session: its polls still find all 1100.
  EXPECT_EQ(queued, 1100);
  // With the server gone, the waiting push fails and takes the registration with it.
  silent.reset();
  EXPECT_TRUE(Eventually([&] { return !Joe->IsListeningFor("Shop", "OnAdded"); }));
}

// A session that never polls must not hold on to every event for as long as it lives.
TEST_F(EventsTest, AQueuePastItsBoundKeepsTheNewestAndSaysSoOnce) {
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "");
  // Triggers the totals from the first number up to, but not including, the second, like run
  // below.
  const auto trigger = [&](int from, int to) {
    for (int i = from; i < to; ++i) Added(i);
  };
  // Empties the queue with polls that do not wait and returns the totals in the order they came.
  const auto drain = [&] {
    std::vector<int> totals;
    for (Polled polled = Poll(Joe, 0); !polled.TimedOut; polled = Poll(Joe, 0)) {
      // {"className":…,"total":N}
      const size_t number = polled.Data.rfind(':') + 1;
      // The number stands between the last colon and the closing brace, which the 1 in the length
      // leaves out.
      totals.push_back(StrToInt(polled.Data.substr(number, polled.Data.size() - 1 - number)));
    }
    return totals;
  };
  // Counts how often the log reports dropped events, which stands for the number of episodes so
  // far.
  const auto lines = [&] {
    const std::string log = Log->Text();
    const std::string_view line = "its oldest events are dropped.";
    int count = 0;
    for (size_t at = log.find(line); at != log.npos; at = log.find(line, at + 1)) ++count;
    return count;
  };
  // The expected totals: run(7, 10) is 7, 8, 9.
  const auto run = [](int from, int to) {
    std::vector<int> totals(to - from);
    std::iota(totals.begin(), totals.end(), from);
    return totals;
  };

  // Exactly as many events as fit, so nothing is dropped and nothing logged.
  trigger(0, QzMaxQueuedEvents);
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(drain(), run(0, QzMaxQueuedEvents)) << "a full queue loses nothing";

  // One episode: the oldest go, a poll that leaves some behind does not end it, and the newest stay.
  trigger(0, QzMaxQueuedEvents + 5);
  // The five events too many have dropped 0 to 4, and this poll takes 5. Of the two events that
  // follow, the first fills the free place and the second drops 6, so the queue then starts at 7.
  Poll(Joe, 0);
  trigger(QzMaxQueuedEvents + 5, QzMaxQueuedEvents + 7);
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(drain(), run(7, QzMaxQueuedEvents + 7));

  // Once a poll has emptied the queue, the next overflow is a new episode.
  trigger(0, QzMaxQueuedEvents + 1);
  // One event too many drops total 0, and the log now has its second line.
  EXPECT_EQ(lines(), 2);
  EXPECT_EQ(drain(), run(1, QzMaxQueuedEvents + 1));
}

TEST_F(EventsTest, EventsReachAnHTTPEventServer) {
  TQzCustomHTTPServer peer;
  std::mutex lock;
  std::vector<std::string> posts;
  // Runs on the server's threads, so the list of posts is guarded by the lock. Each request is
  // kept as verb, content type, accepted type and body.
  peer.OnResponse = [&](TQzCustomHTTPServer*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
    const std::lock_guard guard(lock);
    posts.push_back(Format("%s %s %s %s", QzHTTPVerbName(request->HttpVerb),
                           request->GetKnownHeaderValue(HttpHeaderContentType),
                           request->GetKnownHeaderValue(HttpHeaderAccept), request->GetBody()->AsString()));
    response->SetResponseText("OK");
  };
  const int port = StartOnLoopback(peer, "/");
  Joe->Advise("Shop", "OnAdded", true, sfXML, Format("http://127.0.0.1:%d/events", port));
  Added(5);
  ASSERT_TRUE(Eventually([&] {
    const std::lock_guard guard(lock);
    return !posts.empty();
  }));
  // Once the server has stopped, no handler adds to the posts, and they are read without the lock
  // from here on.
  peer.SetActive(false);
  ASSERT_EQ(posts.size(), 1u);
  // The 24 characters cover the verb, both headers and the first character of the body. The
  // headers follow the XML format of the registration.
  EXPECT_EQ(posts[0].substr(0, 24), "POST text/xml text/xml <") << posts[0];
  EXPECT_NE(posts[0].find('5'), std::string::npos) << posts[0];
}

TEST_F(EventsTest, APollThroughTheServerEndsWhenTheServerStops) {
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "");
  Server.OnResponse = [&](TQzCustomHTTPServer*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
    // The session is found by the id that the client below sends in its header.
    const auto session = Manager->FindSessionById(request->GetUnknownHeaderValue("X-Session-Id"));
    // Lets the request do the waiting, so that the poll also ends when the server shuts down and
    // not just for an event or a time-out.
    const auto waitFor = [request](int64_t timeOut, std::initializer_list<const TSimpleEvent*> events) {
      return request->WaitForEvents(timeOut, events);
    };
    const Polled polled = Poll(session, Patience, waitFor);
    response->SetResponseText(polled.TimedOut ? "timed out" : polled.Data);
  };
  const int port = StartOnLoopback(Server, "/");
  const auto get = [&] {
    return Fetch(port, {.Target = "/poll", .Headers = {"X-Session-Id: " + Joe->GetSessionId()}});
  };

  auto first = std::async(std::launch::async, get);
  // The number in the log tells the polls apart: this one is 1, and the one that is cut off later
  // is 2.
  ASSERT_TRUE(Eventually([&] { return Log->Contains("Event: 1; Wait for event"); }));
  Added(3);
  const HttpAnswer answer = first.get();
  EXPECT_EQ(answer.Status, 200);
  EXPECT_NE(answer.Body.find('3'), std::string::npos) << answer.Body;

  auto second = std::async(std::launch::async, get);
  ASSERT_TRUE(Eventually([&] { return Log->Contains("Event: 2; Wait for event"); }));
  const auto start = std::chrono::steady_clock::now();
  Server.SetActive(false);
  // The poll's own time-out must not hold up the stop.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_NE(second.get().Status, 200);
  // A poll ended by the server is logged as terminated, unlike one that SessionExists or the
  // session itself cancels.
  EXPECT_TRUE(Log->Contains("Event: 2; Terminated."));
}

TEST_F(EventsTest, ManyThreadsLoseNoEvent) {
  // 4 threads with 50 triggers each make 200 events.
  constexpr int triggers = 4, perTrigger = 50, total = triggers * perTrigger;
  Joe->Advise("Shop", "OnAdded", true, sfJSON, "");
  std::atomic<bool> done = false;
  std::mutex lock;
  // A multiset keeps equal texts, so its size counts deliveries, and the set at the end counts
  // different events.
  std::multiset<std::string> received;
  std::vector<std::thread> threads;
  for (int p = 0; p < 3; ++p) {
    threads.emplace_back([&] {
      while (!done) {
        // The short time-out brings each poller back to look at done, even when nothing arrives.
        const Polled polled = Poll(Joe, 50);
        if (polled.TimedOut) continue;
        const std::lock_guard guard(lock);
        received.insert(polled.Data);
        // Set under the lock by the poller that receives the last event, which ends the other
        // loops.
        if (std::ssize(received) == total) done = true;
      }
    });
  }
  for (int c = 0; c < 2; ++c) {
    // c is copied because the loop changes it while the thread runs, and so is t below.
    threads.emplace_back([&, c] {
      for (int i = 0; !done && i < 200; ++i) {
        const auto session = Manager->CreateSession("churn" + std::to_string(c), "", false);
        // These sessions come and go with wildcard registrations, so the set of listeners changes
        // while events are being handed out. The calls on Joe and the manager touch the same
        // shared state from further threads.
        session->Advise("*", "*", i % 2 == 0, sfJSON, "");
        session->GetUserValues()->SetValue("i", TValue(i));
        Joe->SetValue("last", TValue(i));
        Joe->HasValue("last");
        Manager->FindSessionByLogonName("joe");
        if (i % 3 == 0) Manager->Authenticate("joe", "secret");
        Manager->CloseSessionByName(session->GetLogonName(), session->GetSessionId());
        SetSession(nullptr);
      }
    });
  }
  for (int t = 0; t < triggers; ++t) {
    threads.emplace_back([&, t] {
      // The totals do not overlap: thread 2 sends 100 to 149, so each event's text is unique.
      for (int i = 0; i < perTrigger; ++i) Added(t * perTrigger + i);
    });
  }
  for (auto& thread : threads) thread.join();
  // 200 deliveries of 200 different texts mean that no event was lost and none came twice.
  ASSERT_EQ(std::ssize(received), total);
  EXPECT_EQ(std::set<std::string>(received.begin(), received.end()).size(), size_t(total));
}

}  // namespace
}  // namespace qz::test
