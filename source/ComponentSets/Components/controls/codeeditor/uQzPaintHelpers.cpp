#include "controls/codeeditor/uQzPaintHelpers.h"

#include <QPainter>

namespace qz {

void QzPaintTreeButton(QPainter& painter, const QRect& rect, bool) {
  constexpr int Size = 14;
  const QRect box(rect.left() + rect.width() / 2 - Size / 2, rect.top() + rect.height() / 2 - Size / 2, Size, Size);
  painter.fillRect(box, Qt::black);
  painter.fillRect(box.adjusted(1, 1, -1, -1), Qt::white);
}

}  // namespace qz
