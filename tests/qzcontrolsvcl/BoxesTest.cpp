#include <QAbstractButton>
#include <QApplication>

#include "Platform/ui/Application.h"
#include "Platform/ui/Guard.h"
#include "common/uQzMsgBoxHook.h"
#include "controls/fmx/uQzBoxes.h"
#include "controls/vcl/uQzBoxes.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using Box = QMessageBox;

TEST(Boxes, ShowTheButtonsAndIconOfTheSetAndAnswerTheClickedOne) {
  const struct {
    TQzButtons Asked;
    Box::StandardButtons Shown;
    Box::Icon Icon;
    Box::StandardButton Click;
    int Answer;
  } cases[] = {
      {{}, Box::Ok, Box::NoIcon, Box::Ok, 1},
      {{bOK, bCancel, bIconError, bIconQuestion}, Box::Ok | Box::Cancel, Box::Critical, Box::Cancel, 2},
      {vcl::QzMsgBoxWarning.Buttons, Box::Ok, Box::Warning, Box::Ok, 1},
      {vcl::QzMsgBoxYesNo.Buttons, Box::Yes | Box::No, Box::Question, Box::Yes, 6},
      {vcl::QzMsgBoxYesNoCancel.Buttons, Box::Yes | Box::No | Box::Cancel, Box::Question, Box::No, 7},
      {vcl::QzMsgBoxRetryCancel.Buttons, Box::Retry | Box::Cancel, Box::Question, Box::Retry, 4},
      {vcl::QzMsgBoxAbortRetryIgnore.Buttons, Box::Abort | Box::Retry | Box::Ignore, Box::Question, Box::Ignore, 5},
  };
  for (const auto& c : cases) {
    const OnModal answer([&](QWidget& window) {
      auto& box = dynamic_cast<Box&>(window);
      EXPECT_EQ(box.standardButtons(), c.Shown);
      EXPECT_EQ(box.icon(), c.Icon);
      EXPECT_EQ(box.textFormat(), Qt::PlainText);
      QTest::mouseClick(box.button(c.Click), Qt::LeftButton);
    });
    EXPECT_EQ(vcl::QzMsgBox("<b>Sure?</b>", c.Asked), c.Answer);
  }
  EXPECT_EQ(vcl::QzMsgBox("No such row", {bYes, bRetry}), 0);
}

TEST(Boxes, AnUnansweredYesNoBoxCancelsItselfButAClosedOneSaysNo) {
  EXPECT_EQ(vcl::QzMsgBoxYesNo("Still there?", 20), 2);
  EXPECT_EQ(fmx::QzMsgBoxYesNo("Still there?", 20), 2);

  const OnModal close([](QWidget& box) { box.close(); });
  EXPECT_EQ(vcl::QzMsgBoxYesNo("Still there?", 600'000), IDNO);
  EXPECT_EQ(GetQzMsgBoxYesNo()("Through the hook?", ""), IDNO);
}

TEST(Boxes, TwinsChooseTheirOwnerAndABlankCaptionIsTheTitle) {
  QWidget main, other;
  ShowActive(main);
  ShowActive(other);
  std::vector<std::pair<QWidget*, std::string>> seen;
  const OnModal close([&](QWidget& box) {
    seen.emplace_back(box.parentWidget(), box.windowTitle().toStdString());
    QTest::keyClick(&box, Qt::Key_Escape);
  });
  fmx::QzMsgBoxInfo("Done", " Shop ");
  vcl::QzMsgBoxInfo("Done", "  ");
  EXPECT_EQ(seen, (decltype(seen){{&other, " Shop "}, {&main, GetApplicationTitle()}}));
}

TEST(Boxes, SurviveTheDeletionOfTheirOwner) {
  auto* main = new QWidget;
  ShowActive(*main);
  const OnModal destroy([&](QWidget&) { delete main; });
  EXPECT_EQ(vcl::QzMsgBoxYesNo("Sure?"), IDCANCEL);
}

TEST(Guard, ShowsAnErrorThatNobodyHandlesButNotAnAbort) {
  const ReportedErrors restoresTheHandler;
  OnApplicationException = nullptr;
  BoxAnswers boxes;
  Guarded([] { throw EAbort("Quiet"); });
  Guarded([] { throw Exception("Loud"); });
  EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Loud"});
}

TEST(CursorStack, RestoresInReverseOrder) {
  vcl::QzPushCursor(Qt::WaitCursor);
  vcl::QzPushCursor(Qt::CrossCursor);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  vcl::QzPopCursor();
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  vcl::QzPopCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_RAISES(vcl::QzPopCursor(), "EAssertionFailed: Assertion failure");
}

}  // namespace
}  // namespace qz::test
