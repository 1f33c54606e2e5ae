#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "AppServerFixture.h"

namespace qz::test {
namespace {

/// Lines of the whole run, with the names of the threads that wrote them, and every session id that the run handed
/// out: no line may hold one, in any place or form.
class LogAudit : public testing::Environment, public TInterfacedObject, public virtual IQzLogAppender {
 public:
  void SetUp() override {
    Logger().AddAppender(this);
    AddOnSessionCreated([this](const Ref<IQzAppServerSession>& session) {
      const std::lock_guard lock(FLock);
      FIds.insert(session->GetSessionId());
    });
  }
  void TearDown() override {
    Logger().RemoveAppender(this);
    const std::lock_guard lock(FLock);
    // Ids are 40 letters and digits, a temporary one "!" and 39: look at every run of letters and digits that long.
    size_t found = 0;
    for (size_t i = 0; i < FText.size();) {
      size_t end = i;
      while (end < FText.size() && std::isalnum(static_cast<unsigned char>(FText[end]))) ++end;
      for (size_t at = i; at + 39 <= end; ++at) {
        for (const size_t size : {39, 40}) {
          const std::string part = FText.substr(at, size);
          if (at + size <= end && (FIds.contains(part) || FIds.contains("!" + part))) {
            ADD_FAILURE() << "a session id in the log: " << FText.substr(FText.rfind('\n', at) + 1, 200);
            if (++found == 5) return;
          }
        }
      }
      i = end + 1;
    }
  }

  void Write(std::string_view, std::string_view, TQzLogLevel, std::string_view message, const TValue* data,
             TQzLogIndent) override {
    const std::lock_guard lock(FLock);
    FText.append(QzGetThreadName()).append(" ").append(message);
    if (data) FText.append(" ").append(data->ToString());
    FText.append("\n");
  }
  std::string GetAppenderName() const override { return "Audit"; }

 private:
  std::mutex FLock;
  std::string FText;
  std::set<std::string> FIds;
};

// Held by the test framework, which frees it; the logger's reference is dropped in TearDown.
[[maybe_unused]] testing::Environment* const Audit = testing::AddGlobalTestEnvironment(new LogAudit);

int ThreadCount() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
  }
  return 0;
}

/// Counts the lines that end a session by its time-out.
class TimeOutCount : public TInterfacedObject, public virtual IQzLogAppender {
 public:
  void Write(std::string_view, std::string_view, TQzLogLevel, std::string_view message, const TValue*,
             TQzLogIndent) override {
    if (message.ends_with(" timed out. The session will be closed.")) ++Count;
  }
  std::string GetAppenderName() const override { return "TimeOuts"; }
  std::atomic<int> Count = 0;
};

using TimeOuts = AppServerFixture;

TEST_F(TimeOuts, ThousandsOfSessionsExpireWithoutAThreadEach) {
  const int saved = SESSIONTIMEOUT.exchange(1);
  const Ref<TimeOutCount> timeOuts = MakeRef<TimeOutCount>();
  Logger().AddAppender(timeOuts);
  const ScopeExit restore = [&] {
    SESSIONTIMEOUT = saved;
    Logger().RemoveAppender(timeOuts.get());
  };
  Start();
  std::atomic<bool> done = false;
  std::atomic<int> most = 0;
  std::thread sampler([&] {
    while (!done) {
      most = std::max(most.load(), ThreadCount());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // Half log on by message, half by their HTTP credentials.
  const std::string bob = BasicAuthorization("bob", "pw");
  constexpr int Count = 3000;
  for (int i = 0; i < Count; ++i) {
    const HttpAnswer answer = i % 2 ? Get("json/SessionManager/Authenticate?userName=ann&passWord=pw")
                                    : Get("json/SessionManager/NewSession", {bob});
    ASSERT_EQ(answer.Status, 200) << i << " " << answer.Body;
  }
  EXPECT_TRUE(Eventually([&] { return Sessions.SessionCount() == 0 && timeOuts->Count == Count; }));
  done = true;
  sampler.join();
  EXPECT_EQ(timeOuts->Count, Count);
  EXPECT_LT(most, 40);
}

TEST_F(TimeOuts, TenThousandOpenSessionsCostNoMoreThreadsThanOne) {
  std::vector<Ref<IQzAppServerSession>> sessions{Sessions.CreateSession("ann", "staff", false)};
  const int threads = ThreadCount();
  for (int i = 1; i < 10'000; ++i) sessions.push_back(Sessions.CreateSession("ann", "staff", false));
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_EQ(Sessions.SessionCount(), 10'000);
}

}  // namespace
}  // namespace qz::test
