/*
 * Checks how the code model edits its lines, moves the caret, reads files and takes changes back.
 * Most editing tests are tables of marked texts that run through Check, which gives each case a
 * model of its own. The undo tests build longer histories, at random or by hand, and look at what
 * survives when the text is changed without being recorded. In marked texts | is the caret, ^ the
 * other end of the selection and ~ a column beyond the end of the line. Columns count UTF-16
 * units, so an emoji takes two.
 */
#include <climits>
#include <random>

#include "../Marked.h"
#include "Platform/rtl/Stream.h"
#include "controls/codeeditor/model/Words.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

using TCases = std::vector<std::pair<const char*, const char*>>;
using TAction = std::function<void(TQzCodeModel&)>;

/// Each case also checks that undo brings the earlier text back, and that read-only prevents the edit.
void Check(const TAction& action, const TCases& cases) {
  for (const auto& [before, after] : cases) {
    TQzCodeModel model;
    SetMarked(model, before);
    const std::string text = model.GetText();
    action(model);
    EXPECT_EQ(Marked(model), after) << "from " << before;
    // One call has to be enough, so an action may leave at most one undo item. For pure caret
    // moves there is nothing to take back, and the call must do no harm.
    model.Undo();
    EXPECT_EQ(model.GetText(), text);

    model.SetReadOnly(true);
    action(model);
    // Compares the text without marks, since the caret may still move in a read-only model.
    EXPECT_EQ(model.GetText(), text);
  }
}

// Typing beyond the end of a line fills the gap with real blanks, while blanks at the end of the
// edited line are dropped. A blank typed after x therefore moves just the caret.
TEST(Editing, Typing) {
  Check([](auto& m) { m.AddTxt("a"); }, {{"~~~|", "   a|"}, {"x|y  ", "xa|y"}, {"😀|é", "😀a|é"}});
  Check([](auto& m) { m.AddTxt(" "); }, {{"x|", "x~|"}});
}

// The new line takes its indentation from the nearest line above that has text. In the third case
// the line of three blanks is passed over and " a" gives one blank.
TEST(Editing, EnterSplitsTrimsAndIndents) {
  Check([](auto& m) { m.AddTxt("\r"); }, {{"    begin|", "    begin\n    |"},
                                          {"  a  |b  ", "  a\n  |b"},
                                          {" a\n   \n~~|", " a\n   \n\n |"},
                                          {"|a", "\n|a"}});
}

TEST(Editing, InsertTextKeepsBlankLines) {
  const auto insert = [](const char* text) { return [=](TQzCodeModel& m) { m.InsertText(ctPaste, text); }; };
  Check(insert("a\r\nb"), {{"X|Y", "Xa\nb|Y"}, {"X~~|", "X  a\nb|"}});
  // Both "\r\n" and "\n\r" are one line break, whereas "\r\r" is two. Unlike a typed blank, the
  // pasted one at the end is kept.
  Check(insert("a\n\nb\n\rc\r\rd "), {{"|", "a\n\nb\nc\n\nd |"}});
  Check([](auto& m) { m.AddCode("c\n"); }, {{"|a\nb", "a\nc\n|b"}});
}

TEST(Editing, Backspace) {
  Check(&TQzCodeModel::Backspace, {{"a b|", "a~|"},
                                   {"a😀|b", "a|b"},
                                   {"ab^c\nd|e", "ab|e"},
                                   {"a\n|b  ", "a|b"},
                                   {"|a", "|a"},
                                   {"ab\nc|\nd", "ab|\nd"},
                                   {"a|\nbc", "bc|"},
                                   {"a|", "|"},
                                   {"a~~|", "a~|"},
                                   {"\na~~~|", "\na|"},
                                   {"\n  y\n    |x", "\n  y\n  |  x"},
                                   {"  y\n    |x", "  y\n   |x"}});
}

// A selection that lies wholly beyond the text, as in the last case, just collapses to its start.
TEST(Editing, Delete) {
  Check([](auto& m) { m.DeleteForward(ctDelete); },
        {{"a|😀b", "a|b"}, {"a|\nb", "a|b"}, {"a|", "a|"}, {"a|b\nc\nd^e", "a|e"}, {"a~^~~|", "a~|"}});
}

// An underline ends a word for the moves but belongs to it for SelectWord: from the start of a_b
// the caret goes to b, yet a_b is selected whole.
TEST(Editing, WordMoves) {
  Check([](auto& m) { m.SetCaret(NextWordPos(m)); },
        {{"|ab, cd", "ab, |cd"}, {"a|b;\nc", "ab;|\nc"}, {"a|\nc", "a\n|c"}, {"a~~|", "a|"}, {"|a_b", "a_|b"}});
  Check([](auto& m) { m.SetCaret(PreviousWordPos(m)); },
        {{"ab c|d", "ab |cd"}, {"ab, |cd", "|ab, cd"}, {"a\n  |b", "a\n|  b"}, {"x\na;\n\n|b", "x\na;|\n\nb"}});
  Check(&TQzCodeModel::SelectWord,
        {{"|a_b c", "^a_b| c"}, {"x größ|e", "x ^größe|"}, {"ab| c", "^ab| c"}, {"ab|", "ab|"}});
}

TEST(Editing, ReadingASelectionBeyondTheTextChangesNothing) {
  TQzCodeModel model;
  model.SetLines(TStringList{"abc", "de", "fgh"});
  model.Select({2, 2}, {1, 0});
  EXPECT_EQ(model.GetSelected(), "bc\r\nde\r\nfg");
  // Counts the characters without the line breaks: 2 + 2 + 2.
  EXPECT_EQ(model.SelLength(), 6);
  model.Select({1, 2}, {9, 7});
  EXPECT_EQ(model.GetSelected(), "gh");
  EXPECT_EQ(model.SelLength(), 2);
  model.Select({1, 0}, {INT_MAX, 0});
  EXPECT_EQ(model.GetSelected(), "");
  // Reading positions outside the text must not add lines or mark the model as changed.
  EXPECT_EQ(model.GetLines().GetCount(), 3);
  EXPECT_FALSE(model.GetModified());
}

TEST(Editing, TheCaretStaysOnALineAndOutOfPairs) {
  TQzCodeModel model;
  model.SetText("a😀\nbc");
  // The emoji fills columns 1 and 2, so column 2 would split it and the caret goes back to 1.
  model.SetCharPos(2);
  EXPECT_EQ(model.GetCharPos(), 1);
  model.SetLinePos(9);
  // The line was limited to the last one, and a column of -1 leads from there to the end of the
  // line before.
  model.SetCharPos(-1);
  EXPECT_EQ(Marked(model), "a😀|\nbc");
}

TEST(Editing, LinesThatWentMissingUnderTheCaretComeBack) {
  TQzCodeModel model;
  SetMarked(model, "a\nb\nc|");
  model.GetLines().Clear();
  model.AddTxt("x");
  EXPECT_EQ(Marked(model), "\n\n x|");
  model.Undo();
  EXPECT_EQ(model.GetText(), "");
}

TEST(Editing, TheLongestLineIsKnownAfterEveryChange) {
  TQzCodeModel model;
  model.SetText(std::string(5000, 'x') + "\n😀b\n" + std::string(300, 'y'));
  EXPECT_EQ(model.GetLongestLine(), 5000);
  model.Select({0, 0}, {0, 1});
  model.DeleteSelected(ctDelete);
  EXPECT_EQ(model.GetLongestLine(), 300);
  model.Undo();
  EXPECT_EQ(model.GetLongestLine(), 5000);
  // Changes made directly in the list count too. What remains is the emoji and b, which is 2 + 1.
  model.GetLines().Delete(0);
  model.GetLines().Delete(1);
  EXPECT_EQ(model.GetLongestLine(), 3);
}

TEST(Editing, FilesAreReadByTheirMark) {
  const ScratchFolder folder;
  TQzCodeModel model;
  // The same text as plain UTF-8, as UTF-8 with a mark and as UTF-16 with a mark. The length of 8
  // is needed because the bytes contain zeros, at which the string would otherwise end.
  for (const std::string& bytes :
       {std::string("é\nb"), std::string("\xEF\xBB\xBFé\r\nb"), std::string("\xFF\xFE\xE9\0\n\0b\0", 8)}) {
    // Leaves an undo item, so that the check below shows that loading discards it.
    model.AddTxt("x");
    WriteFile(folder / "a", bytes);
    model.LoadFromFile(folder / "a");
    EXPECT_EQ(Marked(model), "|é\nb");
    EXPECT_TRUE(model.GetModified());
    EXPECT_FALSE(model.CanUndo());
  }
  EXPECT_THROW(model.LoadFromFile(folder / "none"), EFOpenError);
  // A file that cannot be opened leaves the text and the caret as they were.
  EXPECT_EQ(Marked(model), "|é\nb");
}

TEST(Undo, RandomEditsAreTakenBackExactly) {
  const char* texts[] = {"a", " ", "\r", "é", "😀", "  ", "x\r\n y \n\nz", "\t"};
  // The fixed seed makes a failing round repeatable.
  std::mt19937 random(7);
  const auto anywhere = [&] { return TTextPos{static_cast<int>(random() % 9), static_cast<int>(random() % 7)}; };
  for (int round = 0; round < 300; ++round) {
    TQzCodeModel model;
    model.SetText(round % 10 ? "one  \n\n  t😀o \n   \nx" : "");
    const std::string original = model.GetText();
    // No more than the hundred items the history holds. With more edits the oldest items could be
    // lost, and undo would not get back to the original.
    for (int edit = 0; edit < 100; ++edit) {
      if (random() % 2) model.SetCaret(anywhere());
      if (random() % 5 == 0) model.SetSelEnd(anywhere());
      switch (random() % 6) {
        // Picks from the first six texts; the last two are just inserted.
        case 0: model.AddTxt(texts[random() % 6]); break;
        case 1: model.InsertText(ctPaste, texts[random() % 8]); break;
        case 2: model.DeleteSelected(ctCut); break;
        case 3: model.DeleteForward(ctDelete); break;
        case 4: model.Backspace(); break;
        case 5: random() % 4 ? model.AddTxt("\r") : model.Undo(); break;
      }
      // Half of an emoji left behind by an edit would show up here.
      ASSERT_TRUE(IsValidUtf8(model.GetText()));
      int longest = 0;
      for (int y = 0; y < model.GetLines().GetCount(); ++y) longest = std::max(longest, model.LineLength(y));
      ASSERT_EQ(model.GetLongestLine(), longest);
    }
    while (model.CanUndo()) model.Undo();
    ASSERT_EQ(model.GetText(), original) << "round " << round;
  }
}

TEST(Undo, KeepsAHundredItemsAndOnlyForTheirOwnText) {
  TQzCodeModel model;
  // The oldest of the 101 items is dropped, so one a cannot be taken back.
  for (int i = 0; i < 101; ++i) model.AddTxt("a");
  while (model.CanUndo()) model.Undo();
  EXPECT_EQ(Marked(model), "a|");

  // Each of these changes the lines without an undo item of its own. The history is then
  // discarded, as its positions no longer belong to the text.
  for (const TAction& replace :
       std::vector<TAction>{[](auto& m) { m.SetText("b"); }, [](auto& m) { m.SetLines(TStringList{"b"}); },
                            [](auto& m) { m.GetLines().Insert(0, "b"); }}) {
    model.AddTxt("a");
    replace(model);
    EXPECT_FALSE(model.CanUndo());
  }
}

TEST(Undo, ReselectsACutAndWaitsWhileReadOnly) {
  TQzCodeModel model;
  SetMarked(model, "a^b\nc|d");
  EXPECT_EQ(model.DeleteSelected(ctCut), "b\r\nc");
  model.SetReadOnly(true);
  // Does nothing while read-only, but the item stays and works once the model can be written
  // again.
  model.Undo();
  EXPECT_EQ(Marked(model), "a|d");
  model.SetReadOnly(false);
  model.Undo();
  EXPECT_EQ(Marked(model), "a^b\nc|d");
}

TEST(Undo, AnUnrecordedDeletionKeepsTheHistory) {
  TQzCodeModel model;
  model.AddTxt("a");
  model.AddTxt("b");
  model.SelectAll();
  // With ctNone the text is still removed and returned, but no item is added and the older ones
  // stay.
  EXPECT_EQ(model.DeleteSelected(ctNone), "ab");
  EXPECT_EQ(Marked(model), "|");
  // Taking out what was typed at its position finds nothing there any more.
  model.Undo();
  EXPECT_EQ(Marked(model), "~|");
  model.Undo();
  EXPECT_EQ(Marked(model), "|");
  EXPECT_FALSE(model.CanUndo());

  // The lines have moved up, and the older item must not overwrite the line that is now where its line was.
  SetMarked(model, "a\nb|\nc");
  model.AddTxt("x");
  model.Select({0, 0}, {0, 1});
  EXPECT_EQ(model.DeleteSelected(ctNone), "a\r\n");
  model.Undo();
  EXPECT_EQ(model.GetText(), "bx\r\nc\r\n");
}

TEST(Undo, ItemsOfAnApplicationGoByTheirPositions) {
  TQzCodeModel model;
  model.SetText("abcd");
  TQzUndoList list(model);
  // Undoing this removes the text between the first two positions, here the a, and puts the caret
  // at the third. The deletion below works the other way round: its text goes in at the first
  // position.
  list.AddUndo(ctInsert, {0, 0}, {1, 0}, {0, 0}, "");
  list.AddUndo(ctDelete, {2, 0}, {1, 1}, {1, 1}, "x\r\ny");
  list.AddUndo(ctNone, {}, {}, {}, "");
  EXPECT_RAISES(list.Undo(), "Exception: This undo-action has not yet been implemented!");
  // The item that raised the exception is already gone, so this call reaches the deletion.
  list.Undo();
  EXPECT_EQ(Marked(model), "abx\ny|cd");
  list.Undo();
  EXPECT_EQ(Marked(model), "|bx\nycd");
}

}  // namespace
}  // namespace qz::test
