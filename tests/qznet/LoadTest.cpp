#include <poll.h>

#include <list>
#include <thread>

#include "Platform/http/LoopThreads.h"
#include "ServerFixture.h"

namespace qz::test {
namespace {

// "/wait" blocks in WaitForEvents, and answers with its result; "/stall" answers with a stream that waits for Release;
// "/slow" keeps its loop's thread for half a millisecond, too short to pass the loop on.
struct Load : ServerFixture {
  ~Load() override { Server.SetActive(false); }

  void Start() {
    Serve([this](Request& request, Response& response) {
      const std::string& page = request.UrlData.Document;
      if (page == "huge") return response.SetResponseStream(std::make_unique<TMemoryStream>(std::string(Huge, 'x')));
      if (page == "stall") return response.SetResponseStream(std::make_unique<StallingStream>(*this));
      if (page == "slow") std::this_thread::sleep_for(std::chrono::microseconds(500));
      if (page != "wait") return Echo(request, response);
      ++Waiting;
      LastResult = request.WaitForEvents(request.UrlData.QueryString == "briefly" ? 1 : -1, {&Never, &Release});
      response.SetResponseText(std::to_string(LastResult));
      --Waiting;
    });
  }

  void OpenPolls(int count) {
    for (int i = 0; i < count; ++i) Polls.emplace_back(Port).Send(HttpCall{.Target = "/wait"}.Text());
    ASSERT_TRUE(Eventually([&] { return Waiting == count; }));
  }

  // Read after the handler has returned, so it holds its loop's thread and the loop stays with it.
  class StallingStream : public TMemoryStream {
   public:
    explicit StallingStream(Load& test) : TMemoryStream("stalled"), FTest(test) {}

    size_t Read(void* buffer, size_t count) override {
      ++FTest.Stalled;
      pollfd release{.fd = FTest.Release.GetHandle(), .events = POLLIN};
      Poll(&release, 1, -1);
      --FTest.Stalled;
      return TMemoryStream::Read(buffer, count);
    }

   private:
    Load& FTest;
  };

  static constexpr size_t Huge = 32'000'000;
  TSimpleEvent Never, Release;
  std::atomic<int> Waiting = 0, Stalled = 0;
  std::atomic<uint32_t> LastResult = 0;
  std::list<HttpConnection> Polls;
};

TEST_F(Load, TheRequestAfterThe128thGets503) {
  Start();
  OpenPolls(128);
  EXPECT_EQ(Get("/").Status, 503);
  Release.SetEvent();
  for (HttpConnection& poll : Polls) EXPECT_EQ(poll.Receive().Body, "1");
  EXPECT_EQ(Get("/").Status, 200);
}

// Connections are spread over the loops, at most one for each processor, so some share a loop with the one that blocks.
TEST_F(Load, AHandlerThatBlocksHoldsUpNoOtherConnection) {
  Start();
  std::list<HttpConnection> others;
  for (int i = 0; i < 2 * UsableProcessors(); ++i) others.emplace_back(Port);
  OpenPolls(1);
  const std::jthread release([this] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Release.SetEvent();
  });
  for (HttpConnection& other : others) {
    EXPECT_EQ(other.Call({"POST", "/", {}, "x"}).Body, "POST / x");
    ASSERT_EQ(Waiting, 1) << "answered only once the blocking handler returned";
  }
  EXPECT_EQ(Polls.front().Receive().Body, "1");
}

TEST_F(Load, AConnectionWhoseLoopIsHeldIsAnsweredByAnotherLoop) {
  Start();
  std::list<HttpConnection> others;
  for (int i = 0; i < 2 * UsableProcessors(); ++i) {
    // Accepted before the first loop, which accepts, may be the one that stalls.
    EXPECT_EQ(others.emplace_back(Port).Call({}).Status, 200);
  }
  HttpConnection stalled(Port);
  stalled.Send(HttpCall{.Target = "/stall"}.Text());
  ASSERT_TRUE(Eventually([&] { return Stalled == 1; }));
  const std::jthread release([this] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Release.SetEvent();
  });
  for (HttpConnection& other : others) {
    EXPECT_EQ(other.Call({"POST", "/", {}, "x"}).Body, "POST / x");
    ASSERT_EQ(Stalled, 1) << "answered only once the stalled loop went on";
  }
  EXPECT_EQ(stalled.Receive().Body, "stalled");
}

// While every loop is slow, the stall and then the others' next requests wait in its set, so that the loop takes them
// in one batch: requests behind the stall in that batch have no other edge to come. Each round stalls the next loop.
TEST_F(Load, ARequestInTheBatchOfAHeldLoopIsAnsweredByAnotherLoop) {
  Start();
  std::list<HttpConnection> others;
  for (int i = 0; i < 2 * UsableProcessors(); ++i) EXPECT_EQ(others.emplace_back(Port).Call({}).Status, 200);
  for (int round = 0; round < 3; ++round) {
    HttpConnection stalled(Port);
    for (HttpConnection& other : others) other.Send(HttpCall{.Target = "/slow"}.Text());
    stalled.Send(HttpCall{.Target = "/stall"}.Text());
    for (HttpConnection& other : others) other.Send(HttpCall{"POST", "/", {}, "x"}.Text());
    ASSERT_TRUE(Eventually([&] { return Stalled == 1; }));
    TSimpleEvent answered;
    std::jthread release([&] {
      pollfd done{.fd = answered.GetHandle(), .events = POLLIN};
      Poll(&done, 1, 3000);
      Release.SetEvent();
    });
    for (HttpConnection& other : others) {
      EXPECT_EQ(other.Receive().Body, "GET /slow -");
      EXPECT_EQ(other.Receive().Body, "POST / x");
      ASSERT_EQ(Stalled, 1) << "answered only once the stalled loop went on, in round " << round;
    }
    answered.SetEvent();
    EXPECT_EQ(stalled.Receive().Body, "stalled");
    release.join();
    Release.ResetEvent();
  }
}

TEST_F(Load, AWaitEndsOnATimeOutADisconnectAndAStop) {
  Start();
  EXPECT_EQ(Get("/wait?briefly").Body, "258");

  OpenPolls(1);
  Polls.clear();
  ASSERT_TRUE(Eventually([&] { return Waiting == 0; }));
  EXPECT_EQ(LastResult, WaitDisconnected);

  HttpConnection idle(Port);
  EXPECT_EQ(idle.Call({}).Status, 200);
  OpenPolls(3);
  Server.StopAcceptingRequests();
  EXPECT_EQ(Get("/").Status, 503);
  Server.SetActive(false);
  for (HttpConnection& poll : Polls) EXPECT_EQ(poll.Receive().Body, "2");
  EXPECT_TRUE(idle.Ends());
}

TEST_F(Load, IdleAndSlowClientsHoldNoThread) {
  Server.GetLimits().MaxResponseThreads = 1;
  Start();
  std::list<HttpConnection> slow;
  for (int i = 0; i < 100; ++i) {
    for (auto start : {"", "GET / HT", "PUT / HTTP/1.1\r\nHost: h\r\nContent-Length: 2\r\n\r\na"}) {
      slow.emplace_back(Port).Send(start);
    }
  }
  HttpConnection notReading(Port);
  notReading.Send(HttpCall{.Target = "/huge"}.Text());
  ASSERT_EQ(notReading.Receive(false).Status, 200);

  EXPECT_EQ(Get("/").Status, 200);
  slow.back().Send("b");
  EXPECT_EQ(slow.back().Receive().Body, "PUT / ab");
}

TEST_F(Load, IdleAndTricklingClientsTimeOut) {
  Server.GetLimits().TimeOut = 50;
  Start();
  EXPECT_TRUE(HttpConnection(Port).Ends());

  HttpConnection trickling(Port);
  std::string_view next = "GET /";
  EXPECT_TRUE(Eventually([&] { return Raised([&] { trickling.Send(std::exchange(next, "a")); }) != "nothing"; }));
}

TEST_F(Load, CallsStayCorrectWhileTheServerStopsAndStarts) {
  Start();
  std::atomic<int> port = Port, answered = 0;
  const auto call = [&](std::stop_token stop, int caller) {
    while (!stop.stop_requested()) {
      Raised([&] {
        HttpConnection connection(port);
        for (int i = 0; i < 20; ++i) {
          const std::string text = Format("%d.%d", caller, i);
          const HttpAnswer answer = connection.Call({"POST", "/", {}, text});
          if (answer.Status != 200) return;
          EXPECT_EQ(answer.Body, "POST / " + text);
          ++answered;
        }
      });
    }
  };
  std::vector<std::jthread> callers;
  for (int i = 0; i < 6; ++i) callers.emplace_back(call, i);
  for (int round = 0; round < 15; ++round) {
    const int goal = answered + 100;
    ASSERT_TRUE(Eventually([&] { return answered > goal; }));
    Server.SetActive(false);
    port = StartOnLoopback(Server);
  }
}

}  // namespace
}  // namespace qz::test
