#pragma once

#include <QColor>
#include <QRect>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/Color.h"

class QPainter;

namespace qz {

class TQzGridFont;

/// The background of a read-only editor: a tenth darker.
QColor Darkened(const QColor& color);

/// Paints the tokens of one line, from left to right.
class TQzLinePainter {
 public:
  struct TColors {
    QColor Background, Text;
  };

  /// `origin` is the top left corner of column 0, on a line already filled with `background`. Only what meets `dirty`
  /// is drawn.
  TQzLinePainter(QPainter& painter, TQzGridFont& font, QPoint origin, const QRect& dirty, const QColor& background);

  /// Highlights the columns from `first` up to `end`.
  void Select(int first, int end);
  /// Fills the line, and paints all of it in these colours, the selection too.
  void Override(const TColors& colors);
  void Add(std::string_view token, const TColors& colors, TFontStyles style);
  /// Draws the text, one colour and style at a time. It comes after all backgrounds, which would otherwise cut off the
  /// overhang of italics.
  void Finish();

 private:
  struct TRun {
    int Column;
    std::string Text;
    QColor Color;
    TFontStyles Style;
  };

  int Left(int column) const;
  /// Fills the columns up to FColumn, together with the fill before them if that has the same colour.
  void Fill(int column, const QColor& color);
  void FlushFill();

  QPainter& FPainter;
  TQzGridFont& FFont;
  QPoint FOrigin;
  QRect FDirty;
  int FFirstVisible = 0, FEndVisible = 0;
  int FFirstSelected = 0, FEndSelected = 0;
  std::optional<TColors> FOverride;
  /// What the line is filled with already, and the fill that waits for its neighbour.
  QColor FBackground;
  int FFillStart = 0, FFillEnd = 0;
  QColor FFillColor;
  int FColumn = 0;
  std::vector<TRun> FRuns;
};

}  // namespace qz
