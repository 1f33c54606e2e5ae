#pragma once

class QPainter;
class QRect;

namespace qz {

/// Draws the empty 14 by 14 pixel box of a collapse button in the middle of `rect`. The sign inside is the caller's to
/// draw, so the flag changes nothing.
void QzPaintTreeButton(QPainter& painter, const QRect& rect, bool expanded);

}  // namespace qz
