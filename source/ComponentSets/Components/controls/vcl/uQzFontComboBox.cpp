/*
 * Fills a combo box with the installed font families and paints its rows and its closed field
 * through the same virtual DrawItem. The delegate calls it for rows of the list, and paintEvent
 * calls it with odComboBoxEdit after the style has drawn the frame. Event handlers may delete the
 * box, so the code that runs after one first checks that the box still exists.
 */
#include "controls/vcl/uQzFontComboBox.h"

#include <QAbstractItemDelegate>
#include <QFontDatabase>
#include <QRawFont>
#include <QStylePainter>

#include "Platform/ui/Strings.h"

namespace qz::vcl {
namespace {

constexpr int ItemHeight = 15;
constexpr int MarkColumnWidth = 16;

// The strokes are the top bar, its two serifs, the stem and the foot, together 8 pixels wide and 9
// high.
void DrawLetterT(QPainter& painter, QPoint corner, const QColor& color) {
  static constexpr QRect strokes[] = {
      {0, 0, 8, 1}, {0, 0, 1, 3}, {7, 0, 1, 3}, {3, 0, 2, 8}, {1, 8, 5, 1},
  };
  for (const QRect& stroke : strokes) painter.fillRect(stroke.translated(corner), color);
}

// The black letter lies over the gray one, moved by 4 and 3, so the mark covers 12 by 12 pixels.
// Drawn 2 pixels in from the corner, it fits a row of 15 and a column of 16; changing either
// constant or the strokes must keep this true.
void DrawTrueTypeMark(QPainter& painter, QPoint corner) {
  DrawLetterT(painter, corner, QColor(0x80, 0x80, 0x80));
  DrawLetterT(painter, corner + QPoint(4, 3), Qt::black);
}

}  // namespace

class TQzFontComboBox::TDelegate : public QAbstractItemDelegate {
 public:
  explicit TDelegate(TQzFontComboBox& box) : QAbstractItemDelegate(&box), FBox(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TOwnerDrawState state;
    if (option.state.testFlag(QStyle::State_Selected)) state.Include(odSelected);
    // DrawItem changes the font and the pen, which must not carry over to whatever the view paints
    // next with this painter.
    painter->save();
    Guarded([&] { FBox.DrawItem(*painter, index.row(), option.rect, state); });
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {MarkColumnWidth + option.fontMetrics.horizontalAdvance(index.data().toString()), ItemHeight};
  }

 private:
  TQzFontComboBox& FBox;
};

TQzFontComboBox::TQzFontComboBox(TComponent* owner) : TInputControl(owner) {
  setFont(QFont("MS Sans Serif", 8, QFont::Normal));
  setItemDelegate(new TDelegate(*this));
  QStringList names = QFontDatabase::families();
  names.sort(Qt::CaseInsensitive);
  addItems(names);

  // Queued, so that a handler may delete the box.
  const auto picked = Guard([this] {
    // OnClick may delete the box, and OnChange is a member of it.
    const QPointer alive = this;
    OnClick(this);
    if (alive) OnChange(this);
  });
  // The activated signal comes from a choice by the user, so SetSelectedFontName fires neither
  // event.
  connect(this, &QComboBox::activated, this, picked, Qt::QueuedConnection);
}

void TQzFontComboBox::SetSelectedFontName(std::string_view name) {
  const QString wanted = ToQString(name).trimmed();
  for (int index = 0; index < count(); ++index) {
    if (itemText(index).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return setCurrentIndex(index);
  }
}

void TQzFontComboBox::SetDisplayItemsInFontType(bool value) {
  FDisplayItemsInFontType = value;
  update();
}

void TQzFontComboBox::showPopup() {
  // An OnDropDown handler may refill the box before the list opens, or delete it, in which case
  // nothing is opened.
  const QPointer alive = this;
  Guarded([this] { OnDropDown(this); });
  if (alive) QComboBox::showPopup();
}

void TQzFontComboBox::DrawItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
  const bool selected = state.Contains(odSelected);
  QRect textRect = rect;
  // Background and mark belong to the rows of the list. In the closed field the style has already
  // painted the background, and the text uses the full width.
  if (!state.Contains(odComboBoxEdit)) {
    painter.fillRect(rect, selected ? palette().highlight() : palette().base());
    if (IsTrueType(index)) DrawTrueTypeMark(painter, rect.topLeft() + QPoint(2, 2));
    textRect.setLeft(rect.left() + MarkColumnWidth);
  }
  QFont face = font();
  if (FDisplayItemsInFontType) face.setFamilies({itemText(index)});
  painter.setFont(face);
  painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, itemText(index));
}

// Fonts with PostScript outlines, as many OpenType fonts have, lack this table and so get no mark.
bool TQzFontComboBox::IsTrueType(int index) const {
  // The table of outlines that only this kind of font has.
  return !QRawFont::fromFont(QFont(itemText(index))).fontTable("loca").isEmpty();
}

void TQzFontComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // Without a selection the frame stays empty, and DrawItem is not called with an index of -1.
  if (currentIndex() < 0) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  Guarded([&] { DrawItem(painter, currentIndex(), field, {odComboBoxEdit}); });
}

}  // namespace qz::vcl
