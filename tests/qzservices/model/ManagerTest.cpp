#include <thread>

#include "Fixture.h"
#include "Platform/rtl/Text.h"
#include "ipc/server/SessionEvents.h"

namespace qz::test {
namespace {

using ManagerTest = ModelFixture;

TEST_F(ManagerTest, SearchesFindActiveListedSessions) {
  const auto older = NewListedSession("joe");
  const auto newer = NewListedSession("joe");
  EXPECT_EQ(Manager->FindSessionByLogonName("joe"), older);
  EXPECT_EQ(Manager->FindSession("", newer->GetSessionId()), newer);
  EXPECT_EQ(Manager->FindSession("joe", newer->GetSessionId()), newer);
  EXPECT_EQ(Manager->FindSession("Joe", newer->GetSessionId()), nullptr);
  EXPECT_EQ(Manager->FindSessionById(older->GetSessionId()), older);
  EXPECT_EQ(Manager->FindSessionById(LowerCase(older->GetSessionId())), nullptr);

  const auto temporary = Manager->CreateSession("joe", "", true);
  EXPECT_EQ(Manager->FindSessionById(temporary->GetSessionId()), nullptr);
  EXPECT_EQ(Manager->FindSession("", temporary->GetSessionId()), nullptr);
  EXPECT_EQ(Manager->ActiveSession(), temporary);
  EXPECT_FALSE(Manager->SessionExists("joe", temporary->GetSessionId(), false));

  SetSession(&Impl(newer));
  EXPECT_EQ(Manager->ActiveSession(), newer);
  older->Close();
  EXPECT_EQ(Manager->FindSessionByLogonName("joe"), newer);
}

TEST_F(ManagerTest, CloseSessionByNameTakesSessionsOut) {
  const auto joe = NewListedSession("joe");
  const auto ann = NewListedSession("ann");
  Manager->CloseSessionByName("ann", joe->GetSessionId());
  EXPECT_TRUE(joe->GetActive());
  Manager->CloseSessionByName("joe", joe->GetSessionId());
  EXPECT_FALSE(joe->GetActive());
  EXPECT_EQ(Manager->Count(), 1);

  NewListedSession("bob");
  Manager->CloseSessionByName(QzAllSessions, QzAllSessions);
  EXPECT_FALSE(ann->GetActive());
  EXPECT_EQ(Manager->SessionCount(), 0);
  EXPECT_TRUE(Log->Contains("New SessionCount: 0"));
}

TEST_F(ManagerTest, AuthenticateMakesASessionOnlyForTheRightPassword) {
  EXPECT_RAISES(Manager->Authenticate("joe", "wrong"), "EQzHTTPForbidden: Invalid username and or password!");
  EXPECT_EQ(Manager->Count(), 0);
  try {
    Manager->Authenticate("joe", "wrong");
  } catch (const EQzHTTPForbidden& error) {
    EXPECT_EQ(error.GetHTTPStatus().Code, 404);
  }

  const std::string id = Manager->Authenticate("joe", "secret");
  EXPECT_EQ(id.size(), 40u);
  ASSERT_NE(Session(), nullptr);
  EXPECT_EQ(Session()->GetSessionId(), id);
  EXPECT_EQ(Session()->GetRoleName(), "user");
  EXPECT_FALSE(Log->Contains("secret"));
  EXPECT_FALSE(Log->Contains(id));

  // A caller with a session is refused like anybody else: its own session proves nothing about the password.
  EXPECT_RAISES(Manager->Authenticate("joe", "wrong"), "EQzHTTPForbidden: Invalid username and or password!");
  EXPECT_EQ(Manager->Count(), 1);
}

TEST_F(ManagerTest, AuthenticateWithinARequestThatHasTransportCredentials) {
  Server.UseCookies = true;
  Server.OnResponse = [&](TQzCustomHTTPServer*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
    SetSession(nullptr);
    // As if the request had come with Basic credentials of ann.
    request->AuthenticationType = authBasic;
    request->LogonName = "ann";
    response->SetWwwAuthenticate("Basic realm=\"test\"");
    const TQzAppServerQueryParams params(request->UrlData.QueryString);
    std::string answer;
    try {
      if (params.ValueOfField("op") == "logoff") {
        SetSession(&Impl(Manager->FindSessionByLogonName("ann")));
        Manager->Logoff();
      } else {
        const std::string id = Manager->Authenticate(params.ValueOfField("user"), params.ValueOfField("pass"));
        answer = Session()->GetSessionId() == id ? Session()->GetLogonName() : "another session";
      }
    } catch (const EQzHTTPException& error) {
      answer = std::to_string(error.GetHTTPStatus().Code) + " " + error.GetMessage();
    }
    answer += " | " + std::string(response->GetCookie("X-Session-Id")) + " | " + response->GetWwwAuthenticate();
    SetSession(nullptr);
    response->SetResponseText(answer);
  };
  const int port = StartOnLoopback(Server, "/");
  const auto call = [&](std::string_view query) { return Fetch(port, {.Target = "/?" + std::string(query)}).Body; };

  // Another user's credentials do not stand in for a password.
  EXPECT_EQ(call("user=joe&pass=wrong"), "404 Invalid username and or password! |  | Basic realm=\"test\"");
  EXPECT_EQ(Manager->Count(), 0);
  const std::string joe = call("user=joe&pass=secret");
  EXPECT_TRUE(joe.starts_with("joe | ")) << joe;
  EXPECT_TRUE(joe.ends_with("; Path=/ | ")) << joe;
  EXPECT_EQ(joe.size(), std::string("joe | ; Path=/ | ").size() + 40) << joe;
  // The request's own user needs no password here: the transport has checked it.
  EXPECT_TRUE(call("user=ann&pass=").starts_with("ann | ")) << joe;
  EXPECT_EQ(Manager->Count(), 2);

  EXPECT_EQ(call("op=logoff"),
            "401 401 Unauthorized. | deleted; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT | Basic realm=\"test\"");
  Server.SetActive(false);
  EXPECT_EQ(Manager->FindSessionByLogonName("ann"), nullptr);
  EXPECT_NE(Manager->FindSessionByLogonName("joe"), nullptr);
}

TEST_F(ManagerTest, OperationsOnTheCurrentSessionNeedOne) {
  const std::string missing = "EQzHTTPNotFound: The specified session does not (or no longer) exist(s)!";
  EXPECT_RAISES(Manager->KeepSessionAlive(), missing);
  EXPECT_RAISES(Manager->SetSessionTimeOut(5), missing);
  EXPECT_RAISES(Manager->SetSessionUserName("x"), missing);
  EXPECT_RAISES(Manager->Advise("Shop", "OnAdded", true, "JSON", ""), missing);
  EXPECT_RAISES(Manager->GetCurrentSession(), "EQzHTTPForbidden: There is no active session!");
  EXPECT_RAISES(Manager->NewSession(), "EQzHTTPNotFound: Invalid username and or password!");
  EXPECT_RAISES(Manager->GetEvent(100), "Exception: Please use the JSON GetEvent entry!");
  EXPECT_NO_THROW(Manager->CloseSession());
  EXPECT_NO_THROW(Manager->Logoff());

  const auto session = NewListedSession("DOMAIN\\joe");
  SetSession(&Impl(session));
  Manager->SetSessionTimeOut(0);
  EXPECT_EQ(session->GetSessionTimeOut(), 1);
  Manager->SetSessionTimeOut(60);
  Manager->SetSessionUserName("Joe Smith");
  EXPECT_EQ(session->GetUserAlias(), "Joe Smith");
  EXPECT_EQ(session->GetUserName(), "joe");
  const TQzAppServerSessionInfo info = Manager->GetCurrentSession();
  EXPECT_EQ(info.SessionHash, QzSessionHash(session->GetSessionId()));
  EXPECT_EQ(info.Domain, "DOMAIN");
  EXPECT_EQ(info.UserName, "DOMAIN\\joe");
  EXPECT_FALSE(info.Temporary);

  Manager->CloseSession();
  EXPECT_FALSE(session->GetActive());
  EXPECT_EQ(Manager->Count(), 0);
}

TEST_F(ManagerTest, LogoffClosesEverySessionOfTheUser) {
  const auto first = NewListedSession("joe");
  const auto second = NewListedSession("joe");
  const auto other = NewListedSession("ann");
  const auto third = NewListedSession("joe");
  SetSession(&Impl(first));
  Manager->Logoff();
  for (const auto& session : {first, second, third}) EXPECT_FALSE(session->GetActive());
  EXPECT_TRUE(other->GetActive());
  EXPECT_EQ(Manager->Count(), 1);
}

TEST_F(ManagerTest, AdministratorsSeeHashesAndDropSessions) {
  const auto joe = NewListedSession("joe");
  const auto hidden = NewListedSession("joe");
  hidden->SetSessionTimeOut(2147483647);
  SetSession(&Impl(joe));
  EXPECT_RAISES(Manager->GetSessions(), "EQzHTTPForbidden: Forbidden");
  EXPECT_RAISES(Manager->DropSession("x"), "EQzHTTPForbidden: Forbidden");

  const auto ann = Manager->CreateSession("ann", "Administrator", false);
  const TQzAppServerSessionInfos sessions = Manager->GetSessions();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].SessionHash, QzSessionHash(joe->GetSessionId()));
  EXPECT_EQ(sessions[1].UserName, "ann");

  Manager->DropSession("unknown");
  EXPECT_TRUE(joe->GetActive());
  Manager->DropSession(sessions[0].SessionHash);
  EXPECT_FALSE(joe->GetActive());
  EXPECT_EQ(Manager->FindSessionByLogonName("joe"), hidden);
}

TEST_F(ManagerTest, SessionExistsNeedsUserAndId) {
  const auto joe = NewListedSession("joe");
  EXPECT_TRUE(Manager->SessionExists("joe", joe->GetSessionId(), false));
  EXPECT_FALSE(Manager->SessionExists("ann", joe->GetSessionId(), false));
  joe->Close();
  EXPECT_FALSE(Manager->SessionExists("joe", joe->GetSessionId(), false));
  EXPECT_TRUE(Log->Contains("The session does NOT (or no longer) exist!"));
}

TEST_F(ManagerTest, ALockThatIsHeldNamesItsHolder) {
  Manager->Lock("Test.Holder", 100);
  std::string raised;
  std::thread([&] { raised = Raised([&] { Manager->Lock("Test.Waiter", 100); }); }).join();
  Manager->Unlock();
  EXPECT_EQ(raised.substr(0, raised.find(" (Thread: ")),
            "Exception: Failed to get a SessionManagerLock!\r\nThe session is already locked by: Test.Holder");
  EXPECT_NO_THROW(Manager->SessionCount());

  // GetSesssion serves a holder of the lock, and nobody else.
  NewListedSession();
  Manager->Lock("Test.Holder");
  EXPECT_NE(Manager->GetSession(0), nullptr);
  std::thread([&] {
    class TProbe : public TQzAppServerSessionManager {
     public:
      using TQzAppServerSessionManager::GetSesssion;
    };
    raised = Raised([&] { static_cast<TProbe*>(Manager)->GetSesssion(0); });
  }).join();
  Manager->Unlock();
  EXPECT_EQ(raised, "Exception: You must lock the sessionmanager before you can get a session!");
}

TEST_F(ManagerTest, CreatedHandlersRunUnlockedAndInOrder) {
  std::vector<std::string> seen;
  TQzAppServerSessionManager* const manager = Manager;
  AddOnSessionCreated([&seen, manager](const Ref<IQzAppServerSession>& session) {
    // A handler may use the manager, and register handlers, from another thread.
    std::thread([&] { manager->SessionCount(); }).join();
    AddOnSessionCreated([](const Ref<IQzAppServerSession>&) {});
    seen.push_back("first:" + session->GetLogonName());
  });
  AddOnSessionCreated([&seen](const Ref<IQzAppServerSession>& session) {
    seen.push_back("second:" + std::string(session->GetTempSession() ? "temp" : "listed"));
  });
  Manager->CreateSession("joe", "", false);
  Manager->CreateSession("ann", "", true);
  EXPECT_EQ(seen, (std::vector<std::string>{"first:joe", "second:listed", "first:ann", "second:temp"}));
  ClearSessionCreatedHandlers();
}

TEST_F(ManagerTest, OnCreateSessionMaySupplyTheSession) {
  class TMySession : public TQzAppServerSession {
   public:
    using TQzAppServerSession::TQzAppServerSession;
  };
  Manager->OnCreateSession = [](TQzAppServerSessionManager* manager, const std::string& user, bool temp) {
    return Ref<IQzAppServerSession>(MakeRef<TMySession>(manager, user, temp));
  };
  const auto session = Manager->CreateSession("joe", "boss", false);
  EXPECT_NE(dynamic_cast<TMySession*>(session.get()), nullptr);
  EXPECT_EQ(Impl(session).GetRoleName(), "boss");
  EXPECT_EQ(Manager->Count(), 1);
}

// Its time-out ends while OnCreateSession still holds it, before the manager lists it.
TEST_F(ManagerTest, ASessionThatTimesOutBeforeItIsListedStillTimesOut) {
  const int saved = SESSIONTIMEOUT.exchange(1);
  const ScopeExit restore([&] { SESSIONTIMEOUT = saved; });
  Manager->OnCreateSession = [](TQzAppServerSessionManager* manager, const std::string& user, bool temp) {
    const auto session = MakeRef<TQzAppServerSession>(manager, user, temp);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return Ref<IQzAppServerSession>(session);
  };
  Manager->CreateSession("joe", "", false);
  Manager->OnCreateSession = {};
  EXPECT_EQ(Manager->SessionCount(), 1);
  for (int waited = 0; waited < 100 && Manager->SessionCount() > 0; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(Manager->SessionCount(), 0);
}

TEST_F(ManagerTest, ClosedSessionsAreDestroyedOutsideTheLock) {
  static std::string seen;
  class TWatched : public TQzAppServerSession {
   public:
    using TQzAppServerSession::TQzAppServerSession;
    ~TWatched() override {
      // Work that another thread does for the destruction, as a value's destructor may ask of it.
      TQzAppServerSessionManager* const manager = GetSessionManager();
      std::thread([manager] { seen = Raised([&] { manager->SessionCount(); }); }).join();
    }
  };
  const auto watched = [](TQzAppServerSessionManager* manager, const std::string& user, bool temp) {
    return Ref<IQzAppServerSession>(MakeRef<TWatched>(manager, user, temp));
  };
  for (const bool byClosing : {false, true}) {
    seen.clear();
    Manager->OnCreateSession = watched;
    NewListedSession("watched")->Close();
    Manager->OnCreateSession = {};
    // Either call takes the session that was closed in place out of the list, and so drops its last reference.
    if (byClosing) {
      Manager->CloseSessionByName("nobody", "nothing");
    } else {
      NewListedSession("joe");
    }
    EXPECT_EQ(seen, "nothing") << byClosing;
  }
}

TEST_F(ManagerTest, SessionsThatOutliveTheirManagerAreClosedAndLeftAlone) {
  auto* manager = new TQzAppServerSessionManager(&Server);
  const auto session = manager->CreateSession("joe", "", false);
  SetSession(nullptr);
  session->SetSessionTimeOut(1);
  delete manager;
  EXPECT_FALSE(session->GetActive());
  EXPECT_EQ(Impl(session).GetSessionManager(), nullptr);
  EXPECT_NO_THROW(session->GetUserValues()->SetValue("x", TValue(1)));
}

}  // namespace
}  // namespace qz::test
