#include "MailTesting.h"
#include "mapi/uQzMAPISession.h"

namespace qz::test {
namespace {

using namespace vcl;

struct Session : MailSystem {
  TQzMAPISession Mail;
  std::vector<std::string> Events;

  Session() {
    auto note = [this](const char* name) {
      return [this, name](TObject* sender) {
        EXPECT_EQ(sender, &Mail);
        Events.emplace_back(name);
      };
    };
    Mail.OnBeforeLogon = note("BeforeLogon");
    Mail.OnAfterLogon = note("AfterLogon");
    Mail.OnBeforeLogoff = note("BeforeLogoff");
    Mail.OnAfterLogoff = note("AfterLogoff");
  }
};

TEST_F(Session, LogonHandsOverItsOptionsAndFiresItsEventsInOrder) {
  TQzMAPILogonInfo& logon = Mail.GetLogonInfo();
  logon.SetProfileName("Ann");
  logon.SetPassword("s3cret");
  logon.SetShared(true);
  logon.SetNoMail(true);
  logon.SetMultiThreadedNotifications(true);
  Mail.GetLogoffInfo().SetShowLogoffDialog(true);
  Provider->Password = "s3cret";
  EXPECT_FALSE(Mail.GetActive() || Mail.HasIntSession());

  Mail.SetActive(true);
  EXPECT_TRUE(Mail.GetActive());
  EXPECT_EQ(JournalFrom("CreateSession"), (std::vector<std::string>{"CreateSession",
                                                                    "Shared=1",
                                                                    "ProfileRequired=0",
                                                                    "UseExtendedMAPI=0",
                                                                    "ForceDownload=0",
                                                                    "ShowLogonDialog=0",
                                                                    "NewSession=0",
                                                                    "NoMail=1",
                                                                    "NTService=0",
                                                                    "ShowPasswordDialog=0",
                                                                    "ShowServiceDialog=0",
                                                                    "ShortTimeOut=0",
                                                                    "MultiThreadedNotifications=1",
                                                                    "ProfileName=Ann",
                                                                    "Password",
                                                                    "Logoff.Shared=0",
                                                                    "Logoff.ShowLogoffDialog=1",
                                                                    "MAPIClient=",
                                                                    "BeforeLogon",
                                                                    "Logon",
                                                                    "AfterLogon"}));

  // With a session, the options are the session's, and most reach it at once.
  Mail.GetIntSession()->GetLogonInfo()->SetOption(IQzMAPILogonInfo::ForceDownload, true);
  EXPECT_TRUE(logon.GetForceDownload());
  logon.SetShortTimeOut(true);
  EXPECT_EQ(Provider->Journal.back(), "ShortTimeOut=1");
  EXPECT_EQ(logon.GetPassword(), "s3cret");

  Mail.SetActive(false);
  EXPECT_FALSE(Mail.GetActive());
  EXPECT_EQ(Events, (std::vector<std::string>{"BeforeLogon", "AfterLogon", "BeforeLogoff", "AfterLogoff"}));

  // A failed logon raises the session's result and text.
  logon.SetPassword("wrong");
  try {
    Mail.Logon();
    ADD_FAILURE();
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.GetErrorCode(), MAPI_E_LOGON_FAILED);
    EXPECT_STREQ(error.what(), "The logon failed: wrong password.");
  }
}

TEST_F(Session, AServerOfTheWrongVersionRaisesTheSetTextAndIsDropped) {
  Provider->Clients = {{"Microsoft Outlook", true}};
  Provider->OutOfProcessVersion = "8.2.3.20 32-bit";
  try {
    Mail.Logon();
    ADD_FAILURE();
  } catch (const EQzMAPIException& error) {
    EXPECT_EQ(error.GetErrorCode(), MAPI_E_VERSION);
    EXPECT_EQ(error.GetMessage(),
              "TQzMAPISession.GetIntSession failed!\r\n\r\nThe requested version of the Velmail COM Server (8.2.3.21 "
              "32-bit) does not match the returned version (8.2.3.20 32-bit)!\r\nPlease install and register the "
              "correct COM Server to solve this problem!\r\n\r\nThe Velmail COM Server is needed to use MAPI in a "
              "\"Cross-Bitness\" environment (=where the bitness of the MAPI dll is different than the bitness of the "
              "host application)!\r\n\r\nPlease contact your software vendor, which can copy the required "
              "'QzVelmail64.exe' and/or 'QzVelmail32.exe' to this system and register it by executing it once using "
              "administrative rights and '/regserver' (without quotes) as parameter.");
  }
  EXPECT_FALSE(Mail.HasIntSession());

  Provider->OutOfProcessVersion = "8.2.3.21 32-bit";
  Mail.Logon();
  EXPECT_TRUE(Mail.GetActive());
  EXPECT_TRUE(Mail.GetIntSession().As<TQzMemorySession>()->GetOutOfProcess());
}

TEST_F(Session, ChoosesTheClientAndItsRoad) {
  struct Case {
    std::vector<TQzMAPIClient> Clients;
    std::string Wanted;
    std::string Expected;  // "in", "out" or the error
  };
  const Case cases[] = {
      {{{"A", true}, {"Microsoft Outlook", false}}, "", "in"},  // Outlook before the first of the list
      {{{"A", false}, {"Microsoft Outlook", true}}, "", "out"},
      {{{"A", true}, {"Microsoft Outlook", false}}, "A", "out"},  // a set flag means out of process on every pass
      {{{"A", true}}, "", "out"},
      {{{"A", false}}, "", "in"},
      {{{"B", false}, {"Microsoft Outlook", true}}, "A", "out"},  // a client gone since falls back to Outlook
      {{{"B", false}}, "A", "No MAPI info found for A!"},
      {{}, "", "No valid MAPI client specified and no compatible MAPI client has been found!"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Expected + " " + test.Wanted);
    Provider->Clients = {{"A", false}, {"Microsoft Outlook", false}};
    TQzMAPISession mail;
    mail.SetMAPIClient(test.Wanted);
    Provider->Clients = test.Clients;
    try {
      const bool out = mail.GetIntSession().As<TQzMemorySession>()->GetOutOfProcess();
      EXPECT_EQ(out ? "out" : "in", test.Expected);
      EXPECT_EQ(mail.GetMAPIClient(), test.Wanted);
    } catch (const Exception& error) {
      EXPECT_EQ(error.GetMessage(), test.Expected);
    }
  }
}

TEST_F(Session, WithoutAProviderLoggingOnFailsClearly) {
  QzSetMAPIProvider(nullptr);
  EXPECT_EQ(QzGetMAPIInfo().MAPIClients, "");
  EXPECT_RAISES(Mail.Logon(),
                "Exception: "
                "No valid MAPI client specified and no compatible MAPI client has been found!");
  EXPECT_RAISES(CoSessionCreate(),
                "EQzMAPIException: "
                "No MAPI provider is installed in this application!");
}

TEST_F(Session, SetMAPIClientChecksTheNameAndTheState) {
  Provider->Clients = {{"Microsoft Outlook", false}, {"Lotus", false}, {"ExchangeMAPI", false}, {"Notes", false}};
  Mail.SetMAPIClient("lotus");
  EXPECT_FALSE(Mail.GetLogonInfo().GetUseExtendedMAPI());
  Mail.SetMAPIClient("exchangemapi");
  EXPECT_TRUE(Mail.GetLogonInfo().GetUseExtendedMAPI());
  EXPECT_RAISES(Mail.SetMAPIClient("A"),
                "EQzMAPIException: "
                "TQzMAPISession.SetMAPIClient failed. \"A\" is not installed on this system!");
  EXPECT_EQ(Mail.GetMAPIClient(), "");
  Mail.SetMAPIClient("Lotus");
  Mail.SetMAPIClient("");  // the default client, Outlook, decides
  EXPECT_TRUE(Mail.GetLogonInfo().GetUseExtendedMAPI());

  Mail.Logon();
  EXPECT_RAISES(Mail.SetMAPIClient("Lotus"),
                "EQzMAPIException: "
                "TQzMAPISession.SetMAPIClient failed, because the session is already active. Please logoff "
                "first!");
  Mail.Logoff();
  const Ref<IQzMAPISession> before = Mail.GetIntSession();
  Mail.SetMAPIClient("Lotus");  // unloads what the logon loaded, and so drops the session
  EXPECT_EQ(JournalFrom("UnloadExtendedMAPI").size(), 1u);
  EXPECT_FALSE(Mail.HasIntSession());
  EXPECT_EQ(Mail.GetMAPIClient(), "Lotus");
  EXPECT_EQ(Mail.GetIntSession()->GetMAPIClient(), "Lotus");
  EXPECT_NE(Mail.GetIntSession(), before);

  // A session that has loaded nothing yet is made anew for the new client, too.
  const Ref<IQzMAPISession> unloaded = Mail.GetIntSession();
  Mail.SetMAPIClient("Notes");
  EXPECT_EQ(Mail.GetMAPIClient(), "Notes");
  EXPECT_NE(Mail.GetIntSession(), unloaded);
  EXPECT_EQ(Mail.GetIntSession()->GetMAPIClient(), "Notes");
}

TEST_F(Session, TheOptionsThatShapeASessionDropIt) {
  const Ref<IQzMAPISession> first = Mail.GetIntSession();
  Mail.GetLogonInfo().SetNewSession(true);
  Mail.GetLogonInfo().SetNTService(false);  // the same value keeps it
  EXPECT_EQ(Mail.GetIntSession(), first);
  EXPECT_TRUE(first->GetLogonInfo()->GetOption(IQzMAPILogonInfo::NewSession));
  Mail.GetLogonInfo().SetNTService(true);
  EXPECT_FALSE(Mail.HasIntSession());
  EXPECT_TRUE(Mail.GetIntSession()->GetLogonInfo()->GetOption(IQzMAPILogonInfo::NTService));

  TQzMAPISession copy;
  copy.SetLogonInfo(Mail.GetLogonInfo());
  EXPECT_TRUE(copy.GetLogonInfo().GetNTService() && copy.GetLogonInfo().GetNewSession());
}

TEST_F(Session, ForwardsOperationsAndRaisesTheirResults) {
  Mail.Logon();
  EXPECT_EQ(Mail.GetProfiles(";"), "Outlook");
  EXPECT_TRUE(Mail.HasDefaultProfile());
  const Ref<IQzMAPIMsgStore> store = Mail.OpenDefaultMsgStore(2, false);
  EXPECT_EQ(store->GetPropValue(PR_DISPLAY_NAME).ToString(), "Mailbox - Ann");
  EXPECT_TRUE(Mail.CompareEntryIDs(Mail.GetDefaultMsgStoreID(), store->GetPropValue(PR_ENTRYID)));
  EXPECT_FALSE(Mail.CompareEntryIDs(Mail.GetDefaultMsgStoreID(), Store(1).EntryID));
  try {
    Mail.OpenAddressBook(true);
    ADD_FAILURE();
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.GetErrorCode(), MAPI_E_NO_SUPPORT);
  }

  EXPECT_RAISES(Mail.RegisterProp("Colour", 0x8001, PT_LONG, 1, {}),
                "EQzMAPIException: "
                "TQzMAPISession.RegisterProp is not supported by Simple MAPI!");
  Mail.GetLogonInfo().SetUseExtendedMAPI(true);
  EXPECT_EQ(PROP_TYPE(Mail.RegisterProp("Colour", 0x8001, PT_LONG, 1, {})), PT_LONG);

  int32_t server = 0, process = 0;
  EXPECT_EQ(Mail.GetProcessID(server, process), S_OK);
  EXPECT_EQ(server, 5000);
  EXPECT_GT(process, 0);
  EXPECT_EQ(TQzMAPISession::GetVersion(), "8.2.3.21 64-bit");
}

TEST_F(Session, TheSingletonIsTheThreadsComponent) {
  EXPECT_EQ(QzGetSingletonMAPISession(), Mail.GetIntSession());
  Ref<IQzMAPISession> other;
  std::thread([&] { other = QzGetSingletonMAPISession(); }).join();
  EXPECT_TRUE(other && other != Mail.GetIntSession());
}

TEST_F(Session, StreamsReachMAPIAsIStream) {
  TQzMAPIMemoryStream stream;
  const Ref<IStream> mapi = stream.GetIStream();
  uint32_t written = 0, read = 0;
  EXPECT_EQ(mapi->Write("letter", 6, &written), S_OK);
  EXPECT_EQ(stream.View(), "letter");
  int64_t position = -1;
  EXPECT_EQ(mapi->Seek(1, 0, &position), S_OK);
  char buffer[8] = {};
  EXPECT_EQ(mapi->Read(buffer, 8, &read), S_FALSE);
  EXPECT_EQ(std::string(buffer, read), "etter");
  IStream::TStatStg stat;
  EXPECT_EQ(mapi->Stat(stat, 0), S_OK);
  EXPECT_EQ(stat.Size, 6);
  EXPECT_EQ(mapi->Seek(0, 7, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace qz::test
