// Logs on to a mail system, lists its stores, runs Outlook's send/receive and lets the user pick a folder. The mail
// system, Outlook and the clock live in memory, and a timer stands in for the user.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <iostream>

#include "Platform/mail/memory/ScriptedOutlook.h"
#include "mapi/fQzMAPIFolderDialog.h"
#include "mapi/uQzMAPIFolderDialog.h"
#include "mapi/uQzMAPISession.h"

using namespace qz;
using namespace qz::vcl;

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The suite talks to no mail system of its own: an application installs one.
  auto mail = MakeRef<TQzMemoryMailProvider>();
  mail->AddStore("Mailbox - Ann").Root->AddFolder("Projects", 7);
  QzSetMAPIProvider(mail);

  TQzMAPISession session;
  session.GetLogonInfo().SetProfileName("Outlook");
  session.OnAfterLogon = [](TObject*) { std::cout << "Logged on\n"; };
  session.SetActive(true);

  const Ref<IQzMAPITableBase> stores = session.GetMsgStoresTable();
  for (stores->First(); !stores->GetEof(); stores->Next()) std::cout << "Store: " << stores->GetFieldText(1) << '\n';

  // Outlook sends queued mail only in a send/receive, which FlushQueues runs and waits for.
  auto clock = MakeRef<TQzManualClock>();
  QzSetClock(clock);
  auto outlook = MakeRef<TQzScriptedOutlook>(*clock);
  outlook->AddGroup("All accounts", {{0, TQzScriptedOutlook::SyncStart, {}},
                                     {800, TQzScriptedOutlook::Progress, {1, "Sending", 1, 1}},
                                     {200, TQzScriptedOutlook::SyncEnd, {}}});
  mail->Outlook = outlook;
  const TDateTime began = clock->Now();
  session.FlushQueues(0);
  std::cout << "Sent and received in " << (clock->Now().Days - began.Days) * 86400 << " s\n";

  TQzMAPIFolderDialog dialog;
  dialog.SetMAPISession(&session);
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [] {
    if (auto* form = dynamic_cast<TFrmQzMAPIFolderDialog*>(QApplication::activeModalWidget())) {
      form->tvFolders->setCurrentItem(form->tvFolders->topLevelItem(0)->child(0));
      form->btnOK->click();
    }
  });
  user.start(10);
  if (dialog.Execute()) std::cout << "Folder: " << dialog.GetMsgStoreName() << " / " << dialog.GetFolderName() << '\n';

  QzSetClock(nullptr);
  QzSetMAPIProvider(nullptr);
}
