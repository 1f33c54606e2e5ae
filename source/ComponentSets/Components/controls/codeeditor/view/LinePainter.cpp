#include "controls/codeeditor/view/LinePainter.h"

#include <QPainter>
#include <utility>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/model/TextPos.h"
#include "controls/codeeditor/view/GridFont.h"

namespace qz {

QColor Darkened(const QColor& color) {
  return QColor(color.red() * 90 / 100, color.green() * 90 / 100, color.blue() * 90 / 100);
}

TQzLinePainter::TQzLinePainter(QPainter& painter, TQzGridFont& font, QPoint origin, const QRect& dirty)
    : FPainter(painter), FFont(font), FOrigin(origin), FDirty(dirty) {
  if (origin.y() > dirty.bottom() || origin.y() + font.GetCellHeight() <= dirty.top()) return;
  // A glyph may reach into its neighbour's cell.
  FFirstVisible = (dirty.left() - origin.x()) / font.GetCellWidth() - 1;
  FEndVisible = (dirty.right() - origin.x()) / font.GetCellWidth() + 2;
}

int TQzLinePainter::Left(int column) const { return FOrigin.x() + column * FFont.GetCellWidth(); }

void TQzLinePainter::Select(int first, int end) {
  FFirstSelected = first;
  FEndSelected = end;
}

void TQzLinePainter::Override(const TColors& colors) {
  FOverride = colors;
  FPainter.fillRect(QRect(Left(0), FOrigin.y(), FDirty.right() + 1 - Left(0), FFont.GetCellHeight()),
                    colors.Background);
}

void TQzLinePainter::Add(std::string_view token, const TColors& colors, TFontStyles style) {
  while (!token.empty() && FColumn < FEndVisible) {
    // A piece ends where the view or the selection starts or ends.
    int end = FEndVisible;
    for (int edge : {FFirstVisible, FFirstSelected, FEndSelected}) {
      if (edge > FColumn) end = std::min(end, edge);
    }
    const std::string_view piece = token.substr(0, Utf16ToByteOffset(token, end - FColumn));
    token.remove_prefix(piece.size());
    const int column = std::exchange(FColumn, FColumn + columns::Length(piece));
    if (column < FFirstVisible) continue;

    const bool selected = column >= FFirstSelected && column < FEndSelected;
    const TColors shown =
        FOverride.value_or(selected ? TColors{ToQColor(clHighlight), ToQColor(clHighlightText)} : colors);
    FPainter.fillRect(Left(column), FOrigin.y(), Left(FColumn) - Left(column), FFont.GetCellHeight(), shown.Background);
    if (FRuns.empty() || FRuns.back().Color != shown.Text || FRuns.back().Style != style) {
      FRuns.push_back({column, {}, shown.Text, style});
    }
    FRuns.back().Text += piece;
  }
}

void TQzLinePainter::Finish() {
  for (const TRun& run : FRuns) {
    FPainter.setPen(run.Color);
    FFont.Draw(FPainter, {Left(run.Column), FOrigin.y()}, run.Text, run.Style);
  }
}

}  // namespace qz
