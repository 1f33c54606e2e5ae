#include "controls/codeeditor/view/GridFont.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>

#include "Platform/rtl/Text.h"

namespace qz {

TQzGridFont::TQzGridFont(const QFont& font) : FFont(font) {
  const QFontMetrics metrics(font);
  FCellWidth = std::max(metrics.horizontalAdvance(u'X'), 1);
  FCellHeight = std::max(metrics.height(), 1);
  FAscent = metrics.ascent();
}

const TQzGridFont::TFace& TQzGridFont::Face(TFontStyles style) {
  std::optional<TFace>& face = FFaces[(style & TFontStyles{fsBold, fsItalic}).Mask()];
  if (!face) {
    QFont font = FFont;
    font.setBold(style.Contains(fsBold));
    font.setItalic(style.Contains(fsItalic));
    face = TFace{font, QRawFont::fromFont(font)};
    for (char16_t c = '!'; c <= '~'; ++c) face->Ascii[c] = face->Glyphs.glyphIndexesForString(QChar(c)).value(0);
  }
  return *face;
}

void TQzGridFont::Draw(QPainter& painter, std::span<const TPlacedText> texts, TFontStyles style) {
  const TFace& face = Face(style);

  // ASCII goes out as one run of placed glyphs; anything else may need another font, which Qt finds.
  QVarLengthArray<quint32, 256> glyphs;
  QVarLengthArray<QPointF, 256> places;
  for (const auto& [corner, text] : texts) {
    const QPoint start = corner + QPoint(0, FAscent);
    QPoint baseline = start;
    for (size_t offset = 0; offset < text.size();) {
      const char32_t c = DecodeUtf8(text, offset);
      const int width = c > 0xFFFF ? 2 * FCellWidth : FCellWidth;
      if (c < face.Ascii.size() && face.Ascii[c] != 0) {
        glyphs.append(face.Ascii[c]);
        places.append(baseline);
      } else if (c > ' ') {
        DrawShaped(painter, face, baseline, c, width);
      }
      baseline.rx() += width;
    }
    const auto rule = [&](int y) { painter.drawLine(start.x(), y, baseline.x() - 1, y); };
    if (style.Contains(fsUnderline)) rule(start.y() + 1);
    if (style.Contains(fsStrikeOut)) rule(start.y() - FAscent / 3);
  }
  if (!glyphs.isEmpty()) {
    QGlyphRun run;
    run.setRawFont(face.Glyphs);
    run.setRawData(glyphs.data(), places.data(), static_cast<int>(glyphs.size()));
    painter.drawGlyphRun({}, run);
  }
}

void TQzGridFont::DrawShaped(QPainter& painter, const TFace& face, QPoint baseline, char32_t c, int width) const {
  const QString text = QString::fromUcs4(&c, 1);
  const int advance = QFontMetrics(face.Font).horizontalAdvance(text);
  painter.save();
  painter.setFont(face.Font);
  painter.translate(baseline);
  if (advance > width) painter.scale(static_cast<qreal>(width) / advance, 1);
  painter.drawText(0, 0, text);
  painter.restore();
}

}  // namespace qz
