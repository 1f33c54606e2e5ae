// How TQzCodeEdit paints. Qt's backing store is the off-screen bitmap.

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <limits>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/uQzCodeEdit.h"
#include "controls/codeeditor/uQzPaintHelpers.h"
#include "controls/codeeditor/view/GridFont.h"
#include "controls/codeeditor/view/LinePainter.h"

namespace qz {

bool TQzCodeEdit::ParserGetNewBuffer(bool reset, std::string& text) {
  if (reset) {
    FParserLineNr = 0;
    return true;
  }
  if (FParserLineNr >= GetLines().GetCount()) return false;
  // At this point the parser's line kind is the state in which the next line starts, so it is
  // stored for that line before its text goes out.
  SetLineState(FParserLineNr, GetParser().GetLineKind());
  text = GetLine(FParserLineNr++);
  // To a tokenizer these would end the text or the line, or be four columns wide.
  std::ranges::replace_if(
      text, [](char c) { return c == '\0' || c == '\b' || c == '\r' || c == '\n'; }, ' ');
  // Appended last, since the replacement above would blank it out.
  text += sLineBreak;
  return true;
}

void TQzCodeEdit::paintEvent(QPaintEvent* event) {
  // A nested call draws nothing. LinesReplaced looks at the same flag.
  if (FInPaint) return;
  FInPaint = true;
  ScopeExit done = [this] { FInPaint = false; };
  QPainter painter(this);
  // Lines far apart are two rectangles, and the rows between them stay as they are.
  for (const QRect& dirty : event->region()) {
    painter.save();
    painter.setClipRect(dirty);
    Paint(painter, dirty & Viewport());
    painter.restore();
  }
}

void TQzCodeEdit::Paint(QPainter& painter, const QRect& dirty) {
  const QRect view = Viewport();
  const QRect text = view.adjusted(ShownGuttorWidth(), 0, 0, 0);
  // Shows in the corners beside the scroll bars.
  const QRect all = rect();
  // Four strips surround the text area: left with the gutter, right, above and below. Where the
  // text reaches the edge the strip is empty: with text.top() at 0, the third runs from 0 to -1.
  for (const QRect& rest : {QRect(all.topLeft(), QPoint(text.left() - 1, all.bottom())),
                            QRect(QPoint(text.right() + 1, 0), all.bottomRight()),
                            QRect(QPoint(text.left(), 0), QPoint(text.right(), text.top() - 1)),
                            QRect(QPoint(text.left(), text.bottom() + 1), QPoint(text.right(), all.bottom()))}) {
    if (!rest.isEmpty()) painter.fillRect(rest, ToQColor(clBtnFace));
  }
  drawFrame(&painter);

  painter.save();
  // Intersecting keeps the clip that paintEvent set; Qt's default would replace it and let this
  // paint outside the dirty rectangle.
  painter.setClipRect(text, Qt::IntersectClip);
  painter.fillRect(text, GetReadOnly() ? Darkened(ToQColor(clWindow)) : ToQColor(clWindow));
  PaintLines(painter, dirty & text);
  if (GetShowRightMargin()) {
    // Comes after the lines, whose backgrounds would cover it.
    painter.fillRect(CellCorner({FRightMargin, 0}).x(), view.top(), 1, view.height(), ToQColor(FRightMarginColor));
  }
  painter.restore();

  painter.save();
  painter.setClipRect(view, Qt::IntersectClip);
  if (GetShowGuttor()) PaintGutter(painter, dirty);
  if (FBorderStyle == bsSingle && !FCtl3D) {
    painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence the
    // -1.
    painter.drawRect(view.adjusted(0, 0, -1, -1));
  }
  painter.restore();
}

void TQzCodeEdit::PaintGutter(QPainter& painter, const QRect& dirty) {
  const QRect view = Viewport();
  const int right = view.left() + FGuttorWidth;
  painter.fillRect(right - 2, view.top(), 1, view.height(), ToQColor(clBtnHighlight));
  painter.fillRect(right - 1, view.top(), 1, view.height(), ToQColor(clBtnShadow));
  const auto [firstLine, lastLine] = DirtyLines(dirty);
  for (int line = firstLine; line <= lastLine; ++line) {
    if (IsLineCollapse(line))
      QzPaintTreeButton(painter, QRect(view.left() + 4, CellCorner({0, line}).y(), 16, 15), true);
  }
}

std::pair<int, int> TQzCodeEdit::DirtyLines(const QRect& dirty) const {
  if (dirty.isEmpty()) return {0, -1};
  const int cellHeight = GetCellSize().height();
  const int firstShown = FVScrollBar->value();
  return {firstShown + std::max(dirty.top() - contentsRect().top(), 0) / cellHeight,
          std::min(firstShown + (dirty.bottom() - contentsRect().top()) / cellHeight, GetLines().GetCount() - 1)};
}

// Sets the tokenizer to the start of a line, in the state stored for it. That state must be known,
// so the line has to be below FStatesKnown.
void TQzCodeEdit::PrepareParser(int line) {
  TQzLangParser& parser = GetParser();
  // The source stays installed, and the tokenizer may outlive the editor.
  parser.OnGetNewBuffer = [editor = QPointer(this)](bool reset, std::string& text) {
    return editor && editor->ParserGetNewBuffer(reset, text);
  };
  parser.ResetBuffer();
  parser.SetRemarkEnd({});
  parser.SetEndLines(true);
  parser.SetLineKind(line > 0 ? GetLineState(line) : 0);
  // Set after ResetBuffer, because a reset request to ParserGetNewBuffer puts it back to 0.
  FParserLineNr = line;
}

// To be called once the line's last token is read, when the parser holds the state for the next
// line.
void TQzCodeEdit::LineRead(int line) {
  if (line + 1 >= GetLines().GetCount()) return;
  SetLineState(line + 1, GetParser().GetLineKind());
  FStatesKnown = std::max(FStatesKnown, line + 2);
}

// Reads lines for their states alone and drops the tokens. `to` itself is not read, but its
// starting state is known afterwards.
void TQzCodeEdit::ReadLines(int from, int to) {
  PrepareParser(from);
  std::string token;
  TColor background, textColor;
  TFontStyles style;
  bool lineBreak = false;
  for (int line = from; line < to && GetParser().GetNextToken(token, background, textColor, style, lineBreak);) {
    if (lineBreak) LineRead(line++);
  }
}

void TQzCodeEdit::LinesReset() {
  FStatesKnown = 1;
  update();
}

void TQzCodeEdit::LinesReplaced(int first, int removed, int inserted) {
  // Reading lines here would move the shared tokenizer away from the line being painted.
  if (FInPaint) return LinesReset();
  // The lines below the new ones move on the screen, and are not painted again.
  if (removed != inserted) {
    // Three lines for one, at 16 pixels each, move the rest down by 32. The moving part starts at
    // the first line that both counts do not cover, here first + 1.
    const int shift = (inserted - removed) * GetCellSize().height();
    QRect below = MovingArea();
    below.setTop(std::max(CellCorner({0, first + std::min(removed, inserted)}).y(), below.top()));
    // With a larger shift no pixel would stay in the area, so it is painted anew.
    if (std::abs(shift) < below.height()) {
      scroll(0, shift, below);
    } else if (!below.isEmpty()) {
      update(below);
    }
  }
  InvalidateLines(first, first + inserted - 1);
  if (first >= FStatesKnown || GetLines().GetCount() == 0) return;
  // Only the new lines are read again, or without any the line above them. The states below still hold if the next
  // line starts as before.
  const int from = inserted > 0 ? first : std::max(first - 1, 0);
  const int next = std::min(first + inserted, GetLines().GetCount() - 1);
  // One line replaced by three turns 100 known states into 102.
  const int knownBelow = FStatesKnown - removed + inserted;
  // Taken now, because ReadLines overwrites it.
  const int before = GetLineState(next);
  FStatesKnown = from + 1;
  ReadLines(from, next);
  // Nothing is open at the start of the text.
  if (next == 0) SetLineState(0, 0);
  if (GetLineState(next) == before) {
    // The same start means the same states below, so the former count holds again without reading
    // them.
    FStatesKnown = std::max(FStatesKnown, knownBelow);
  } else {
    InvalidateLines(next, std::numeric_limits<int>::max());
  }
}

void TQzCodeEdit::InvalidateLines(int first, int last) {
  const QRect view = Viewport();
  const int top = std::max(CellCorner({0, first}).y(), view.top());
  // The largest int stands for the end of the view; adding 1 to it would overflow.
  const int bottom = last == std::numeric_limits<int>::max() ? view.bottom() : CellCorner({0, last + 1}).y() - 1;
  if (top <= std::min(bottom, view.bottom())) update(view.left(), top, view.width(), bottom - top + 1);
}

void TQzCodeEdit::PaintLines(QPainter& painter, const QRect& dirty) {
  // The dirty lines, read from the state of the first; the lines above it are read once, if they never were.
  const auto [firstLine, lastLine] = DirtyLines(dirty);
  if (firstLine > lastLine) return;
  if (firstLine >= FStatesKnown) ReadLines(FStatesKnown - 1, firstLine);
  PrepareParser(firstLine);

  TQzLangParser& parser = GetParser();
  const auto selection = GetSelectedRange();
  const bool readOnly = GetReadOnly();
  const QColor window = readOnly ? Darkened(ToQColor(clWindow)) : ToQColor(clWindow);
  std::string token;
  TColor background = clWindow, textColor = clWindowText;
  TFontStyles style;
  bool lineBreak = false;
  const auto nextToken = [&] { return parser.GetNextToken(token, background, textColor, style, lineBreak); };

  // The first token is fetched before the row is set up, because its colours are offered to
  // OnParserLineChange. LineRead follows when the line's tokens are used up.
  for (int line = firstLine; line <= lastLine && nextToken(); LineRead(line++)) {
    TQzLinePainter row(painter, *FGridFont, CellCorner({0, line}), dirty, window);
    if (selection && line >= selection->first.Y && line <= selection->second.Y) {
      row.Select(line == selection->first.Y ? selection->first.X : 0,
                 line == selection->second.Y ? selection->second.X : std::numeric_limits<int>::max());
    }
    // The handler gets a line number counted from 1, and copies of the colours, so the first token
    // keeps its own.
    if (TColor lineBackground = background, lineColor = textColor;
        OnParserLineChange(line + 1, lineBackground, lineColor)) {
      row.Override({ToQColor(lineBackground), ToQColor(lineColor)});
    }
    // The token that reports the line break ends the loop and is not painted.
    for (bool more = true; more && !lineBreak; more = nextToken()) {
      const QColor fill = ToQColor(background);
      row.Add(token, {readOnly ? Darkened(fill) : fill, ToQColor(textColor)}, style);
    }
    row.Finish();
  }
}

}  // namespace qz
