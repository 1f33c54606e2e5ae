/*
 * Checks the editor's painting by grabbing it as an image and comparing pixels, cells or whole
 * pictures. Backgrounds and Inked turn a row into a short string with one character per cell, so
 * an expected picture can be written as text. Cells come from the fixture's own arithmetic, which
 * ties the painting to a strict grid. Other tests cover repainting after edits, comment colours
 * carried down from lines above the view, and the lifetimes of editor and tokenizer.
 */
#include <QPainter>
#include <QScreen>

#include "EditorFixture.h"
#include "controls/codeeditor/uQzCodeJSParser.h"
#include "controls/codeeditor/uQzCodePascalParser.h"
#include "controls/codeeditor/uQzCodeSqlParser.h"
#include "controls/codeeditor/uQzCodeVBParser.h"
#include "controls/codeeditor/uQzCodeXmlParser.h"
#include "controls/codeeditor/uQzPaintHelpers.h"

namespace qz::test {
namespace {

class Painting : public EditorFixture<> {
 protected:
  // Without the focus the editor shows no caret, so its blinking cannot make two grabs differ.
  Painting() { Other.setFocus(); }

  /// The backgrounds of a row's first cells: " " window, "#" highlight, "y" yellow, "r" red, "?" other.
  std::string Backgrounds(int row, int count) {
    const QImage image = Editor.grab().toImage();
    std::string shown;
    for (int column = 0; column < count; ++column) {
      // One corner pixel stands for the whole cell, which works as long as no glyph reaches into
      // that corner.
      const QColor color = image.pixelColor(Cell(column, row).topRight());
      const auto is = [&](TColor other) { return color.rgb() == ToQColor(other).rgb(); };
      shown += is(clWindow) ? ' ' : is(clHighlight) ? '#' : is(clYellow) ? 'y' : is(clRed) ? 'r' : '?';
    }
    return shown;
  }
  /// Whether each of a row's first cells has ink of that colour: "x" where it has, "." where it has not.
  std::string Inked(int row, int count, TColor ink) {
    const QImage image = Editor.grab().toImage();
    std::string shown;
    for (int column = 0; column < count; ++column) {
      const QRect cell = Cell(column, row);
      bool found = false;
      for (int y = cell.top(); y <= cell.bottom() && !found; ++y) {
        // Only an exact match counts, so a blended pixel at a glyph's edge is not ink. One
        // matching pixel is enough for the cell.
        for (int x = cell.left(); x <= cell.right() && !found; ++x) found = image.pixel(x, y) == ToQColor(ink).rgb();
      }
      shown += found ? 'x' : '.';
    }
    return shown;
  }
  QRgb Pixel(int x, int y) { return Editor.grab().toImage().pixel(x, y); }
};

TEST_F(Painting, TheSelectionLiesOnTheGridInEveryLanguage) {
  const std::pair<TQzLangParser*, const char*> languages[] = {
      {new TQzLangParser(&Form), "a\nb"},          {new TQzCodePascalParser(&Form), "{a\nb}"},
      {new TQzCodeVBParser(&Form), "'a\n'b"},      {new TQzCodeJSParser(&Form), "/*a\nb*/"},
      {new TQzCodeXMLParser(&Form), "<!--\nb-->"}, {new TQzCodeSqlParser(&Form), "/*a\nb*/"}};
  for (const auto& [parser, comment] : languages) {
    SCOPED_TRACE(parser->GetLanguage());
    Editor.SetParser(parser);
    // The length of 22 bytes is given because the text contains a NUL, at which a plain literal
    // would end. Every UTF-16 unit takes one cell, tabs and control characters included: in row 2
    // the NUL is at column 9, followed by "x" and "s", which gives the three highlighted cells.
    Editor.SetText(comment + std::string("\n\tend\té😀\b\0xs\nuse x", 22));
    for (int direction = 0; direction < 2; ++direction) {
      // The same range is selected from either end and must look the same.
      direction ? Editor.Select({9, 2}, {2, 3}) : Editor.Select({2, 3}, {9, 2});
      EXPECT_EQ(Backgrounds(2, 13), "         ### ");
      EXPECT_EQ(Backgrounds(3, 5), "##   ");
    }
  }
}

TEST_F(Painting, TextLiesOnTheGridInAProportionalFontToo) {
  Editor.setFont(QFont("DejaVu Sans", 14));
  Editor.SetText("iiii\tlll漢x\n         x");
  const QImage image = Editor.grab().toImage();
  // The tab and "漢" take one cell each, so the "x" after them is at column 9, just like the one
  // after nine spaces.
  EXPECT_EQ(image.copy(Cell(9, 0)), image.copy(Cell(9, 1)));
  // Guards against comparing two blank cells above.
  EXPECT_NE(image.copy(Cell(9, 0)), image.copy(Cell(10, 0)));
}

TEST_F(Painting, TheCaretBlinksAtItsCell) {
  Editor.SetText("\t\ta");
  Editor.setFocus();
  Editor.SetCharPos(3);
  // Column 3 is just behind the "a", so only the caret can put ink there.
  const auto isLit = [&] { return Pixel(Cell(3, 0).x() + 1, 0) == ToQColor(clWindowText).rgb(); };
  EXPECT_TRUE(isLit());
  EXPECT_TRUE(WaitFor([&] { return !isLit(); }));
  EXPECT_TRUE(WaitFor(isLit));
}

TEST_F(Painting, ACommentOpenedAboveTheViewIsColouredAnywhere) {
  const std::tuple<TQzLangParser*, const char*, const char*> languages[] = {
      {new TQzCodePascalParser(&Form), "{", "}"},
      {new TQzCodeJSParser(&Form), "/*", "*/"},
      {new TQzCodeXMLParser(&Form), "<!--", "-->"},
      {new TQzCodeSqlParser(&Form), "/*", "*/"}};
  for (const auto& [parser, opener, closer] : languages) {
    SCOPED_TRACE(parser->GetLanguage());
    Editor.SetParser(parser);
    // The previous language left the view scrolled down.
    Editor.GetVScrollBar().setValue(0);
    Editor.SetLines(TStringList{opener});
    for (int line = 0; line < 200; ++line) Editor.GetLines().Add("aa");
    // Cleared after filling, so the check below shows that painting alone does not mark the text
    // as modified.
    Editor.SetModified(false);
    const auto row = [&](int row) { return Editor.grab().toImage().copy(Cell(0, row).united(Cell(2, row))); };
    const QImage commented = row(1);
    EXPECT_FALSE(Editor.GetModified());
    EXPECT_LT(Editor.GetParserLineNr(), 30) << "only visible lines are tokenized";

    // The jump skips lines that have not been tokenized yet, and the open comment must still be
    // carried through them to the first visible row.
    Editor.GetVScrollBar().setValue(150);
    EXPECT_EQ(row(0), commented);
    Editor.InsertCode(0, 9, closer);
    // Set again because the edit may have scrolled the view, and the same row has to be compared.
    Editor.GetVScrollBar().setValue(150);
    EXPECT_NE(row(0), commented);
    Editor.Undo();
    Editor.GetVScrollBar().setValue(150);
    EXPECT_EQ(row(0), commented);
  }
}

// After each step the screen holds whatever the editor chose to repaint, while grab paints
// everything anew. A difference means that a step changed more than it repainted.
TEST_F(Painting, WhatReachesTheScreenIsWhatAWholePaintingShows) {
  const auto onScreen = [&] {
    QCoreApplication::processEvents();
    const QPoint corner = Editor.mapTo(&Form, QPoint(0, 0));
    return Form.screen()->grabWindow(Form.winId(), corner.x(), corner.y(), Editor.width(), Editor.height()).toImage();
  };
  // The steps build on each other: each starts from the text, caret and scroll position left by
  // the one before, so their order matters. Many open or close a comment, which recolours lines
  // far from the edit.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"typing", [&] { Editor.AddTxt("x"); }},
      {"Enter", [&] { Editor.AddTxt("\r"); }},
      {"Backspace", [&] { Editor.Backspace(); }},
      {"opening a comment", [&] { Editor.InsertCode(2, 0, "{"); }},
      {"undoing that", [&] { Editor.Undo(); }},
      {"selecting",
       [&] {
         Editor.Select(TTextPos{3, 1}, TTextPos{1, 4});
       }},
      {"moving the caret",
       [&] {
         Editor.SetCaret(TTextPos{2, 6});
       }},
      {"a line down", [&] { Editor.GetVScrollBar().setValue(1); }},
      {"a line up", [&] { Editor.GetVScrollBar().setValue(0); }},
      {"pasting lines", [&] { Editor.InsertText(ctPaste, "a\r\n(*b\r\n"); }},
      {"a page down", [&] { Editor.GetVScrollBar().setValue(Editor.GetVScrollBar().pageStep() + 2); }},
      {"sideways", [&] { Editor.GetHScrollBar().setValue(3); }},
      {"selecting all", [&] { Editor.SelectAll(); }},
      {"deleting it", [&] { Editor.DeleteSelected(ctDelete); }},
      {"back to the start",
       [&] {
         Editor.GetHScrollBar().setValue(0);
         Editor.GetVScrollBar().setValue(0);
       }},
      {"pasting a comment's start", [&] { Editor.InsertText(ctPaste, "a\r\n{\r\nb\r\nc\r\nd"); }},
      {"to its end",
       [&] {
         Editor.SetCaret(TTextPos{1, 1});
       }},
      {"removing it with its line", [&] { Editor.Backspace(); }},
      {"opening one at the top", [&] { Editor.InsertCode(0, 0, "{\r\n"); }},
      {"to its end again",
       [&] {
         Editor.SetCaret(TTextPos{1, 0});
       }},
      {"removing the first line", [&] { Editor.Backspace(); }},
      {"undoing that", [&] { Editor.Undo(); }},
      {"closing it below", [&] { Editor.InsertCode(1, 0, "}\r\n"); }},
      {"to the brace",
       [&] {
         Editor.SetCaret(TTextPos{1, 0});
       }},
      {"joining the next line", [&] { Editor.DeleteForward(ctDelete); }},
      {"Enter between them", [&] { Editor.AddTxt("\r"); }},
      {"Backspace joining them", [&] { Editor.Backspace(); }},
      {"read-only", [&] { Editor.SetReadOnly(true); }},
      {"writable", [&] { Editor.SetReadOnly(false); }},
      {"opening a comment at the end",
       [&] {
         Editor.SetCaret(Editor.EndOfText());
         Editor.AddTxt("(*");
       }},
      {"pasting lines at the end", [&] { Editor.InsertText(ctPaste, "\r\nx\r\n*)y"); }},
      {"undoing that too", [&] { Editor.Undo(); }}};
  Editor.SetParser(new TQzCodePascalParser(&Editor));
  Editor.SetLines(TStringList{"{", "}", "a := 'b';"});
  for (int line = 0; line < 40; ++line) Editor.GetLines().Add(Format("x%d (* y *) z", line));
  // Column 4 is beyond the end of "{", so the first step types into the gap after a short line.
  Editor.SetCaret({4, 0});
  // As an application may mark the caret's line.
  Editor.OnParserLineChange = [&](int lineNr, TColor& background, TColor&) {
    background = clAqua;
    // The handler's line numbers start at 1 and GetLinePos at 0. As the mark follows the caret,
    // moving it changes the line it leaves as well as the one it enters.
    return lineNr == Editor.GetLinePos() + 1;
  };
  // Gets the first full painting out of the way, so that the first step is judged by its own
  // repainting.
  onScreen();
  for (const auto& [step, action] : steps) {
    action();
    EXPECT_EQ(onScreen(), Editor.grab().toImage()) << step;
  }
}

TEST_F(Painting, JavaScriptStringsKeepTheirEscapedQuotes) {
  Editor.SetParser(new TQzCodeJSParser(&Editor));
  Editor.SetText(
      "// Escaped quotes stay inside their strings\n"
      "var greeting = \"She said \\\"hi\\\"\";\n"
      "var name = 'O\\'Brien'; /* a comment\n"
      "   that goes on, \"unquoted\" */\n"
      "alert(greeting + ' ' + name);");
  Form.resize(480, 140);
  // The string starts after 15 characters and is 17 long with its quotes and backslashes. If an
  // escaped quote ended it, the yellow would break off early.
  EXPECT_EQ(Backgrounds(1, 34), std::string(15, ' ') + std::string(17, 'y') + "  ");
  EXPECT_EQ(Backgrounds(2, 23), std::string(11, ' ') + std::string(10, 'y') + "  ");
  // Quotes inside a comment do not start a string.
  EXPECT_EQ(Backgrounds(3, 30), std::string(30, ' '));
  EXPECT_EQ(Backgrounds(4, 20), std::string(17, ' ') + "yyy");
  // The comment is coloured over its second line too, and not beyond.
  EXPECT_EQ(Inked(2, 24, clGreen), std::string(24, '.'));
  // A lower bound rather than a pattern, since blanks have no ink and a thin glyph may have no
  // pixel of the pure colour.
  EXPECT_GT(std::ranges::count(Inked(3, 30, clGreen), 'x'), 5);
  EXPECT_EQ(Inked(4, 30, clGreen), std::string(30, '.'));
  SaveScreenshot(Editor, "code-editor-javascript");
}

TEST_F(Painting, ScrollingSidewaysCutsTokens) {
  Editor.SetParser(new TQzCodeVBParser(&Editor));
  Editor.SetText("x = \"aaaa\" x");
  Editor.GetHScrollBar().setValue(6);
  // The string covers columns 4 to 9. With six columns scrolled away, its last four remain,
  // followed by a blank and the "x".
  EXPECT_EQ(Backgrounds(0, 6), "yyyy  ");
}

TEST_F(Painting, AnApplicationColoursWholeLines) {
  Editor.SetText("aaa\naaa\naaa");
  Editor.Select({1, 0}, {1, 2});
  Editor.OnParserLineChange = [](int lineNr, TColor& background, TColor&) {
    background = clRed;
    // Lines count from 1 here, so this is row 1. The background is set on every call but counts
    // only where the handler returns true.
    return lineNr == 2;
  };
  EXPECT_EQ(Backgrounds(0, 5), " ##  ");
  // The colour fills the row beyond its text and replaces the selection too.
  EXPECT_EQ(Backgrounds(1, 40), std::string(40, 'r'));
}

TEST_F(Painting, GutterMarginFrameAndReadOnly) {
  Editor.SetRightMargin(10);
  Editor.SetRightMarginColor(clLime);
  EXPECT_EQ(Pixel(Cell(10, 0).x(), 50), qRgb(0, 255, 0));
  EXPECT_EQ(Pixel(0, 50), ToQColor(clBtnFace).rgb());
  EXPECT_EQ(Pixel(18, 50), ToQColor(clBtnHighlight).rgb());
  EXPECT_EQ(Pixel(19, 50), ToQColor(clBtnShadow).rgb());

  Editor.SetOptions({});
  Editor.SetReadOnly(true);
  Editor.SetCtl3D(false);
  // Cell is asked again because its position depends on whether the gutter is shown.
  EXPECT_EQ(Pixel(Cell(10, 0).x(), 50), qRgb(229, 229, 229));
  EXPECT_EQ(Pixel(0, 50), qRgb(0, 0, 0));
}

TEST_F(Painting, EditorAndTokenizerMayDieInEitherOrder) {
  auto parser = std::make_unique<TQzCodeVBParser>();
  auto editor = std::make_unique<TQzCodeEdit>();
  editor->SetParser(parser.get());
  editor->SetText("\nSub Go");
  editor->grab();
  EXPECT_EQ(parser->MethodLineNr("Go"), 2);
  editor.reset();
  // The parser must drop what it knew of an editor that is gone.
  EXPECT_EQ(parser->MethodLineNr("Go"), -1);

  Editor.SetParser(parser.get());
  parser.reset();
  // With its parser gone, the editor still has one to return, the one without a language.
  EXPECT_EQ(Editor.GetParser().GetLanguage(), "<undefined language>");
}

TEST(TreeButton, IsCentred) {
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  // The area spans x 4 to 19 and y 10 to 24. The button is 14 pixels square, from (5, 10) to (18,
  // 23): the 16 columns leave one free on each side, and the odd row left over of the 15 goes
  // below.
  QzPaintTreeButton(painter, QRect(4, 10, 16, 15), true);
  EXPECT_EQ(image.pixelColor(5, 10), Qt::black);
  EXPECT_EQ(image.pixelColor(6, 11), Qt::white);
  EXPECT_EQ(image.pixelColor(18, 23), Qt::black);
  EXPECT_EQ(image.pixelColor(19, 24), Qt::red);
}

}  // namespace
}  // namespace qz::test
