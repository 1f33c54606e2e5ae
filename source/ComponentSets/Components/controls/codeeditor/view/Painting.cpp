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
  SetLineState(FParserLineNr, GetParser().GetLineKind());
  text = GetLine(FParserLineNr++);
  // To a tokenizer these would end the text or the line, or be four columns wide.
  std::ranges::replace_if(
      text, [](char c) { return c == '\0' || c == '\b' || c == '\r' || c == '\n'; }, ' ');
  text += sLineBreak;
  return true;
}

void TQzCodeEdit::paintEvent(QPaintEvent* event) {
  if (FInPaint) return;
  FInPaint = true;
  ScopeExit done = [this] { FInPaint = false; };
  QPainter painter(this);
  Paint(painter, event->rect());
}

void TQzCodeEdit::Paint(QPainter& painter, const QRect& dirty) {
  const QRect view = Viewport();
  const QRect text = view.adjusted(ShownGuttorWidth(), 0, 0, 0);
  // Shows in the corners beside the scroll bars.
  for (const QRect& rest : QRegion(rect()) - text) painter.fillRect(rest, ToQColor(clBtnFace));
  drawFrame(&painter);

  painter.setClipRect(text);
  painter.fillRect(text, GetReadOnly() ? Darkened(ToQColor(clWindow)) : ToQColor(clWindow));
  PaintLines(painter, dirty & text);
  if (GetShowRightMargin()) {
    painter.fillRect(CellCorner({FRightMargin, 0}).x(), view.top(), 1, view.height(), ToQColor(FRightMarginColor));
  }

  painter.setClipRect(view);
  if (GetShowGuttor()) PaintGutter(painter);
  if (FBorderStyle == bsSingle && !FCtl3D) {
    painter.setPen(Qt::black);
    painter.drawRect(view.adjusted(0, 0, -1, -1));
  }
}

void TQzCodeEdit::PaintGutter(QPainter& painter) {
  const QRect view = Viewport();
  const int right = view.left() + FGuttorWidth;
  painter.fillRect(right - 2, view.top(), 1, view.height(), ToQColor(clBtnHighlight));
  painter.fillRect(right - 1, view.top(), 1, view.height(), ToQColor(clBtnShadow));
  for (int line = FVScrollBar->value(); line < GetLines().GetCount(); ++line) {
    const int top = CellCorner({0, line}).y();
    if (top > view.bottom()) break;
    if (IsLineCollapse(line)) QzPaintTreeButton(painter, QRect(view.left() + 4, top, 16, 15), true);
  }
}

void TQzCodeEdit::PaintLines(QPainter& painter, const QRect& dirty) {
  const int firstLine = FVScrollBar->value();
  if (firstLine >= GetLines().GetCount()) return;

  TQzLangParser& parser = GetParser();
  // The source stays installed, and the tokenizer may outlive the editor.
  parser.OnGetNewBuffer = [editor = QPointer(this)](bool reset, std::string& text) {
    return editor && editor->ParserGetNewBuffer(reset, text);
  };
  parser.ResetBuffer();
  parser.SetRemarkEnd({});
  parser.SetEndLines(true);
  parser.SetLineKind(firstLine > 0 ? GetLineState(firstLine) : 0);
  FParserLineNr = firstLine;

  const auto selection = GetSelectedRange();
  const bool readOnly = GetReadOnly();
  std::string token;
  TColor background = clWindow, textColor = clWindowText;
  TFontStyles style;
  bool lineBreak = false;
  const auto nextToken = [&] { return parser.GetNextToken(token, background, textColor, style, lineBreak); };

  // On to the widget's edge, past what is dirty: scrolling by a page starts from the state of a line down there.
  for (int line = firstLine; CellCorner({0, line}).y() < height() && nextToken(); ++line) {
    TQzLinePainter row(painter, *FGridFont, CellCorner({0, line}), dirty);
    if (selection && line >= selection->first.Y && line <= selection->second.Y) {
      row.Select(line == selection->first.Y ? selection->first.X : 0,
                 line == selection->second.Y ? selection->second.X : std::numeric_limits<int>::max());
    }
    if (TColor lineBackground = background, lineColor = textColor;
        OnParserLineChange(line + 1, lineBackground, lineColor)) {
      row.Override({ToQColor(lineBackground), ToQColor(lineColor)});
    }
    for (bool more = true; more && !lineBreak; more = nextToken()) {
      const QColor fill = ToQColor(background);
      row.Add(token, {readOnly ? Darkened(fill) : fill, ToQColor(textColor)}, style);
    }
    row.Finish();
  }
}

}  // namespace qz
