/*
 * Paints small looping scenes from the style's standard icons. A timer advances FFrame and asks
 * for a repaint, and paintEvent turns the frame into a phase from which each scene computes its
 * positions. Nothing else is kept between frames, so a scene can be changed at any moment.
 */
#include "controls/vcl/waitdlg/Animation.h"

#include <QPainter>
#include <QStyle>
#include <cmath>
#include <numbers>

namespace qz::vcl {
namespace {

// 22 frames of 70 ms make a loop of 1.54 seconds.
constexpr int FrameCount = 22;
constexpr int FrameMilliseconds = 70;

void DrawIcon(QPainter& painter, const QWidget& widget, QStyle::StandardPixmap picture, QPointF centre, int size) {
  QRect place(0, 0, size, size);
  place.moveCenter(centre.toPoint());
  widget.style()->standardIcon(picture).paint(&painter, place);
}

// A magnifying glass circles over a computer. `phase` runs from 0 to 1.
void DrawSearch(QPainter& painter, const QWidget& widget, double phase) {
  const QPointF centre = widget.rect().center();
  DrawIcon(painter, widget, QStyle::SP_ComputerIcon, centre, 32);
  const double angle = 2 * std::numbers::pi * phase;
  // The glass keeps 10 pixels from the centre. As y grows downwards it circles clockwise: phase 0
  // is at the right, 0.25 below.
  const QPointF glass = centre + 10 * QPointF(std::cos(angle), std::sin(angle));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::darkGray, 2.5, Qt::SolidLine, Qt::RoundCap));
  // Partly transparent, so the computer stays visible through the lens.
  painter.setBrush(QColor(255, 255, 255, 140));
  painter.drawEllipse(glass, 7, 7);
  painter.drawLine(glass + QPointF(6, 6), glass + QPointF(12, 12));
}

// Sheets fly in an arc from a folder to a target.
void DrawTransfer(QPainter& painter, const QWidget& widget, double phase, QStyle::StandardPixmap target, int sheets) {
  const QPointF from(20, widget.height() - 22);
  const QPointF to(widget.width() - 20, from.y());
  for (int sheet = 0; sheet < sheets; ++sheet) {
    // Spreads the sheets evenly over the way. With three sheets at phase 0.5 they are at 0.5, 0.83
    // and, wrapped round, 0.17.
    const double way = std::fmod(phase + static_cast<double>(sheet) / sheets, 1);
    // Zero at both ends and 24 pixels halfway; it is subtracted below because y grows downwards.
    const QPointF lift(0, 24 * std::sin(std::numbers::pi * way));
    DrawIcon(painter, widget, QStyle::SP_FileIcon, from + (to - from) * way - lift, 20);
  }
  // Drawn after the sheets, which therefore emerge from behind the folder and vanish behind the
  // target.
  DrawIcon(painter, widget, QStyle::SP_DirIcon, from, 32);
  DrawIcon(painter, widget, target, to, 32);
}

}  // namespace

void TWaitAnimation::SetKind(TCommonAnimation kind) {
  FKind = kind;
  update();
}

void TWaitAnimation::SetActive(bool value) {
  // Starting a running timer again would restart its interval. Stopping keeps FFrame, so the
  // picture later resumes where it stood.
  if (value != GetActive()) value ? FTimer.start(FrameMilliseconds, this) : FTimer.stop();
}

void TWaitAnimation::timerEvent(QTimerEvent*) {
  FFrame = (FFrame + 1) % FrameCount;
  update();
}

void TWaitAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The last frame gives 21/22, never 1, which would look the same as frame 0 and make the loop
  // stutter.
  const double phase = static_cast<double>(FFrame) / FrameCount;
  switch (FKind) {
    case TCommonAnimation::FindComputer: return DrawSearch(painter, *this, phase);
    case TCommonAnimation::CopyFile: return DrawTransfer(painter, *this, phase, QStyle::SP_DirIcon, 1);
    case TCommonAnimation::CopyFiles: return DrawTransfer(painter, *this, phase, QStyle::SP_DirIcon, 3);
    case TCommonAnimation::DeleteFile: return DrawTransfer(painter, *this, phase, QStyle::SP_TrashIcon, 1);
  }
}

}  // namespace qz::vcl
