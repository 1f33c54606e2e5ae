#pragma once

#include "Platform/mail/memory/ScriptedOutlook.h"
#include "support/UiTesting.h"

namespace qz::test {

/// A mail system in memory with two stores, an Outlook that plays scripts and a clock that stands until advanced.
struct MailSystem : testing::Test {
  MailSystem() {
    QzSetMAPIProvider(Provider);
    QzSetClock(Clock);
    Provider->Outlook = Outlook;

    TQzMemoryStore& mailbox = Provider->AddStore("Mailbox - Ann");
    mailbox.Root->AddFolder("Inbox", 1);
    mailbox.Root->AddFolder("Sent Items", 4);
    TQzMemoryFolder& projects = mailbox.Root->AddFolder("Projects", 7);
    projects.AddFolder("Quay", 7);
    mailbox.Root->AddFolder("Calendar", 10);

    TQzMemoryStore& archive = Provider->AddStore("Archive - 2025");
    TQzMemoryFolder& invoices = archive.Root->AddFolder("Invoices", 8);
    invoices.AddFolder("Paid", 8);
    invoices.AddFolder("Secret", 8).AddFolder("Below the secret", 8);
    invoices.ReportsChildCount = false;
    archive.Root->AddFolder("Contacts", 9);
  }
  ~MailSystem() override {
    QzSetMAPIProvider(nullptr);
    QzSetClock(nullptr);
  }

  TQzMemoryStore& Store(size_t index) { return *Provider->Stores.at(index); }
  /// The journal's entries from the first one equal to `from`.
  std::vector<std::string> JournalFrom(std::string_view from) const {
    const auto& journal = Provider->Journal;
    auto start = std::find(journal.begin(), journal.end(), from);
    return {start, journal.end()};
  }

  Ref<TQzMemoryMailProvider> Provider = MakeRef<TQzMemoryMailProvider>();
  Ref<TQzManualClock> Clock = MakeRef<TQzManualClock>();
  Ref<TQzScriptedOutlook> Outlook = MakeRef<TQzScriptedOutlook>(*Clock);
};

}  // namespace qz::test
