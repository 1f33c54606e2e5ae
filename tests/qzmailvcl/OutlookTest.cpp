#include <thread>

#include "MailTesting.h"
#include "mapi/uQzMAPIOutlook.h"
#include "mapi/uQzMAPISession.h"

namespace qz::test {
namespace {

using namespace vcl;
using Step = TQzScriptedOutlook::TStep;

constexpr HRESULT ServerUnreachable = static_cast<HRESULT>(0x80040115);

Step Start(int64_t after = 0) { return {after, TQzScriptedOutlook::SyncStart, {}}; }
Step Progress(int64_t after, int value) { return {after, TQzScriptedOutlook::Progress, {1, "Receiving", value, 10}}; }
Step Failure(int64_t after) {
  return {after, TQzScriptedOutlook::OnError, {ServerUnreachable, "The server cannot be reached."}};
}
Step End(int64_t after) { return {after, TQzScriptedOutlook::SyncEnd, {}}; }

struct SendReceive : MailSystem {
  SendReceive() { Mail.Logon(); }

  std::vector<std::string> JournalOfGroups() const {
    std::vector<std::string> entries;
    for (const auto& entry : Outlook->Journal) {
      if (entry.find(".Start") != std::string::npos || entry.find(".Stop") != std::string::npos) {
        entries.push_back(entry);
      }
    }
    return entries;
  }
  double Seconds() const { return (Clock->Now().Days - Began.Days) * 86400; }

  TQzMAPISession Mail;
  TDateTime Began = Clock->Now();
};

// Counts its own end, to show that an instance left to itself is freed.
struct Counted : TQzOutlookSyncObjects {
  Counted(Ref<IQzMAPISession> session, int& freed) : TQzOutlookSyncObjects(session), Freed(freed) {}
  ~Counted() override { ++Freed; }
  int& Freed;
};

TEST_F(SendReceive, AStalledGroupIsStoppedAndTheNextOneRuns) {
  Outlook->AddGroup("Stalled", {Start(), Progress(1000, 1)});
  Outlook->AddGroup("Work", {Start(), Progress(500, 5), End(2000)});
  Mail.FlushQueues(0);  // the session asks the component, which runs Outlook's groups and waits
  EXPECT_EQ(Outlook->Journal, (std::vector<std::string>{"Stalled.Start", "Stalled.Stop", "Work.Start"}));
  // 15 seconds after the last progress, then the second group's 2.5 seconds.
  EXPECT_NEAR(Seconds(), 16 + 2.5, 0.25);
}

TEST_F(SendReceive, AnUnhandledErrorIsRaisedAfterAllGroupsHaveRun) {
  Outlook->AddGroup("Office", {Start(), Failure(300), End(10)});
  Outlook->AddGroup("Home", {Start(), End(400)});
  try {
    Mail.FlushQueues(0);
    ADD_FAILURE();
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.GetErrorCode(), ServerUnreachable);
    EXPECT_STREQ(error.what(), "The server cannot be reached.");
  }
  EXPECT_EQ(Outlook->Journal, (std::vector<std::string>{"Office.Start", "Home.Start"}));

  // A handler that takes the error keeps it from being raised; the events name their group.
  TQzOutlookSyncObjects sync(Mail.GetIntSession());
  std::vector<std::string> seen;
  sync.OnSyncStart = [&](TQzOutlookSyncObject* group) {
    seen.push_back("start " + OleGet(group->GetSyncObject(), "Count", {}).ToString());
  };
  sync.OnProgress = [&](TQzOutlookSyncObject*, TQzSyncObjectState state, std::string_view text, int value, int max) {
    seen.push_back(Format("%s %d/%d %d", text, value, max, state == olSyncStarted));
  };
  sync.OnError = [&](TQzOutlookSyncObject* group, HRESULT code, std::string_view text, bool& handled) {
    EXPECT_EQ(group, &sync.GetItem(0));
    seen.push_back(Format("error %.8X %s", static_cast<uint32_t>(code), text));
    handled = true;
  };
  sync.OnSyncEnd = [&](TQzOutlookSyncObject*) { seen.push_back("end"); };
  EXPECT_THROW(sync.OnSyncStart(&sync.GetItem(0)), EOleError);  // a group has no Count: late binding checks names
  sync.OnSyncStart = [&](TQzOutlookSyncObject*) { seen.push_back("start"); };
  sync.FlushQueues(true);
  EXPECT_EQ(sync.GetLastErrorCode(), S_OK);
  // The error ends the wait for Office; its end comes while Home runs.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"start", "error 80040115 The server cannot be reached.", "start", "end", "end"}));
}

TEST_F(SendReceive, WithoutGroupsOutlooksCommandRuns) {
  Outlook->Controls = {7095};
  Mail.FlushQueues(0);
  EXPECT_EQ(Outlook->Journal,
            (std::vector<std::string>{"Inbox.GetExplorer", "Control 7095.Execute", "Explorer.Close"}));

  Outlook->Controls = {};
  Outlook->Journal.clear();
  try {
    OutlookFlushQueus(Mail.GetIntSession(), true);
    ADD_FAILURE();
  } catch (const EQzMAPIException& error) {
    EXPECT_EQ(error.GetErrorCode(), E_FAIL);
    EXPECT_STREQ(error.what(), "The command bars have no control 7095");
  }
  EXPECT_EQ(Outlook->Journal, (std::vector<std::string>{"Inbox.GetExplorer", "Explorer.Close"}));
}

TEST_F(SendReceive, AFlushThatDoesNotWaitFreesItselfOnceNoGroupIsBusy) {
  int freed = 0;
  auto start = [&] {
    auto* sync = new Counted(Mail.GetIntSession(), freed);
    sync->SetDestroyAfterSync(true);
    sync->FlushQueues(false);
  };

  // Without groups nothing would report an end.
  Outlook->Controls = {5488};
  start();
  EXPECT_TRUE(WaitFor([&] { return freed == 1; }));

  TQzScriptedObject& office = Outlook->AddGroup("Office", {Start(), End(1000)});
  Outlook->AddGroup("Home", {Start(), Failure(3000)});
  start();
  EXPECT_EQ(JournalOfGroups(), (std::vector<std::string>{"Office.Start", "Home.Start"}));
  Clock->Advance(1500);
  QCoreApplication::processEvents();
  EXPECT_EQ(freed, 1);  // Home is still busy
  Clock->Advance(2000);
  EXPECT_TRUE(WaitFor([&] { return freed == 2; }));  // an error may be a group's last word

  // An end reported on another thread.
  start();
  std::thread([&] { office.Fire(TQzScriptedOutlook::SyncEnd, {}); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(freed, 2);  // Home has not ended
  Clock->Advance(3000);
  EXPECT_TRUE(WaitFor([&] { return freed == 3; }));

  // The component's flag 0x20 returns at once.
  Mail.FlushQueues(0x20);
  EXPECT_EQ(office.GetSinkCount(), 1u);
  Clock->Advance(5000);
  EXPECT_TRUE(WaitFor([&] { return office.GetSinkCount() == 0; }));
}

}  // namespace
}  // namespace qz::test
