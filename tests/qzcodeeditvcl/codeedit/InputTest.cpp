/*
 * Sends key, input method, mouse and wheel events to a plain editor and compares the outcome as
 * marked text, with "|" at the caret and "^" at the anchor. Press also runs what a key has posted,
 * while Type and a bare sendEvent do not, and the test of posted commands depends on that
 * difference. The scrolling tests compare the caret's bounds with Cell, which computes positions
 * separately from the editor.
 */
#include <QMenu>

#include "EditorFixture.h"
#include "controls/codeeditor/uQzCodeSqlParser.h"

namespace qz::test {
namespace {

using Input = EditorFixture<>;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier, Shift = Qt::ShiftModifier, Pad = Qt::KeypadModifier;

// Each row is a starting state, a key and the expected state; where both states are equal, the key
// must do nothing. Columns are UTF-16 units, so one step over "😀" passes two of them. Moving down
// from "abc|" to "d" keeps column 3, shown as "d~~|".
TEST_F(Input, Keys) {
  const struct {
    const char* Before;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* After;
    // The loop puts "clip" on the clipboard before each key, so a row that leaves this out also
    // checks that the clipboard stays untouched.
    const char* Clipboard = "clip";
    bool ReadOnly = false;
  } cases[] = {
      {"a^b|c", 'X', {}, "ax|c"},
      {"a^b|c", Qt::Key_Tab, {}, "ab  |c"},
      {" a^b|c", Qt::Key_Return, {}, " a\n |c"},
      {"a^b|c", Qt::Key_Backspace, {}, "a|c"},
      {"a|\nb", Qt::Key_Delete, Shift, "a|b", "\r\n"},
      {"a|", Qt::Key_Escape, {}, "a|"},
      {"a|", '1', Ctrl, "a|"},
      {"a\n|b", Qt::Key_Left, {}, "a\n|b"},
      {"😀|", Qt::Key_Left, Shift, "|😀^"},
      {"^a|😀", Qt::Key_Right, {}, "a😀|"},
      {"|ab cd", Qt::Key_Right, Ctrl | Shift, "^ab |cd"},
      {"ab c|d", Qt::Key_Left, Ctrl, "ab |cd"},
      {"abc|\nd", Qt::Key_Down, {}, "abc\nd~~|"},
      {"a\nb|", Qt::Key_Up, Shift, "a|\nb^"},
      {"a\nb|", Qt::Key_Home, Ctrl, "|a\nb"},
      {"|a\nb", Qt::Key_End, Shift, "^a|\nb"},
      {"|a\nb", Qt::Key_End, Ctrl, "a\nb|"},
      {"a|\nb", 'A', Ctrl, "^a\nb|"},
      {"a|\nb", '1', Ctrl | Pad, "^a\nb|"},
      {"a^b|", 'X', Ctrl, "a|", "b"},
      {"a^b|", Qt::Key_F9, Ctrl, "a|", "b"},
      {"ab|", 'X', Ctrl, "ab|", ""},
      {"a^b|", 'X', Ctrl, "a^b|", "", true},
      {"ab|", 'C', Ctrl, "ab|", ""},
      {"a^b|", 'C', Ctrl, "a^b|", "b", true},
      {"^a\nb|", 'C', Ctrl, "^a\nb|", "a\r\nb"},
      {"a^b|", Qt::Key_Insert, Ctrl, "a^b|", "b"},
      {"a^b|", '3', Ctrl | Pad, "a^b|", "b"},
      {"a^b|", 'V', Ctrl, "aclip|"},
      {"a^b|", 'V', Ctrl | Shift, "a^b|"},
      {"a|", Qt::Key_F7, Ctrl, "aclip|"},
      {"a|", Qt::Key_Insert, Shift, "aclip|"},
      {"a|", Qt::Key_F3, {}, "a|"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(Format("%s, key %X", test.Before, test.Key));
    QApplication::clipboard()->setText("clip");
    SetMarked(Editor, test.Before);
    // Set for every row, so a read-only row does not affect the next.
    Editor.SetReadOnly(test.ReadOnly);
    Press(test.Key, test.Modifiers);
    EXPECT_EQ(Marked(Editor), test.After);
    EXPECT_EQ(Clipboard(), test.Clipboard);
    // Tab and Escape must stay with the editor too, instead of moving the focus.
    EXPECT_TRUE(Editor.hasFocus());
  }
}

TEST_F(Input, AnyCharacterCanBeTypedOrComposed) {
  // The key code is 0, so the character can only come from the event's text.
  QKeyEvent key(QEvent::KeyPress, 0, {}, "Ж");
  QCoreApplication::sendEvent(&Editor, &key);
  QInputMethodEvent composed;
  composed.setCommitString("😀");
  QCoreApplication::sendEvent(&Editor, &composed);
  EXPECT_EQ(Marked(Editor), "Ж😀|");
}

TEST_F(Input, APostedCommandRunsBeforeTheNextKey) {
  QApplication::clipboard()->setText("clip");
  QKeyEvent paste(QEvent::KeyPress, 'V', Ctrl), letter(QEvent::KeyPress, 'A', {}, "a");
  // The command is only posted here and sendEvent does not run posted events, so the text is still
  // empty. The letter must first let the paste run, or the result would be in the wrong order.
  QCoreApplication::sendEvent(&Editor, &paste);
  EXPECT_EQ(Marked(Editor), "|");
  QCoreApplication::sendEvent(&Editor, &letter);
  EXPECT_EQ(Marked(Editor), "clipa|");
}

TEST_F(Input, OnChangeComesBeforeEditsAndUndo) {
  std::vector<std::string> seen;
  Editor.OnChange = [&](TObject*) { seen.push_back(Marked(Editor)); };
  SetMarked(Editor, "ab|");
  Press(Qt::Key_Backspace);
  Press('Z', Ctrl);
  // Each entry is the state before the change: "ab|" before Backspace and "a|" before the undo.
  // Setting the text in SetMarked adds no entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"ab|", "a|"}));
  EXPECT_EQ(Marked(Editor), "ab|");

  const ReportedErrors errors;
  // An exception from the handler stops the edit, so a handler can veto it.
  Editor.OnChange = [](TObject*) { throw Exception("locked"); };
  Type("x");
  EXPECT_EQ(errors.Messages, std::vector<std::string>{"locked"});
  EXPECT_EQ(Marked(Editor), "ab|");
}

TEST_F(Input, TheViewFollowsTheCaret) {
  Editor.SetText(NumberedLines(200));
  QScrollBar& lines = Editor.GetVScrollBar();
  const int page = lines.pageStep();
  int moves = 0;
  Editor.OnCursorChange = [&](TObject*) { ++moves; };
  Press(Qt::Key_PageDown);
  // The caret lands on the last full row, so nothing scrolls until the next Down moves it one line
  // further.
  EXPECT_EQ(lines.value(), 0);
  Press(Qt::Key_Down);
  EXPECT_EQ(lines.value(), 1);
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(Editor.GetCaretBounds().topLeft(), Cell(0, page).topLeft());
  EXPECT_LT(Editor.GetCaretBounds().bottom(), Editor.GetHScrollBar().y());

  Editor.SetCharPos(499);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right);
  // The second Right has no effect: the caret stops at column 500 although the lines are much
  // shorter.
  EXPECT_EQ(Editor.GetCharPos(), 500);
  EXPECT_FALSE(Editor.GetCaretBounds().isEmpty());

  // Twenty notches of 120 down, added to the line already scrolled.
  QWheelEvent wheel({}, {}, {}, {0, -120 * 20}, {}, {}, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&Editor, &wheel);
  EXPECT_EQ(lines.value(), 1 + 20 * QApplication::wheelScrollLines());
  EXPECT_TRUE(Editor.GetCaretBounds().isEmpty());

  Press(Qt::Key_Home, Ctrl);
  EXPECT_EQ(Editor.GetCaretBounds().topLeft(), Cell(0, 0).topLeft());
  Other.setFocus();
  EXPECT_TRUE(Editor.GetCaretBounds().isEmpty());
}

TEST_F(Input, TheViewScrollsSidewaysToTheEndOfTheLongestLine) {
  Editor.resize(400, 90);
  std::string ruler;
  // 110 pieces of ten characters make 1100 columns, each piece starting with its own column
  // number.
  for (int column = 0; column < 1100; column += 10) ruler += Format("%-10d", column);
  Editor.SetParser(new TQzCodeSqlParser(&Editor));
  Editor.SetText(ruler + "\n" + ruler + "\n-- " + std::string(996, '-') + " column 1000");
  QScrollBar& columns = Editor.GetHScrollBar();
  EXPECT_EQ(columns.maximum(), 1100);
  Editor.SetCaret({1003, 0});
  EXPECT_FALSE(Editor.GetCaretBounds().isEmpty());
  // Cell counts from the left edge of the view, so the scrolled columns are subtracted.
  EXPECT_EQ(Editor.GetCaretBounds().left(), Cell(1003 - columns.value(), 0).left());
  SaveScreenshot(Editor, "code-editor-long-line");
  Press(Qt::Key_End);
  EXPECT_FALSE(Editor.GetCaretBounds().isEmpty());

  Editor.SetCaret({0, 2});
  Editor.SetCaret({2000, 2});
  EXPECT_FALSE(Editor.GetCaretBounds().isEmpty());
  Editor.SetText("x");
  // The range shrinks with the text, but not below 500.
  EXPECT_EQ(columns.maximum(), 500);
}

TEST_F(Input, Mouse) {
  Editor.SetText("one two\nthree");
  Other.setFocus();
  // The press sets the anchor and the drag moves the caret, here backwards to the line above.
  QTest::mousePress(&Editor, Qt::LeftButton, {}, Cell(2, 1).center());
  QTest::mouseMove(&Editor, Cell(4, 0).center());
  QTest::mouseRelease(&Editor, Qt::LeftButton, {}, Cell(4, 0).center());
  EXPECT_EQ(Marked(Editor), "one |two\nth^ree");
  EXPECT_TRUE(Editor.hasFocus());

  QTest::mouseClick(&Editor, Qt::LeftButton, {}, {1, Cell(0, 1).center().y()});
  // Row 9 is below the text and falls back to the last line, while column 7 is kept, two beyond
  // the end of "three".
  QTest::mouseClick(&Editor, Qt::LeftButton, Shift, Cell(7, 9).center());
  EXPECT_EQ(Marked(Editor), "one two\n^three~~|");

  Editor.SetShowGuttor(false);
  QTest::mouseDClick(&Editor, Qt::LeftButton, {}, Cell(6, 0).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(Marked(Editor), "one ^two|\nthree");

  auto menu = std::make_unique<QMenu>();
  menu->addAction("Copy");
  Editor.SetPopupMenu(menu.get());
  QTest::mouseClick(&Editor, Qt::RightButton);
  EXPECT_TRUE(menu->isVisible());
  // The editor must forget a menu that is destroyed before it. The right click has left the
  // selection alone.
  menu.reset();
  EXPECT_EQ(Editor.GetPopupMenu(), nullptr);
  EXPECT_EQ(Editor.GetSelected(), "two");
}

}  // namespace
}  // namespace qz::test
