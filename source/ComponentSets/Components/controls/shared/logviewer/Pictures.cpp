/*
 * Draws the icons of the log trees and picks one for an entry. AddLogPictures paints a 16 by 16
 * image for each number from 0 and appends it, so in a list that starts out empty an image's place
 * equals the number that Draw received. PictureOf returns such a number, which ties the order of
 * the images to the values of TLogPicture.
 */
#include "controls/shared/logviewer/Pictures.h"

#include <QPainter>

namespace qz::controls {
namespace {

constexpr int PictureCount = 17;

void DrawDisc(QPainter& painter, const QColor& color, int radius = 7) {
  painter.setBrush(color);
  painter.drawEllipse(QPoint(8, 8), radius, radius);
}

void DrawShape(QPainter& painter, const QColor& color, std::initializer_list<QPoint> corners) {
  painter.setBrush(color);
  painter.drawPolygon(corners.begin(), static_cast<int>(corners.size()));
}

// An "i", or with the dot below an exclamation mark.
void DrawDottedBar(QPainter& painter, const QColor& color, int barTop, int dotTop) {
  painter.fillRect(7, barTop, 2, 5, color);
  painter.fillRect(7, dotTop, 2, 2, color);
}

// Sets a pen that stays on the painter; each picture gets a new painter, so it does not spread to
// the next.
void DrawCross(QPainter& painter) {
  painter.setPen(QPen(Qt::white, 2));
  painter.drawLine(5, 5, 11, 11);
  painter.drawLine(11, 5, 5, 11);
}

void Draw(QPainter& painter, int picture) {
  const QColor green(0x2E8B57), blue(0x2A6FD6), amber(0xF5B800), red(0xD32F2F), darkRed(0x7B1010), gray(0x8A8F98);
  switch (picture) {
    case lpEnter: return DrawShape(painter, green, {{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}});
    case lpLeave: return DrawShape(painter, green, {{14, 6}, {8, 6}, {8, 2}, {2, 8}, {8, 14}, {8, 10}, {14, 10}});
    case lpAll: return DrawDisc(painter, gray, 4);
    case lpInfo: DrawDisc(painter, blue); return DrawDottedBar(painter, Qt::white, 7, 4);
    case lpWarn:
      DrawShape(painter, amber, {{8, 0}, {16, 15}, {0, 15}});
      return DrawDottedBar(painter, Qt::black, 5, 11);
    case lpError: DrawDisc(painter, red); return DrawCross(painter);
    case lpTrace:
      for (const int top : {4, 7, 10}) painter.fillRect(3, top, top == 10 ? 6 : 10, 2, gray);
      return;
    case lpFatal: painter.fillRect(1, 1, 14, 14, darkRed); return DrawCross(painter);
    // Numbers without a role differ by hue, which must stay below 360: 3 gives 120, and 9 gives
    // 360, which wraps to 0.
    default: return DrawDisc(painter, QColor::fromHsv(picture * 40 % 360, 180, 210), 4);
  }
}

}  // namespace

TLogPicture PictureOf(const TLogNodeData& entry) {
  // The indent outranks the level, so an error that opens a section gets the arrow.
  if (entry.LogIndent != liNone) return entry.LogIndent == liEnter ? lpEnter : lpLeave;
  switch (entry.LogLevel) {
    case llTrace:
    // lpNone is negative, and the tree's GetPicture replaces it with the toolkit's fallback
    // picture.
    case llDebug: return entry.LogMessage.empty() ? lpNone : lpTrace;
    case llInfo: return lpInfo;
    case llWarn: return lpWarn;
    case llError: return lpError;
    case llFatal: return lpFatal;
    default: return lpAll;
  }
}

void AddLogPictures(TCustomImageList& images) {
  for (int picture = 0; picture < PictureCount; ++picture) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    Draw(painter, picture);
    // Painting has to end before the image is handed on.
    painter.end();
    images.AddMasked(image);
  }
}

}  // namespace qz::controls
