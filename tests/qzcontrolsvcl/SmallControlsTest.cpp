/*
 * Checks the smaller controls: ownership shared between a component and a widget, a label that
 * opens web and mail addresses, a font list and a vertical scroll box. The label's tests replace
 * the program-wide link opener by the fixture, so addresses are recorded and nothing is really
 * opened. Controls are driven mainly by simulated mouse and key events, and errors from handlers
 * are collected and compared.
 */
#include <QAbstractItemView>

#include "Platform/ui/LinkOpener.h"
#include "controls/fmx/uQzControls.h"
#include "controls/vcl/uQzFontComboBox.h"
#include "controls/vcl/uQzURLLabel.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using namespace vcl;

TEST(Control, IsDeletedOnceByItsOwnerOrItsParent) {
  // The control has two possible deleters. Whichever goes first must also remove it from the
  // other, or the survivor would delete it again at the end of the round.
  for (const bool ownerFirst : {true, false}) {
    auto owner = std::make_unique<TComponent>();
    auto parent = std::make_unique<QWidget>();
    const QPointer control = new TForm(owner.get());
    control->setParent(parent.get());
    ownerFirst ? owner.reset() : parent.reset();
    EXPECT_TRUE(control.isNull());
    EXPECT_TRUE(ownerFirst ? parent->children().empty() : owner->GetComponents().empty());
  }
}

// Acts as the link opener itself and collects the opened addresses in one string. It has to
// withdraw before it is destroyed, because the global keeps pointing to it.
struct URLLabel : testing::Test, ILinkOpener {
  URLLabel() { SetLinkOpener(this); }
  ~URLLabel() override { SetLinkOpener(nullptr); }

  bool CanOpen(std::string_view scheme) const override { return scheme == "http" || HasMail; }
  void Open(std::string_view address) override {
    if (address.ends_with("broken")) throw Exception("No route");
    Opened += address;
  }

  bool HasMail = true;
  std::string Opened;
};

TEST_F(URLLabel, StoresAnAddressAndOpensItOnAClick) {
  const struct {
    const char *Given, *Stored, *Opened;
  } cases[] = {
      {"HTTP://a.example", "a.example", "http://a.example"},
      {"https://a.example", "https://a.example", "https://a.example"},
      {"a.org", "a.org", "http://a.org"},
      {"a.example/@me", "a.example/@me", "http://a.example/@me"},
      {"me@a.example", "me@a.example", "mailto:me@a.example"},
      {"mailto:me@a.example?subject=1/2", "me@a.example?subject=1/2", "mailto:me@a.example?subject=1/2"},
      {"file:///etc/passwd", "file:///etc/passwd", "http://file:///etc/passwd"},
  };
  for (const auto& c : cases) {
    TQzURLLabel label;
    label.SetURL(c.Given);
    EXPECT_EQ(label.GetCaption(), c.Stored);
    label.SetShowPrefix(true);
    EXPECT_EQ(label.GetCaption(), c.Opened);
    // The right click must open nothing. Otherwise the address would appear twice in the collected
    // text.
    QTest::mouseClick(&label, Qt::RightButton);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(std::exchange(Opened, ""), c.Opened);
  }
}

TEST_F(URLLabel, IsALinkOnlyWhileItsTypeCanBeOpened) {
  HasMail = false;
  TQzURLLabel label;
  int clicks = 0;
  label.OnClick = [&](TObject*) { ++clicks; };
  EXPECT_TRUE(label.font().underline());
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
  label.SetLinkType(ltMAILTO);
  EXPECT_EQ(label.GetURL(), "info@example.com");
  label.SetURL("http://a.example");
  // Setting an address also sets the link type: the web address makes the label a link again, and
  // the mail address after it takes that away.
  EXPECT_TRUE(label.GetLinkable());
  label.SetURL("me@a.example");
  EXPECT_FALSE(label.GetLinkable() || label.font().underline());
  // The handler is called, but nothing is opened, as mail is unavailable. Once the label type is
  // ultLink, the second click opens the address regardless, hence two clicks and one address.
  label.Click();
  label.SetLabelType(ultLink);
  label.Click();
  EXPECT_EQ(Opened, "mailto:me@a.example");
  EXPECT_EQ(clicks, 2);
}

TEST_F(URLLabel, AWrittenCaptionStaysWhileTheHintFollows) {
  TQzURLLabel label;
  label.SetCaption("<b>Home</b>");
  label.SetURL("a.example");
  EXPECT_EQ(label.text(), "<b>Home</b>");
  // The tags are shown as written, because the caption is never treated as rich text.
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(label.toolTip(), "a.example");
  label.SetURLAsHint(false);
  EXPECT_EQ(label.toolTip(), "");
}

TEST_F(URLLabel, ReportsAFailureAndSurvivesAHandlerThatDeletesIt) {
  ReportedErrors errors;
  auto* label = new TQzURLLabel;
  TPopupMenu menu;
  menu.addAction("Copy");
  label->SetPopupMenu(&menu);
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, {}, {});
  QCoreApplication::sendEvent(label, &rightClick);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();

  label->SetURL("broken");
  label->OnMouseUp = [](TObject*, QMouseEvent&) { throw Exception("Up"); };
  QTest::mouseClick(label, Qt::LeftButton);
  // The exception in the mouse handler does not prevent the click from opening the address, so
  // both errors are reported, in this order.
  EXPECT_EQ(errors.Messages, (std::vector<std::string>{"Up", "http://broken: \rNo route"}));
  // The handler deletes the label in the middle of its own click, so Click must not touch the
  // object afterwards. This is also what frees it.
  label->OnClick = [](TObject* sender) { delete sender; };
  label->Click();
}

TEST(FontComboBox, ListsFontsAndSelectsByNameOrByKey) {
  TQzFontComboBox box;
  ASSERT_GT(box.count(), 1);
  EXPECT_EQ(box.currentIndex(), 0);
  for (int i = 1; i < box.count(); ++i) EXPECT_LE(box.itemText(i - 1).compare(box.itemText(i), Qt::CaseInsensitive), 0);
  box.SetSelectedFontName("  dejavu sans ");
  // An unknown name leaves the selection as it is. The name before it is found despite blanks and
  // case.
  box.SetSelectedFontName("No Such Face");
  EXPECT_EQ(box.GetSelectedFontName(), "DejaVu Sans");

  std::string events;
  box.OnKeyDown = [&](TObject*, QKeyEvent&) { events += "down "; };
  box.OnChange = [&](TObject*) { events += box.GetSelectedFontName(); };
  // Needs at least one font after DejaVu Sans in the list.
  const std::string next = box.itemText(box.currentIndex() + 1).toStdString();
  QTest::keyClick(&box, Qt::Key_Down);
  // The key handler has to run before the selection changes, and the change must be reported just
  // once.
  EXPECT_TRUE(WaitFor([&] { return events == "down " + next; })) << events;
}

TEST(FontComboBox, MarksATrueTypeFontInTheList) {
  TQzFontComboBox box;
  box.SetDisplayItemsInFontType(true);
  box.SetSelectedFontName("DejaVu Sans");
  ShowActive(box);
  QTest::mouseClick(&box, Qt::LeftButton);
  QAbstractItemView& list = *box.view();
  ASSERT_TRUE(WaitFor([&] { return list.isVisible(); }));
  const QRect row = list.visualRect(list.currentIndex());
  const QImage picture = list.viewport()->grab(row).toImage();
  EXPECT_EQ(row.height(), 15);
  // Gray and black at these points belong to the mark drawn at the left of the row, in front of
  // the name.
  EXPECT_EQ(picture.pixel(2, 2), 0xFF808080);
  EXPECT_EQ(picture.pixel(6, 5), 0xFF000000);
  SaveScreenshot(list, "font-list");
}

TEST(VertScrollBox, ScrollsOnlyWhileItHasABar) {
  fmx::TQzVertScrollBox box;
  box.setWidget(new QWidget);
  box.widget()->setMinimumHeight(5000);
  ShowActive(box);
  box.SetScrollBarPos(120);
  // Scrolling down by 120 moves the content up by the same amount.
  EXPECT_EQ(box.widget()->y(), -120);
  QTest::keyClick(&box, Qt::Key_Down);
  EXPECT_GT(box.GetScrollBarPos(), 120);

  box.SetScrollBarPos(10);
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.SetScrollBarPos(50);
  // Without a bar the position reads 0 and setting it has no effect, but the content stays where
  // it was, at 10.
  EXPECT_EQ(box.GetScrollBarPos(), 0);
  EXPECT_EQ(box.widget()->y(), -10);
}

}  // namespace
}  // namespace qz::test
