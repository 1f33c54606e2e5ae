#pragma once

#include <QFont>
#include <QRawFont>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "Platform/ui/Color.h"

class QPainter;

namespace qz {

/// A font laid out on a grid of equal cells, one to each UTF-16 unit, whatever the glyphs' own widths. That keeps text,
/// selection and caret together in bold, after tabs, and when another font stands in.
class TQzGridFont {
 public:
  explicit TQzGridFont(const QFont& font);

  int GetCellWidth() const { return FCellWidth; }
  int GetCellHeight() const { return FCellHeight; }

  /// Text whose first cell has its top left corner here.
  struct TPlacedText {
    QPoint Corner;
    std::string_view Text;
  };

  /// Draws in the painter's pen, all in one go as far as it can. Control characters stay blank.
  void Draw(QPainter& painter, std::span<const TPlacedText> texts, TFontStyles style);

 private:
  struct TFace {
    QFont Font;
    QRawFont Glyphs;
    /// 0 where the font has no glyph.
    std::array<quint32, 128> Ascii{};
  };

  const TFace& Face(TFontStyles style);
  void DrawShaped(QPainter& painter, const TFace& face, QPoint baseline, char32_t c, int width) const;

  QFont FFont;
  int FCellWidth;
  int FCellHeight;
  int FAscent;
  /// By bold and italic.
  std::array<std::optional<TFace>, 4> FFaces;
};

}  // namespace qz
