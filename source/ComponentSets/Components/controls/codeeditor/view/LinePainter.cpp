/*
 * Paints one line of text on a grid of columns. Add cuts each token at the edges of the view and
 * the selection, hands the backgrounds to a pending fill that merges equal neighbours, and
 * collects the text in runs. Finish writes the last fill and then draws the runs, so no text
 * appears without it. Select and Override must come before the first Add, as they do not touch
 * pieces already added.
 */
#include "controls/codeeditor/view/LinePainter.h"

#include <QPainter>
#include <algorithm>
#include <utility>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/model/TextPos.h"
#include "controls/codeeditor/view/GridFont.h"

namespace qz {

QColor Darkened(const QColor& color) {
  // Integer division rounds down, so 255 becomes 229. The result is opaque, since alpha is not
  // passed on.
  return QColor(color.red() * 90 / 100, color.green() * 90 / 100, color.blue() * 90 / 100);
}

TQzLinePainter::TQzLinePainter(QPainter& painter, TQzGridFont& font, QPoint origin, const QRect& dirty,
                               const QColor& background)
    : FPainter(painter), FFont(font), FOrigin(origin), FDirty(dirty), FBackground(background) {
  // A line outside the dirty area keeps the empty range 0 to 0, so Add does nothing.
  if (origin.y() > dirty.bottom() || origin.y() + font.GetCellHeight() <= dirty.top()) return;
  // A glyph may reach into its neighbour's cell.
  FFirstVisible = (dirty.left() - origin.x()) / font.GetCellWidth() - 1;
  // The end is exclusive. With cells 8 wide, an origin at 0 and dirty pixels 16 to 39, columns 1
  // to 5 are drawn: cells 2 to 4 and a neighbour on each side.
  FEndVisible = (dirty.right() - origin.x()) / font.GetCellWidth() + 2;
}

int TQzLinePainter::Left(int column) const { return FOrigin.x() + column * FFont.GetCellWidth(); }

void TQzLinePainter::Select(int first, int end) {
  FFirstSelected = first;
  FEndSelected = end;
}

void TQzLinePainter::Override(const TColors& colors) {
  FOverride = colors;
  FBackground = colors.Background;
  FPainter.fillRect(QRect(Left(0), FOrigin.y(), FDirty.right() + 1 - Left(0), FFont.GetCellHeight()),
                    colors.Background);
}

void TQzLinePainter::Add(std::string_view token, const TColors& colors, TFontStyles style) {
  while (!token.empty() && FColumn < FEndVisible) {
    // A piece ends where the view or the selection starts or ends.
    int end = FEndVisible;
    // Edges already passed no longer cut. Ten columns from 0 with 3 to 6 selected, all in view,
    // become the pieces 0 to 3, 3 to 6 and 6 to 10.
    for (int edge : {FFirstVisible, FFirstSelected, FEndSelected}) {
      if (edge > FColumn) end = std::min(end, edge);
    }
    const std::string_view piece = token.substr(0, Utf16ToByteOffset(token, end - FColumn));
    token.remove_prefix(piece.size());
    const int column = std::exchange(FColumn, FColumn + columns::Length(piece));
    // Columns left of the view are counted but not drawn.
    if (column < FFirstVisible) continue;

    const bool selected = column >= FFirstSelected && column < FEndSelected;
    const TColors shown =
        FOverride.value_or(selected ? TColors{ToQColor(clHighlight), ToQColor(clHighlightText)} : colors);
    Fill(column, shown.Background);
    if (FRuns.empty() || FRuns.back().Color != shown.Text || FRuns.back().Style != style) {
      FRuns.push_back({column, {}, shown.Text, style});
    }
    FRuns.back().Text += piece;
  }
}

void TQzLinePainter::Fill(int column, const QColor& color) {
  if (column != FFillEnd || color != FFillColor) {
    FlushFill();
    FFillStart = column;
    FFillColor = color;
  }
  // Add has already moved FColumn past the piece, so it is the end of this fill.
  FFillEnd = FColumn;
}

void TQzLinePainter::FlushFill() {
  // The line already has FBackground, so a fill in that colour can be skipped.
  if (FFillEnd > FFillStart && FFillColor != FBackground) {
    FPainter.fillRect(Left(FFillStart), FOrigin.y(), Left(FFillEnd) - Left(FFillStart), FFont.GetCellHeight(),
                      FFillColor);
  }
  FFillStart = FFillEnd;
}

void TQzLinePainter::Finish() {
  FlushFill();
  const auto key = [](const TRun& run) { return std::pair(run.Color.rgba(), run.Style.Mask()); };
  // Brings runs of equal colour and style together: black, blue, black takes two Draw calls
  // instead of three. Being stable, the sort keeps each group in column order.
  std::ranges::stable_sort(FRuns, {}, key);
  std::vector<TQzGridFont::TPlacedText> texts;
  for (auto run = FRuns.begin(); run != FRuns.end();) {
    texts.clear();
    const auto same =
        std::ranges::find_if(run, FRuns.end(), [&](const TRun& other) { return key(other) != key(*run); });
    for (auto piece = run; piece != same; ++piece) texts.push_back({{Left(piece->Column), FOrigin.y()}, piece->Text});
    FPainter.setPen(run->Color);
    FFont.Draw(FPainter, texts, run->Style);
    run = same;
  }
}

}  // namespace qz
