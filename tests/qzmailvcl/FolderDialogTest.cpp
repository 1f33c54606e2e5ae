/*
 * Operates the folder dialog through its form, with mouse and keyboard, against the two in-memory
 * stores of MailSystem. Run registers a handler for the modal form, Execute then blocks, and the
 * handler performs the test's action and sees to it that the form closes. Afterwards the tests
 * read the choice back from the component. Folders are read from a store only when their parent is
 * expanded, which shows in the order of the validity questions and in the count of hierarchy
 * reads.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "MailTesting.h"
#include "mapi/fQzMAPIFolderDialog.h"
#include "mapi/uQzMAPIFolderDialog.h"

namespace qz::test {
namespace {

using namespace vcl;

QStringList Names(const QTreeWidgetItem* parent) {
  QStringList names;
  for (int index = 0; index < parent->childCount(); ++index) names << parent->child(index)->text(0);
  return names;
}

// A missing name is recorded as a failure, but the first child is returned so that the test can go
// on. For a parent without children that is null.
QTreeWidgetItem* Child(const QTreeWidgetItem* parent, const QString& name) {
  for (int index = 0; index < parent->childCount(); ++index) {
    if (parent->child(index)->text(0) == name) return parent->child(index);
  }
  ADD_FAILURE() << "No folder " << name.toStdString();
  return parent->child(0);
}

void Click(QTreeWidget& tree, QTreeWidgetItem* item) {
  // Has to come first: the item's rectangle is relative to the viewport and changes with
  // scrolling.
  tree.scrollToItem(item);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
}

struct FolderDialog : MailSystem {
  // The base class has installed the memory provider by now, which Logon needs.
  FolderDialog() {
    Mail.Logon();
    Dialog.SetMAPISession(&Mail);
  }

  /// Runs the dialog, handing its form to the action, which closes it.
  bool Run(std::function<void(TFrmQzMAPIFolderDialog&)> action) {
    // Must be in place before Execute, which does not return until the form is closed.
    OnModal handler([&](QWidget& window) {
      auto* form = dynamic_cast<TFrmQzMAPIFolderDialog*>(&window);
      ASSERT_NE(form, nullptr);
      action(*form);
      // A failed ASSERT in the action leaves only the action, with the form still open; without
      // this Execute would keep waiting.
      if (form->isVisible()) form->reject();
    });
    return Dialog.Execute();
  }

  TQzMemoryFolder& Invoices() { return *Store(1).Root->Children[0]; }

  TQzMAPISession Mail;
  TQzMAPIFolderDialog Dialog;
};

TEST_F(FolderDialog, PicksAFolderOfASecondStoreAndLeavesOutWhatIsVetoed) {
  std::vector<std::string> asked;
  Dialog.OnIsValidFolder = [&](TQzMAPIFolderDialog* sender, IQzMAPIFolderDialog* dialog,
                               const Ref<IQzMAPIFolder>& folder, bool& isValid) {
    EXPECT_TRUE(sender == &Dialog && dialog);
    const std::string name = folder->GetPropValue(PR_DISPLAY_NAME).ToString();
    // isValid comes in with the dialog's own verdict, so the handler is also asked about folders
    // that are hidden by default, such as the inbox.
    asked.push_back(name + (isValid ? "" : " (hidden)"));
    if (name == "Secret") isValid = false;
  };
  Dialog.SetCaption("Where to file it?");
  const bool chosen = Run([&](TFrmQzMAPIFolderDialog& form) {
    EXPECT_EQ(form.windowTitle(), "Where to file it?");
    EXPECT_EQ(form.CmbBxMsgStores->count(), 2);
    EXPECT_TRUE(form.CmbBxMsgStores->isEnabled());
    QTreeWidgetItem* root = form.tvFolders->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Mailbox - Ann");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(Names(root), (QStringList{"Sent Items", "Projects", "Calendar"}));  // no inbox by default

    form.CmbBxMsgStores->setFocus();
    QTest::keyClick(form.CmbBxMsgStores, Qt::Key_Down);
    // The new store's root replaces the old one instead of being added to it.
    ASSERT_EQ(form.tvFolders->topLevelItemCount(), 1);
    root = form.tvFolders->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Archive - 2025");
    EXPECT_EQ(Names(root), (QStringList{"Invoices", "Contacts"}));
    QTreeWidgetItem* invoices = Child(root, "Invoices");
    // Invoices does not tell its child count, so it may have children; Contacts has none.
    EXPECT_EQ(invoices->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(Child(root, "Contacts")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

    Click(*form.tvFolders, invoices);
    // Right expands the selected folder, and only now are its children read and offered to the
    // handler.
    QTest::keyClick(form.tvFolders, Qt::Key_Right);
    EXPECT_EQ(Names(invoices), QStringList{"Paid"});
    Click(*form.tvFolders, Child(invoices, "Paid"));
    EXPECT_EQ(form.EdtFolderName->text(), "Paid");
    SaveScreenshot(form, "mail-folder-dialog");
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Dialog.GetMsgStoreID(), Variant(Store(1).EntryID));
  EXPECT_EQ(Dialog.GetMsgStoreName(), "Archive - 2025");
  EXPECT_EQ(Dialog.GetFolderID(), Variant(Invoices().Children[0]->EntryID));
  EXPECT_EQ(Dialog.GetFolderName(), "Paid");
  // Paid and Secret come last because Invoices was expanded last. "Below the secret" is missing
  // because its parent was vetoed, and "Quay" because Projects was never expanded.
  EXPECT_EQ(asked, (std::vector<std::string>{"Inbox (hidden)", "Sent Items", "Projects", "Calendar", "Invoices",
                                             "Contacts", "Paid", "Secret"}));
}

TEST_F(FolderDialog, ExpandingAgainAddsNothingAndAStoreChangeStartsAfresh) {
  // A store change forgets the folder chosen in the store before, and the store's own node stands for its root.
  const bool chosen = Run([&](TFrmQzMAPIFolderDialog& form) {
    QTreeWidget& tree = *form.tvFolders;
    Click(tree, Child(tree.topLevelItem(0), "Projects"));
    EXPECT_EQ(form.EdtFolderName->text(), "Projects");
    form.CmbBxMsgStores->setFocus();
    QTest::keyClick(form.CmbBxMsgStores, Qt::Key_Down);
    EXPECT_EQ(form.EdtFolderName->text(), "");

    QTreeWidgetItem* invoices = Child(tree.topLevelItem(0), "Invoices");
    Click(tree, invoices);
    // The second round would show children that are added again on each expansion: 4 instead of 2.
    // Nothing is vetoed here, so the two are Paid and Secret.
    for (int round = 0; round < 2; ++round) {
      QTest::keyClick(&tree, Qt::Key_Right);
      EXPECT_TRUE(invoices->isExpanded());
      QTest::keyClick(&tree, Qt::Key_Left);
      EXPECT_FALSE(invoices->isExpanded());
    }
    EXPECT_EQ(invoices->childCount(), 2);
    EXPECT_EQ(Invoices().HierarchyReads, 1);
    Click(tree, tree.topLevelItem(0));
    QTest::keyClick(&tree, Qt::Key_Return);  // the default button
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Dialog.GetMsgStoreID(), Variant(Store(1).EntryID));
  EXPECT_EQ(Dialog.GetMsgStoreName(), "Archive - 2025");
  EXPECT_EQ(Dialog.GetFolderID(), Variant(Store(1).Root->EntryID));
  EXPECT_EQ(Dialog.GetFolderName(), "Archive - 2025");

  // Cancel leaves the last choice alone.
  EXPECT_FALSE(Run([](TFrmQzMAPIFolderDialog& form) { QTest::mouseClick(form.btnCancel, Qt::LeftButton); }));
  EXPECT_EQ(Dialog.GetFolderName(), "Archive - 2025");
}

TEST_F(FolderDialog, OffersOnlyTheInitialStoreWhenTheUserMayNotChoose) {
  Dialog.SetAllowSelectMsgStore(false);
  // The initial store is the second one, so a dialog that simply took the first would fail here.
  Dialog.InitialMsgStoreID = Store(1).EntryID;
  Dialog.InitialFolderID = Invoices().EntryID;
  Dialog.SetDisplayFolderTypes({dftPersonal});
  ASSERT_TRUE(Run([](TFrmQzMAPIFolderDialog& form) {
    EXPECT_EQ(form.CmbBxMsgStores->count(), 1);
    EXPECT_FALSE(form.CmbBxMsgStores->isEnabled());
    // Contacts is in the same store but not of the type asked for.
    EXPECT_EQ(Names(form.tvFolders->topLevelItem(0)), QStringList{"Invoices"});
    EXPECT_EQ(form.EdtFolderName->text(), "Invoices");  // the initial folder is selected
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
  }));
  EXPECT_EQ(Dialog.GetFolderID(), Variant(Invoices().EntryID));

  // A vetoed store is not offered; the inbox is, once its type is asked for.
  Dialog.SetAllowSelectMsgStore(true);
  Dialog.SetDisplayFolderTypes(TQzMAPIDisplayFolderTypes::FromMask(0x1FFFF));
  // InitialMsgStoreID still names the archive that is vetoed here, so the dialog has to fall back
  // on the remaining store.
  Dialog.OnIsValidMessageStore = [](auto*, auto*, const Ref<IQzMAPIMsgStore>& store, bool& isValid) {
    isValid = store->GetPropValue(PR_DISPLAY_NAME).ToString() != "Archive - 2025";
  };
  // The action only looks, so Run itself closes the form and its result does not matter.
  Run([](TFrmQzMAPIFolderDialog& form) {
    EXPECT_EQ(form.CmbBxMsgStores->count(), 1);
    EXPECT_EQ(form.CmbBxMsgStores->currentText(), "Mailbox - Ann");
    EXPECT_EQ(Names(form.tvFolders->topLevelItem(0)).front(), "Inbox");
  });
}

TEST_F(FolderDialog, RaisesWithoutASessionALogonOrAStore) {
  // The veto stays in force for the whole test, yet the later errors differ: the session and its
  // logon are checked before the stores.
  Dialog.OnIsValidMessageStore = [](auto*, auto*, auto&, bool& isValid) { isValid = false; };
  EXPECT_RAISES(Dialog.Execute(), "Exception: There are no valid messagestores!");
  Mail.Logoff();
  EXPECT_RAISES(Dialog.Execute(),
                "EQzMAPIException: TQzMAPIFolderDialogImpl.Execute failed, because the session is not active!");
  {
    TQzMAPISession gone;
    // The session is destroyed at the end of this block while the dialog still refers to it. The
    // dialog has to forget it then, which is why a null pointer is expected below.
    Dialog.SetMAPISession(&gone);
  }
  EXPECT_EQ(Dialog.GetMAPISession(), nullptr);
  EXPECT_RAISES(Dialog.Execute(), "EQzMAPIException: No session specified!");
}

}  // namespace
}  // namespace qz::test
