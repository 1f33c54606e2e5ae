#include <thread>

#include "Fixture.h"
#include "Platform/rtl/Variant.h"
#include "common/uQzEncodings.h"

namespace qz::test {
namespace {

using namespace std::chrono_literals;

class SessionTest : public ModelFixture {
 protected:
  ~SessionTest() override { SESSIONTIMEOUT = 300; }

  bool IsListed(const Ref<IQzAppServerSession>& session) {
    for (int i = 0; i < Manager->SessionCount(); ++i) {
      if (Manager->GetSession(i) == session) return true;
    }
    return false;
  }
};

/// A component that counts its destruction.
class TTracked : public TComponent {
 public:
  explicit TTracked(int& destroyed, TComponent* owner = nullptr) : TComponent(owner), FDestroyed(destroyed) {}
  ~TTracked() override { ++FDestroyed; }

 private:
  int& FDestroyed;
};

TEST_F(SessionTest, IdsAreFortyLettersAndDigits) {
  const auto listed = NewListedSession();
  const auto temporary = Manager->CreateSession("joe", "user", true);
  const std::string id = listed->GetSessionId();
  EXPECT_EQ(id.size(), 40u);
  EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), id.npos);
  EXPECT_EQ(temporary->GetSessionId().size(), 40u);
  EXPECT_EQ(temporary->GetSessionId()[0], '!');
  EXPECT_NE(QzNewSessionId(), QzNewSessionId());

  EXPECT_TRUE(IsListed(listed));
  EXPECT_FALSE(IsListed(temporary));
  EXPECT_EQ(temporary->GetSessionTimeOut(), 0);
  EXPECT_EQ(listed->GetSessionTimeOut(), 300);
  EXPECT_RAISES(temporary->SetSessionTimeOut(5), "Exception: Not supported for Temp Sessions!");
  EXPECT_RAISES(temporary->GetUserValues(),
                "ENotSupportedException: User values are not supported by temporary sessions!");
  EXPECT_RAISES(temporary->Advise("*", "*", true, sfJSON, ""),
                "EQzAppServerException: Advise is not supported by temporary sessions!");
  // Destroying a temporary session waits for no timer.
  SetSession(nullptr);
}

TEST_F(SessionTest, LogsNameSessionsByTheirHashOnly) {
  const auto session = NewListedSession();
  const std::string id = session->GetSessionId();
  session->SetValue("x", TValue(1));
  Manager->CloseSessionByName("joe", id);
  EXPECT_TRUE(Log->Contains("Session " + QzSessionHash(id) + " started for joe"));
  EXPECT_TRUE(Log->Contains(QzSessionHash(id)));
  EXPECT_FALSE(Log->Contains(id));
  // Hexadecimal, so that an administrator can pass it in a query or a path as it stands.
  EXPECT_EQ(QzSessionHash(id), QzHashString(id, beHex));
  EXPECT_EQ(QzSessionHash(id).find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(SessionTest, LogonNamesGiveDomainUserAndAlias) {
  const auto domain = NewListedSession("DOMAIN\\joe");
  EXPECT_EQ(domain->GetDomainName(), "DOMAIN");
  EXPECT_EQ(domain->GetUserName(), "joe");
  EXPECT_EQ(domain->GetUserAlias(), "joe");
  EXPECT_EQ(domain->GetLogonName(), "DOMAIN\\joe");

  const auto plain = NewListedSession("joe");
  EXPECT_EQ(plain->GetDomainName(), "");
  EXPECT_EQ(plain->GetUserName(), "joe");
  Impl(plain).SetUserName("Joe Smith");
  EXPECT_EQ(plain->GetUserName(), "Joe Smith");
  EXPECT_EQ(plain->GetUserAlias(), "joe");
  EXPECT_EQ(Impl(plain).GetRoleName(), "user");
  EXPECT_EQ(Impl(plain).GetLanguageId(), 9);
  EXPECT_EQ(Impl(plain).GetRemoteIp(), "0.0.0.0");
}

TEST_F(SessionTest, ValuesHoldInterfacesByAReference) {
  const auto session = NewListedSession();
  const auto counted = MakeRef<TObjectListener>();
  const int before = counted->GetRefCount();
  session->SetValue("listener", TValue(Ref<IQzObject>(counted.get())));
  EXPECT_GT(counted->GetRefCount(), before);
  EXPECT_TRUE(session->HasValue("listener"));
  session->ClearValue("listener");
  EXPECT_EQ(counted->GetRefCount(), before);
  EXPECT_FALSE(session->HasValue("listener"));

  session->SetValue("n", TValue(0));
  EXPECT_TRUE(session->HasValue("n"));
  EXPECT_EQ(session->GetValue("n").As<int>(), 0);
  session->SetValue("null", TValue(static_cast<TObject*>(nullptr)));
  EXPECT_FALSE(session->HasValue("null"));
  session->SetValue("n", TValue(Variant()));
  EXPECT_FALSE(session->HasValue("n"));
  EXPECT_TRUE(session->GetValue("missing").IsEmpty());
}

TEST_F(SessionTest, ValuesOwnUnownedComponentsOnly) {
  int destroyed = 0;
  const auto session = NewListedSession();
  auto* first = new TTracked(destroyed);
  session->SetValue("c", TValue(static_cast<TObject*>(first)));
  // Storing the same object again keeps it.
  session->SetValue("c", TValue(static_cast<TObject*>(first)));
  EXPECT_EQ(destroyed, 0);
  session->SetValue("c", TValue(static_cast<TObject*>(new TTracked(destroyed))));
  EXPECT_EQ(destroyed, 1);

  TComponent owner;
  auto* owned = new TTracked(destroyed, &owner);
  session->SetValue("c", TValue(static_cast<TObject*>(owned)));
  EXPECT_EQ(destroyed, 2);
  session->ClearValue("c");
  EXPECT_EQ(destroyed, 2);

  session->SetValue("last", TValue(static_cast<TObject*>(new TTracked(destroyed))));
  session->Close();
  EXPECT_EQ(destroyed, 3);
}

TEST_F(SessionTest, UserValuesBelongToTheLogonName) {
  const auto first = NewListedSession("joe");
  const auto second = NewListedSession("joe");
  const auto other = NewListedSession("ann");
  first->GetUserValues()->SetValue("cart", TValue(3));
  EXPECT_EQ(second->GetUserValues()->GetValue("cart").As<int>(), 3);
  EXPECT_EQ(second->GetUserValues().get(), first->GetUserValues().get());
  EXPECT_FALSE(other->GetUserValues()->HasValue("cart"));
}

TEST_F(SessionTest, AnIdleSessionTimesOut) {
  SESSIONTIMEOUT = 1;
  const auto idle = NewListedSession();
  EXPECT_TRUE(Eventually([&] { return !idle->GetActive(); }));
  EXPECT_FALSE(IsListed(idle));
  EXPECT_TRUE(Log->Contains("Session " + QzSessionHash(idle->GetSessionId()) + " timed out."));

  // Calls keep a session alive.
  const auto busy = NewListedSession();
  for (int i = 0; i < 6; ++i) {
    std::this_thread::sleep_for(300ms);
    busy->ResetSessionTimer();
  }
  EXPECT_TRUE(busy->GetActive());
}

TEST_F(SessionTest, PausesAreCounted) {
  SESSIONTIMEOUT = 1;
  const auto session = NewListedSession();
  // Two long polls pause the one session; the first to end must not restart its time-out.
  session->StopSessionTimer();
  session->StopSessionTimer();
  session->StartSessionTimer();
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(session->GetActive());
  session->StartSessionTimer();
  EXPECT_TRUE(Eventually([&] { return !session->GetActive(); }));
}

TEST_F(SessionTest, ANewTimeOutCountsFromNow) {
  const auto session = NewListedSession();
  session->SetSessionTimeOut(1);
  EXPECT_EQ(session->GetSessionTimeOut(), 1);
  EXPECT_TRUE(Eventually([&] { return !session->GetActive(); }));

  // Seconds beyond 32 bits of milliseconds do not wrap round to a short wait.
  const auto forever = NewListedSession();
  forever->SetSessionTimeOut(2147483647);
  std::this_thread::sleep_for(200ms);
  EXPECT_TRUE(forever->GetActive());
}

TEST_F(SessionTest, AClosingIsLoggedInItsOrder) {
  // Closed by a call, by its time-out or by its last reference, a session logs its closing, then the end of its
  // time-out, then its end.
  enum TEnd { ByCall, ByTimeOut, ByRelease };
  for (const TEnd end : {ByCall, ByTimeOut, ByRelease}) {
    SESSIONTIMEOUT = end == ByTimeOut ? 1 : 300;
    Ref<IQzAppServerSession> session =
        end == ByRelease ? MakeRef<TQzAppServerSession>(nullptr, "joe", false) : NewListedSession();
    const std::string hash = QzSessionHash(session->GetSessionId());
    const std::string timerEnd = "Sessiontimer for session " + hash + " removed";
    bool endedBeforeHandler = true;
    Impl(session).OnCloseSession = [&](TObject*) { endedBeforeHandler = Log->Contains(timerEnd); };
    if (end == ByCall) Manager->CloseSessionByName("joe", session->GetSessionId());
    session = nullptr;
    ASSERT_TRUE(Eventually([&] { return Log->Contains("Session " + hash + " closed."); })) << end;
    EXPECT_FALSE(endedBeforeHandler) << end;
    const std::string text = Log->Text();
    const size_t timedOut = text.find("Session " + hash + " timed out."),
                 closing = text.find("Closing Session " + hash), ended = text.find(timerEnd),
                 gone = text.find("Session " + hash + " closed.");
    EXPECT_EQ(timedOut != text.npos, end == ByTimeOut);
    if (end == ByTimeOut) {
      EXPECT_LT(timedOut, closing);
    }
    EXPECT_LT(closing, ended) << end;
    EXPECT_LT(ended, gone) << end;
    EXPECT_EQ(text.find(timerEnd, ended + 1), text.npos) << "logged once";
  }
}

TEST_F(SessionTest, ThreadsRunWithTheirMakersSession) {
  EXPECT_EQ(Session(), nullptr);
  const auto session = NewListedSession();
  SetSession(&Impl(session));
  class TProbe : public TQzSessionThread {
   public:
    ~TProbe() override { WaitFor(); }
    TQzAppServerSession* Seen = nullptr;

   protected:
    void Execute() override {
      TQzSessionThread::Execute();
      Seen = Session();
    }
  } probe;
  SetSession(nullptr);
  probe.Start();
  probe.WaitFor();
  EXPECT_EQ(probe.Seen, &Impl(session));
}

TEST_F(SessionTest, TheThreadKeepsItsSessionAlive) {
  Ref<IQzAppServerSession> session = NewListedSession();
  const std::string id = session->GetSessionId();
  SetSession(&Impl(session));
  session = nullptr;
  // Closed and dropped by another thread while this one still works with it.
  std::thread([&] { Manager->CloseSessionByName("joe", id); }).join();
  ASSERT_NE(Session(), nullptr);
  EXPECT_EQ(Session()->GetSessionId(), id);
  EXPECT_FALSE(Session()->GetActive());
}

TEST_F(SessionTest, AThreadMadeInARequestKnowsTheClientButNoSecret) {
  class TProbe : public TQzSessionThread {
   public:
    ~TProbe() override { WaitFor(); }
    std::string Seen;

   protected:
    void Execute() override {
      TQzSessionThread::Execute();
      Seen = Session()->GetValue("HTTP_REQUEST.Address.RemoteAddress").ToString() + " " +
             Session()->GetValue("HTTP_REQUEST.FullURL").ToString();
    }
  };
  Server.OnResponse = [&](TQzCustomHTTPServer*, TQzHTTPServerRequest*, TQzHTTPServerResponse* response) {
    SetSession(nullptr);
    Manager->CreateSession("joe", "user", false);
    TProbe probe;
    probe.Start();
    probe.WaitFor();
    SetSession(nullptr);
    response->SetResponseText(probe.Seen);
  };
  const int port = StartOnLoopback(Server, "/");
  const HttpAnswer answer =
      Fetch(port, {.Target = "/json/SessionManager/Authenticate/joe/first?passWord=second&sessionId=third&a=1"});
  Server.SetActive(false);
  EXPECT_TRUE(answer.Body.starts_with("127.0.0.1 http")) << answer.Body;
  EXPECT_TRUE(answer.Body.ends_with("/json/SessionManager/Authenticate/***?passWord=***&sessionId=***&a=1"))
      << answer.Body;
}

TEST_F(SessionTest, SetSessionLogsTheRequestOnAndTellsTheServer) {
  std::vector<std::string> seen;
  Server.OnAuthenticate = [&](TQzCustomHTTPServer*, const std::string& user, bool success) {
    seen.push_back(user + (success ? "+" : "-"));
  };
  TQzAppServerSession* notified = nullptr;
  OnSetThreadSession = [&](TQzAppServerSession* session) { notified = session; };
  const auto session = NewListedSession("ann");
  SetSession(&Impl(session));
  EXPECT_EQ(notified, &Impl(session));
  EXPECT_EQ(seen.back(), "ann+");
  OnSetThreadSession = {};
}

TEST_F(SessionTest, MaskedURLsKeepNoSecrets) {
  EXPECT_EQ(QzMaskURL("http://joe:pw@host/json/SessionManager/Authenticate?userName=joe&passWord=x"),
            "http://joe:***@host/json/SessionManager/Authenticate?userName=joe&passWord=***");
  EXPECT_EQ(QzMaskQuery("sessionId=abc&b=2&X-Session-Id=q"), "sessionId=***&b=2&X-Session-Id=***");
  EXPECT_EQ(QzMaskQuery("a=1&b"), "a=1&b");
  EXPECT_EQ(QzMaskQuery("sessionHeader=%7B%22SessionId%22%3A%22abc%22%7D&x=1"), "sessionHeader=***&x=1");
  EXPECT_EQ(QzMaskURL("/json/SessionManager/SessionExists/joe/abc/false#top"),
            "/json/SessionManager/SessionExists/***#top");
  EXPECT_EQ(QzMaskURL("/json/Shop/Add/1/2?pwd=x"), "/json/Shop/Add/1/2?pwd=***");
}

}  // namespace
}  // namespace qz::test
