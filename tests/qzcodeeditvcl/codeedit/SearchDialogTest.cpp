/*
 * Drives the editor's search and replace dialog the way a user does: a shortcut opens it, the test
 * fills in its controls, and a key or button closes it. Open does the opening and closing, and
 * ReplaceAll builds on it for the replace page. Searching and replacing then go on in the event
 * loop, so the tests wait for a message box before they look at the text. The expected texts show
 * the caret as | and the other end of the selection as ^.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "EditorFixture.h"
#include "controls/codeeditor/fQzCodeEditSearchReplaceDlg.h"

namespace qz::test {
namespace {

using TDialog = TFrmCodeEditSearchReplaceDlg;

class SearchDialog : public EditorFixture<> {
 protected:
  /// Opens the dialog with Ctrl and `key`, has `fill` close it, and runs the first step.
  void Open(char key, const std::function<void(TDialog&)>& fill) {
    // The timer goes on ticking after the dialog was found. Setting the flag before fill runs
    // keeps a tick that arrives inside fill from filling the dialog a second time.
    bool filled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // The cast gives null for another modal widget, such as a message box, so those are left
      // alone.
      auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
      if (dialog && !std::exchange(filled, true)) fill(*dialog);
    });
    // The timer has to run before the key is sent, because a modal dialog may keep sendEvent from
    // returning until it is closed.
    poll.start(1);
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(&Editor, &press);
    // A failed assertion here leaves just this helper, not the test that called it.
    ASSERT_TRUE(WaitFor([&] { return filled; }));
    QCoreApplication::processEvents();
  }

  void ReplaceAll(const char* text, const char* with, int direction = TDialog::Forward, bool prompt = false) {
    Open('R', [=](TDialog& dialog) {
      dialog.edtTextToFind()->setText(text);
      dialog.edtReplaceWith->setText(with);
      dialog.rgDirection()->SetItemIndex(direction);
      // With the entire scope as origin, the caret does not decide where the run begins.
      dialog.rgOrigin()->SetItemIndex(TDialog::EntireScope);
      dialog.chkBxPromptOnReplace->setChecked(prompt);
      SaveScreenshot(dialog, "replace-dialog");
      QTest::mouseClick(dialog.btnReplaceAll, Qt::LeftButton);
    });
  }
};

// The cases share one editor and depend on their order. The first searches for the selected foo,
// and the later ones still offer foo although their selections hold other text or none. A
// selection within one line that has a blank in it gives scope 1, and one across lines gives
// origin 1 as well.
TEST_F(SearchDialog, StartsFromTheSelection) {
  const std::pair<const char*, const char*> cases[] = {{"a |foo^", "foo, scope 0, origin 0"},
                                                       {"^a bar|", "foo, scope 1, origin 0"},
                                                       {"^a\nb|", "foo, scope 1, origin 1"},
                                                       {"a|", "foo, scope 0, origin 0"}};
  for (const auto& test : cases) {
    SetMarked(Editor, test.first);
    Open('F', [&](TDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Find Text");
      EXPECT_FALSE(dialog.btnReplaceAll->isVisible());
      // Reading selectedText instead of the text also checks that the offered word is selected, so
      // that typing replaces it.
      EXPECT_EQ(Format("%s, scope %d, origin %d", dialog.edtTextToFind()->selectedText().toStdString(),
                       dialog.rgScope()->GetItemIndex(), dialog.rgOrigin()->GetItemIndex()),
                test.second);
      SaveScreenshot(dialog, "find-dialog");
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Escape must leave the caret and the selection as they were, including which end the caret is
    // on.
    EXPECT_EQ(Marked(Editor), test.first);
  }
}

TEST(SearchDialogForm, EachPageKeepsItsOwnNamedControls) {
  TDialog dialog;
  const int findHeight = dialog.height();
  dialog.SetDlgType(TFrmCodeEditSearchReplaceDlgType::replace);
  EXPECT_EQ(dialog.windowTitle(), "Replace Text");
  EXPECT_GT(dialog.height(), findHeight);
  EXPECT_EQ(dialog.pcMain->currentWidget(), dialog.tsReplace);
  // The accessors with parentheses follow the page that is showing, so the same call gives a
  // different control after SetDlgType.
  EXPECT_EQ(dialog.edtTextToFind(), dialog.findChild<QLineEdit*>("edtReplaceTextToFind"));
  EXPECT_EQ(dialog.rgOrigin(), dialog.rgReplaceOrigin);
  EXPECT_EQ(dialog.rgReplaceOrigin->GetItemIndex(), TDialog::EntireScope);

  // Ticked on the replace page, this must not show up on the search page.
  dialog.chkBxReplaceCaseSensitive->setChecked(true);
  dialog.SetDlgType(TFrmCodeEditSearchReplaceDlgType::search);
  EXPECT_EQ(dialog.height(), findHeight);
  EXPECT_EQ(dialog.chkBxCaseSensitive(), dialog.findChild<QCheckBox*>("chkBxSearchCaseSensitive"));
  EXPECT_FALSE(dialog.chkBxCaseSensitive()->isChecked());
  EXPECT_EQ(dialog.lblTextToFind->buddy(), dialog.edtSearchTextToFind);
  EXPECT_EQ(dialog.Label1->text(), "Text to find:");
}

TEST_F(SearchDialog, F3GoesOnUntilNothingIsFound) {
  SetMarked(Editor, "ab |ab\nAB");
  Open('F', [](TDialog& dialog) {
    // The blanks around the word are dropped: the message below names 'ab'.
    QTest::keyClicks(dialog.focusWidget(), " ab ");
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
  });
  ShowActive(Form);
  EXPECT_EQ(Marked(Editor), "ab ^ab|\nAB");
  // Created after the dialog has closed, so it records just the boxes that F3 brings up. The first
  // F3 reaches AB, as case is ignored, and the second finds nothing and leaves AB selected.
  const BoxAnswers boxes;
  Press(Qt::Key_F3);
  Press(Qt::Key_F3);
  EXPECT_EQ(Marked(Editor), "ab ab\n^AB|");
  EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Search string 'ab' not found."});
}

// In the second case the selection covers the two middle letters. Forwards the run starts at the
// first of them and goes on to the end of the text, so one a before it stays; backwards it starts
// at the second and goes on to the beginning, so the last a stays. Since "aa" contains "a", the
// run ends only if replaced text is not searched again.
TEST_F(SearchDialog, ReplaceAllEndsAndGoesBeyondASelectionAfterItsFirstMatch) {
  const struct {
    const char *Before, *Forward, *Backward;
  } cases[] = {{"a |a\na", "aa aa\r\naa\r\n", "aa aa\r\naa\r\n"},
               {"a |a a^ a", "a aa aa aa\r\n", "aa aa aa a\r\n"},  // Selected backwards on one line.
               {"a^a\na|a", "aaa\r\naaaa\r\n", "aaaa\r\naaa\r\n"}};
  for (const auto& test : cases) {
    for (int direction : {TDialog::Forward, TDialog::Backward}) {
      const BoxAnswers boxes;
      SetMarked(Editor, test.Before);
      ReplaceAll("a", "aa", direction);
      // The box comes when no further match is found, which is the sign that the replacing is
      // over.
      ASSERT_TRUE(WaitFor([&] { return !boxes.Texts.empty(); }));
      EXPECT_EQ(Editor.GetText(), direction == TDialog::Forward ? test.Forward : test.Backward) << test.Before;
    }
  }
}

TEST_F(SearchDialog, NoSkipsAMatchAndCancelStops) {
  // The answers go to matches one to four: b, unchanged, b, and then the stop with the fourth
  // match still selected. The fifth is never asked about.
  const BoxAnswers boxes({QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel});
  Editor.SetText("a a a a a");
  ReplaceAll("a", "b", TDialog::Forward, true);
  ASSERT_TRUE(WaitFor([&] { return boxes.Texts.size() >= 4; }));
  // Gives a step that wrongly went on after the last answer the chance to show itself.
  QCoreApplication::processEvents();
  EXPECT_EQ(Marked(Editor), "b a b ^a| a");
  EXPECT_EQ(boxes.Texts, std::vector<std::string>(4, "Do you want to replace this occurrence of 'a'?"));
}

TEST_F(SearchDialog, ReplacingOnceAsksYesOrNoAndGoesNoFurther) {
  // After No the match stays selected; after Yes the caret stands behind the replacement. The
  // second a is untouched either way.
  for (const auto& [answer, after] : {std::pair{QMessageBox::No, "^a| a"}, {QMessageBox::Yes, "b| a"}}) {
    const BoxAnswers boxes({answer});
    SetMarked(Editor, "|a a");
    Open('R', [](TDialog& dialog) {
      dialog.edtTextToFind()->setText("a");
      dialog.edtReplaceWith->setText("b");
      dialog.chkBxPromptOnReplace->setChecked(true);
      QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(WaitFor([&] { return !boxes.Texts.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Marked(Editor), after);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Do you want to replace this occurrence of 'a'?"});
  }
}

TEST_F(SearchDialog, AReadOnlyEditorOnlyFinds) {
  const BoxAnswers boxes;
  Editor.SetText("a a");
  Editor.SetReadOnly(true);
  ReplaceAll("a", "b");
  ASSERT_TRUE(WaitFor([&] { return !boxes.Texts.empty(); }));
  // The run passes over both matches without changing them and leaves the last one selected.
  EXPECT_EQ(Marked(Editor), "a ^a|");
}

}  // namespace
}  // namespace qz::test
