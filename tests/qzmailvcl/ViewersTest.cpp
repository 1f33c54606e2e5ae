#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "MailTesting.h"
#include "mapi/fQzMAPIFields.h"
#include "mapi/fQzMAPIProperties.h"
#include "mapi/uQzMAPISession.h"

namespace qz::test {
namespace {

using namespace vcl;

QStringList Column(const QTreeWidget& list, int column) {
  QStringList texts;
  for (int row = 0; row < list.topLevelItemCount(); ++row) texts << list.topLevelItem(row)->text(column);
  return texts;
}

void ClickRow(QTreeWidget& list, int row, Qt::KeyboardModifiers modifiers = {}) {
  QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(list.topLevelItem(row)).center());
}

void ClickHeader(QTreeWidget& list, int column) {
  QHeaderView& header = *list.header();
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                    {header.sectionViewportPosition(column) + 5, header.height() / 2});
}

QString Clipboard() { return QGuiApplication::clipboard()->text(); }

// A message whose values load only when asked.
class TMessage : public TQzMAPIProp {
 public:
  using TQzMAPIProp::TQzMAPIProp;

  void GetPropValues(const std::vector<uint32_t>* tags) override {
    EXPECT_EQ(tags, nullptr);
    ++Loads;
    TQzMAPIPropDefinition byName{true, StringToGUID("{00020329-0000-0000-C000-000000000046}"), "Colour", 0};
    TQzMAPIPropDefinition byNumber{true, StringToGUID("{00062008-0000-0000-C000-000000000046}"), "", 0x8514};
    const std::string subject(100, 's');
    GetProps() = {
        {PR_DISPLAY_NAME, "PR_SUBJECT", subject, subject, {}},
        {PROP_TAG(PT_BINARY, 0x0FFF), "PR_ENTRYID", "410A", Bytes{0x41, 0x0A}, {}},
        {PROP_TAG(PT_LONG, 0x0E08), "PR_MESSAGE_SIZE", "2048", 2048, {}},
        {PROP_TAG(PT_ERROR, 0x1000), "PR_BODY", "MAPI_E_NOT_ENOUGH_MEMORY", {}, {}},
        {PROP_TAG(PT_UNICODE, 0x8001), "Colour", "blue", "blue", byName},
        {PROP_TAG(PT_BOOLEAN, 0x8002), "reminder", "True", true, byNumber},
        {PROP_TAG(0x0F0F, 0x8003), "odd", "?", {}, {}},
    };
  }

  int Loads = 0;
};

struct Viewers : MailSystem {
  Viewers() { Mail.Logon(); }
  TQzMAPISession Mail;
};

TEST_F(Viewers, ThePropertyViewerOpensThroughItsHookListsSortsAndCopies) {
  TMessage message(Mail.GetIntSession().As<TSession>().get());
  bool shown = false;
  OnModal handler([&](QWidget& window) {
    auto& form = dynamic_cast<TFrmQzMAPIProperties&>(window);
    shown = true;
    EXPECT_EQ(form.windowTitle(), "MAPI Properties");
    EXPECT_EQ(form.lblTitle->text(), "MAPI Object Properties");
    QTreeWidget& list = *form.lvProps;
    // Sorted by the tag's text: at least four hexadecimal digits.
    EXPECT_EQ(Column(list, 0),
              (QStringList{"$1000000A", "$3001001F", "$8001001F", "$8002000B", "$80030F0F", "$E080003", "$FFF0102"}));
    EXPECT_EQ(Column(list, 2), (QStringList{"type 10 is not implemented.", "UNICODE", "UNICODE", "BOOLEAN",
                                            "type 3855 is not implemented.", "LONG", "BINARY"}));
    EXPECT_EQ(Column(list, 3), (QStringList{"<error>", QString(40, 's'), "blue", "True", "?", "2048", "410A (A 10)"}));
    EXPECT_EQ(Column(list, 4), (QStringList{"", "", "Colour", "00008514", "", "", ""}));
    EXPECT_EQ(list.topLevelItem(2)->text(5), "{00020329-0000-0000-C000-000000000046}");
    EXPECT_EQ(list.topLevelItem(0)->text(5), "");

    ClickHeader(list, 1);  // PropName, ignoring case
    EXPECT_EQ(form.GetSortColumn(), 1);
    EXPECT_EQ(Column(list, 1),
              (QStringList{"Colour", "odd", "PR_BODY", "PR_ENTRYID", "PR_MESSAGE_SIZE", "PR_SUBJECT", "reminder"}));

    QTest::mouseClick(form.btnToClipboard, Qt::LeftButton);
    EXPECT_EQ(Clipboard(), "");  // nothing selected
    ClickRow(list, 0);
    ClickRow(list, 3, Qt::ControlModifier);
    QTest::mouseClick(form.btnToClipboard, Qt::LeftButton);
    EXPECT_EQ(
        Clipboard().toStdString(),
        Format("%-40s - %-15s - %-15s - %-20s - %s \r\n", "$8001001F", "Colour", "blue", "Colour", "UNICODE") +
            Format("%-40s - %-15s - %-15s - %-20s - %s \r\n", "$FFF0102", "PR_ENTRYID", "410A (A 10)", "", "BINARY"));
    SaveScreenshot(form, "mail-properties");
    QTest::keyClick(&list, Qt::Key_Escape);
  });
  message.ShowProperties();
  EXPECT_TRUE(shown);
  EXPECT_EQ(message.Loads, 1);

  // Without a ready session the values are not loaded.
  TMessage offline;
  TFrmQzMAPIProperties form;
  form.SetPropObj(offline);
  EXPECT_EQ(offline.Loads, 0);
  EXPECT_EQ(form.lvProps->topLevelItemCount(), 0);
}

TEST_F(Viewers, TheFieldViewerOpensThroughItsHookListsAndCopies) {
  const Ref<IQzMAPITableBase> stores = Mail.GetMsgStoresTable();
  bool shown = false;
  OnModal handler([&](QWidget& window) {
    auto& form = dynamic_cast<TFrmQzMAPIFields&>(window);
    shown = true;
    EXPECT_EQ(form.windowTitle(), "MAPI Fields");
    QTreeWidget& list = *form.lvFields;
    ASSERT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.headerItem()->text(0), "PR_ENTRYID");
    EXPECT_EQ(list.columnWidth(1), 150);
    EXPECT_EQ(Column(list, 1), (QStringList{"Mailbox - Ann", "Archive - 2025"}));
    ClickRow(list, 1);
    SaveScreenshot(form, "mail-fields");
    QTest::mouseClick(form.btnToClipboard, Qt::LeftButton);
    EXPECT_EQ(Clipboard().toStdString(),
              "PR_ENTRYID = " + QzMemoryValueText(Store(1).EntryID) + "\r\nPR_DISPLAY_NAME = Archive - 2025\r\n");
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
  });
  stores->ShowFields();
  EXPECT_TRUE(shown);

  TFrmQzMAPIFields form;
  TQzMemoryTable empty({{PR_ENTRYID, "PR_ENTRYID"}, {PR_FOLDER_CHILD_COUNT, "PR_FOLDER_CHILD_COUNT"}}, {});
  form.SetTable(&empty);
  EXPECT_EQ(form.lvFields->columnCount(), 2);
  EXPECT_EQ(form.lvFields->topLevelItemCount(), 0);
  EXPECT_RAISES(form.SetTable(nullptr), "EQzMAPIException: No table supplied");
}

TEST_F(Viewers, WithoutTheHooksShowingRaises) {
  SetShowFieldsProc(nullptr);
  SetShowPropertiesProc(nullptr);
  const ScopeExit restore([] {
    SetShowFieldsProc([](IQzMAPITableBase& table) { ShowFields(table); });
    SetShowPropertiesProc([](TQzMAPIProp& object) { ShowProps(object); });
  });
  TMessage message;
  EXPECT_RAISES(message.ShowProperties(), "EQzMAPIException: No property viewer is registered!");
  EXPECT_RAISES(Mail.GetMsgStoresTable()->ShowFields(), "EQzMAPIException: No field viewer is registered!");
}

}  // namespace
}  // namespace qz::test
