/*
 * Runs an application server on loopback and drives its events over HTTP: sessions that time out,
 * polls that wait, pushes to TCP and HTTP callback servers, and stops under load. On the usual
 * path a client logs on for a session id, subscribes that session to OnAdded with Shop's Advise, a
 * call of Shop's Add raises the event, and GetEvent or the callback server receives it. The
 * subscription has to stand before the Add. Results that arrive on other threads are awaited with
 * Eventually or a future, and counters shared with server handlers are atomic.
 */
#include <atomic>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include "AppServerFixture.h"

namespace qz::test {
namespace {

using Events = AppServerFixture;

TEST_F(Events, ASessionExpiresWhenIdle) {
  Start();
  const std::string session = LogOn("ann");
  EXPECT_EQ(Get("json/SessionManager/SetSessionTimeOut?timeOut=1", {session}).Status, 200);
  EXPECT_EQ(Get("json/SessionManager/KeepSessionAlive", {session}).Status, 200);
  // Every probe that finds the session resets its timer, so each waits longer than the time-out.
  EXPECT_TRUE(Eventually([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return Get("json/SessionManager/KeepSessionAlive", {session}).Status == 404;
  }));
}

TEST_F(Events, APollWaitsForItsEventAndTimesOut) {
  Start();
  const std::string session = LogOn("ann");
  // Both answers are empty and differ in one flag: with a session the poll waits its time-out of
  // 50 out and reports timeOut true, without one it has nothing to wait for and reports false.
  EXPECT_EQ(Get("json/*/GetEvent?timeOut=50", {session}).Body,
            R"({"success": false, "timeOut": true, "moduleName": "", "eventName": ""})");
  EXPECT_EQ(Get("json/*/GetEvent?timeOut=50").Body,
            R"({"success": false, "timeOut": false, "moduleName": "", "eventName": ""})")
      << "without a session at once";
  EXPECT_EQ(Get("json/Shop/Advise?events=[{\"event\":\"OnAdded\"}]").Status, 401);
  EXPECT_EQ(Get("json/Shop/Advise?events=[{\"event\":\"OnAdded\"}]", {session}).Status, 200);
  // The event has to come while the poll below is already waiting, hence a second thread and a
  // delay of 100 milliseconds. The Add carries no session, and 1 + 2 is the sum of 3 that the
  // polled event reports.
  std::jthread adder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Get("json/Shop/Add?A=1&B=2");
  });
  EXPECT_EQ(Get("jsonp/*/GetEvent?timeOut=30000&callback=cb", {session}).Body,
            R"(cb({"success": true, "timeOut": false, "moduleName": "Shop", "eventName": "OnAdded", )"
            R"("value": {"className":"TAddedEvent","sum":3}});)");
}

TEST_F(Events, EventsReachTcpAndHttpEventServers) {
  Start();
  SocketServer tcp;
  TQzCustomHTTPServer web;
  // The handler runs on a thread of the web server. It stores the body before it raises the atomic
  // count, so once this thread reads posted as 1, the body is complete and can be read without a
  // lock.
  std::atomic<int> posted = 0;
  std::string body;
  web.OnResponse = [&](auto*, TQzHTTPServerRequest* request, TQzHTTPServerResponse*) {
    body = request->GetBody()->AsString();
    ++posted;
  };
  const int webPort = StartOnLoopback(web, "/events/");
  const std::string tcpSession = LogOn("ann"), webSession = LogOn("bob");
  const std::string advise = "json/Shop/Advise?events=[{\"event\":\"OnAdded\"}]&eventCallBack=";
  EXPECT_EQ(Get(advise + Format("tcp://127.0.0.1:%d", tcp.Port()), {tcpSession}).Status, 200);
  EXPECT_EQ(Get(advise + Format("http://127.0.0.1:%d/events/", webPort), {webSession}).Status, 200);
  EXPECT_EQ(Get(advise + "ftp://127.0.0.1/", {webSession}).Status, 500) << "no such protocol";

  // The push expects an answer from the TCP event server, so the line has to be read and answered
  // while the Add is under way. The 7 looked for is 3 + 4.
  std::jthread answer([&] {
    EXPECT_NE(tcp.ReadLine().find('7'), std::string::npos);
    tcp.Write("OK\n");
  });
  EXPECT_EQ(Get("json/Shop/Add?A=3&B=4").Body, "7");
  answer.join();
  EXPECT_TRUE(Eventually([&] { return posted == 1; }));
  EXPECT_NE(body.find('7'), std::string::npos) << body;
}

// An answer that redirects would otherwise send the server's next call to any host; a name is held to the address it
// was checked for.
TEST_F(Events, AnHttpCallbackFollowsNoRedirect) {
  Start();
  TQzCustomHTTPServer elsewhere, callback;
  std::atomic<int> redirected = 0, posted = 0;
  elsewhere.OnResponse = [&](auto*, TQzHTTPServerRequest*, TQzHTTPServerResponse*) { ++redirected; };
  const int elsewherePort = StartOnLoopback(elsewhere, "/events/");
  callback.OnResponse = [&](auto*, TQzHTTPServerRequest*, TQzHTTPServerResponse* response) {
    ++posted;
    // Status 307 asks a client to repeat the same method and body at the Location, so a client
    // that followed it would post the event to the second server and raise its counter.
    response->SetStatusCode(307);
    response->AddUnknownHeader("Location", Format("http://127.0.0.1:%d/events/", elsewherePort));
  };
  const int callbackPort = StartOnLoopback(callback, "/events/");
  const std::string session = LogOn("ann");
  EXPECT_EQ(Get(Format("json/Shop/Advise?events=[{\"event\":\"OnAdded\"}]&eventCallBack=http://localhost:%d/events/",
                       callbackPort),
                {session})
                .Status,
            200);
  for (int i = 0; i < 2; ++i) Get("json/Shop/Add?A=1&B=2");
  EXPECT_TRUE(Eventually([&] { return posted >= 1; }));
  // That nothing arrives cannot be awaited, only given time: a push that followed the redirect has
  // 200 milliseconds to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(redirected, 0);
}

TEST_F(Events, ACallbackGoesOnlyToTheClientOrAListedHost) {
  Start();
  const std::string session = LogOn("ann");
  const auto advise = [&](const std::string& callback) {
    return Get("json/Shop/Advise?events=[{\"event\":\"OnAdded\"}]&eventCallBack=" + callback, {session}).Status;
  };
  struct Case {
    std::string Callback;
    int Status;
  };
  // The requests come from 127.0.0.1; 127.0.0.2 is another host, though it too is on this machine.
  const std::vector<Case> cases = {
      {"tcp://127.0.0.1:9", 200},
      {"127.0.0.1:9", 200},
      {"http://localhost:9/events", 200},
      {"tcp://127.0.0.2:9", 403},
      {"127.0.0.2:9", 403},
      {"https://127.0.0.2/x", 403},
      {"http://127.0.0.1@127.0.0.2:9/", 403},
      {"http://no-such-host.invalid/", 403},
      {"tcp://:9", 403},
  };
  for (const Case& test : cases) EXPECT_EQ(advise(test.Callback), test.Status) << test.Callback;
  Server.SetEventCallbackHosts({"127.0.0.2", "Events.Example"});
  for (const std::string callback : {"tcp://127.0.0.2:9", "https://127.0.0.2/x", "http://events.example/"}) {
    EXPECT_EQ(advise(callback), 200) << callback;
  }
  EXPECT_EQ(advise("tcp://127.0.0.3:9"), 403);
}

TEST_F(Events, StoppingEndsWaitingPollsAndIdleConnectionsAtOnce) {
  Start();
  const std::string session = LogOn("ann");
  HttpConnection idle(Port);
  EXPECT_EQ(idle.Call({.Target = "/localserver/json/Shop/Add?A=1&B=1"}).Body, "2");
  std::vector<std::future<HttpAnswer>> polls;
  for (int i = 0; i < 3; ++i) {
    // Three polls stay below the four that a session may have waiting, and a time-out of 600000 is
    // far longer than the 20 seconds allowed below, so a poll that ends in time was ended by the
    // stop.
    polls.push_back(std::async(std::launch::async, [&] { return Get("json/*/GetEvent?timeOut=600000", {session}); }));
  }
  // Give the polls time to start waiting; one that has not yet is refused, which is as good.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto stopped = std::async(std::launch::async, [&] { Server.SetActive(false); });
  ASSERT_EQ(stopped.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a poll held the server up";
  for (auto& poll : polls) {
    ASSERT_EQ(poll.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(poll.get().Body.find("\"success\": true"), std::string::npos);
  }
  EXPECT_TRUE(idle.Ends());
  Start();
  EXPECT_EQ(Get("json/SessionManager/KeepSessionAlive", {session}).Status, 404) << "its sessions closed";
}

// Event servers that accept and never answer hold their own pushes back, and no client's call that triggers events.
TEST_F(Events, ACallbackServerThatNeverAnswersSlowsNoOtherCall) {
  Start();
  std::optional<SocketServer> silentTcp(std::in_place), silentWeb(std::in_place);
  const std::string tcpSession = LogOn("ann"), webSession = LogOn("bob"), caller = LogOn("bob");
  const std::string advise = "json/Shop/Advise?events=[{\"event\":\"OnAdded\"}]&eventCallBack=";
  EXPECT_EQ(Get(advise + Format("tcp://127.0.0.1:%d", silentTcp->Port()), {tcpSession}).Status, 200);
  EXPECT_EQ(Get(advise + Format("http://127.0.0.1:%d/events/", silentWeb->Port()), {webSession}).Status, 200);
  // With B as 0 the sum is i itself. The second and third rounds come while the first push may
  // still be waiting for its answer, so a call that had to queue behind it would exceed the limit.
  for (int i = 1; i <= 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(Format("json/Shop/Add?A=%d&B=0", i), {caller}).Body, std::to_string(i));
    // A push waits 10 seconds for a TCP event server's answer, 5 for an HTTP one's.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << i;
  }
  // The silent servers' sessions still have every event to poll.
  for (const std::string& session : {tcpSession, webSession}) {
    EXPECT_NE(Get("json/*/GetEvent?timeOut=0", {session}).Body.find("\"success\": true"), std::string::npos);
  }
  silentTcp.reset();
  silentWeb.reset();
}

// More polls than the server has response threads: those beyond the session's few are refused at once, so another
// client is served meanwhile.
TEST_F(Events, AFloodOfPollsFromOneSessionLeavesOtherClientsServed) {
  Start();
  const std::string flooder = LogOn("ann"), other = LogOn("bob");
  constexpr int Flood = 160;
  std::vector<std::future<HttpAnswer>> polls;
  for (int i = 0; i < Flood; ++i) {
    polls.push_back(std::async(std::launch::async, [&] { return Get("json/*/GetEvent?timeOut=600000", {flooder}); }));
  }
  const auto answered = [&] {
    return std::ranges::count_if(
        polls, [](auto& poll) { return poll.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  };
  // Of 160 polls all but QzMaxWaitingPolls are refused: with the limit of 4 in the message below,
  // 156 answers come at once and 4 polls stay open.
  ASSERT_TRUE(Eventually([&] { return answered() == Flood - QzMaxWaitingPolls; }));
  EXPECT_EQ(Get("json/Shop/Add?A=1&B=2", {other}).Body, "3");
  EXPECT_EQ(Get("json/*/GetEvent?timeOut=10", {other}).Status, 200);

  // Closing the session releases the polls still waiting. Without it the get calls below would
  // block until the time-out of 600000 ran out.
  EXPECT_EQ(Get("json/SessionManager/CloseSession", {flooder}).Status, 200);
  std::map<int, int> statuses;
  std::string refusal;
  for (auto& poll : polls) {
    const HttpAnswer answer = poll.get();
    ++statuses[answer.Status];
    if (answer.Status == 429) refusal = answer.Body;
  }
  EXPECT_EQ(statuses, (std::map<int, int>{{200, QzMaxWaitingPolls}, {429, Flood - QzMaxWaitingPolls}}));
  EXPECT_EQ(refusal, R"({"className":"EQzHTTPException","errorCode":"429",)"
                     R"("errorMessage":"There are 4 event requests of this session waiting already!"})");
}

// Pollers each receive every event while others log on, call and close, and the server then stops and starts under
// all of it.
TEST_F(Events, ManyClientsAtOnceLoseNoEventAndSurviveRestarts) {
  Start();
  constexpr int Pollers = 4, Additions = 25;
  std::vector<std::string> sessions;
  for (int i = 0; i < Pollers; ++i) {
    sessions.push_back(LogOn("ann"));
    ASSERT_EQ(Get("json/Shop/Advise?events=[{\"event\":\"OnAdded\",\"all\":true}]", {sessions.back()}).Status, 200);
  }
  std::vector<int> received(Pollers);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < Pollers; ++i) {
      // The index is captured by value because the loop moves on while the thread runs. A thread
      // writes just its own element of received, so the vector needs no lock.
      threads.emplace_back([&, i] {
        while (received[i] < Additions) {
          const HttpAnswer answer = Get("json/*/GetEvent?timeOut=20000", {sessions[i]});
          // A time-out ends the loop, so a lost event shows as a count below 25 and not as a test
          // that hangs.
          if (answer.Body.find("\"success\": true") == std::string::npos) break;
          ++received[i];
        }
      });
    }
    threads.emplace_back([&] {
      for (int i = 0; i < Additions; ++i) EXPECT_EQ(Get("json/Shop/Add?A=1&B=1").Body, "2");
    });
  }
  EXPECT_EQ(received, std::vector<int>(Pollers, Additions));

  std::atomic<int> port = Port, calls = 0;
  const auto churn = [&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      Raised([&] {
        const HttpCall logOn{.Target = "/localserver/json/SessionManager/Authenticate?userName=bob&passWord=pw"};
        const HttpAnswer id = Fetch(port, logOn);
        if (id.Status != 200) return;
        const std::string session = "X-Session-Id: " + id.Body.substr(1, 40);
        Fetch(port, {.Target = "/localserver/json/*/GetEvent?timeOut=5", .Headers = {session}});
        Fetch(port, {.Target = "/localserver/json/Shop/Add?A=1&B=1", .Headers = {session}});
        Fetch(port, {.Target = "/localserver/json/SessionManager/CloseSession", .Headers = {session}});
        ++calls;
      });
      // Malformed requests are refused without harm.
      Raised([&] {
        HttpConnection connection(port);
        connection.Send("GET /localserver/json/Shop/Add?A=%zz HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n");
        connection.Receive();
      });
    }
  };
  {
    std::vector<std::jthread> threads;
    // A jthread passes its own stop token to a callable that takes one first; its destructor
    // requests the stop and then joins, which ends the loop in churn.
    for (int i = 0; i < 4; ++i) threads.emplace_back(churn);
    for (int round = 0; round < 5; ++round) {
      // The goal is taken afresh after a restart, so more than five further rounds have to
      // complete on the server just started before it is stopped again.
      const int goal = calls + 5;
      ASSERT_TRUE(Eventually([&] { return calls > goal; }));
      Server.SetActive(false);
      port = Port = StartOnLoopback(Server, "/localserver/");
    }
  }
  EXPECT_EQ(Get("json/Shop/Add?A=2&B=3").Body, "5");
}

}  // namespace
}  // namespace qz::test
