// Lifetime, geometry and scrolling. Input, painting and searching are in view/.

#include "controls/codeeditor/uQzCodeEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>

#include "Platform/ui/Strings.h"
#include "controls/codeeditor/view/GridFont.h"

namespace qz {
namespace {

constexpr int TextInset = 2;
constexpr int CaretWidth = 2;
constexpr int LinesBeyondText = 100;

QFont DefaultFont() {
  QFont font("Courier new", 10);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

}  // namespace

TQzCodeEdit::TQzCodeEdit(TComponent* owner)
    : TControl(owner),
      FGridFont(std::make_unique<TQzGridFont>(font())),
      FHScrollBar(new QScrollBar(Qt::Horizontal, this)),
      FVScrollBar(new QScrollBar(Qt::Vertical, this)) {
  for (QScrollBar* bar : {FHScrollBar, FVScrollBar}) {
    bar->setCursor(Qt::ArrowCursor);
    bar->setAttribute(Qt::WA_NoMousePropagation);
    connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollChange(); });
  }
  // Qt no longer clears the background before a paint, so painting has to fill the whole exposed
  // area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  resize(100, 100);
  setFont(DefaultFont());
  UpdateScrollBars();
}

// Done in this destructor's body, while Notification still reaches this class and its members
// still exist.
TQzCodeEdit::~TQzCodeEdit() { DestroyComponents(); }

TQzLangParser& TQzCodeEdit::GetParser() {
  if (!FParser) FParser = new TQzLangParser(this);
  return *FParser;
}

void TQzCodeEdit::SetParser(TQzLangParser* value) {
  // Without this test, setting the same parser again would delete an owned one and then use it.
  if (value == FParser) return;
  // Only a parser that the editor owns is deleted; one with another owner is just let go.
  if (FParser && FParser->GetOwner() == this) delete FParser;
  FParser = value;
  // Asks to be told when the parser is destroyed, so that Notification can clear the pointer.
  if (value) value->FreeNotification(this);
  LinesReset();
}

void TQzCodeEdit::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
  if (operation != opRemove || component != FParser) return;
  FParser = nullptr;
  LinesReset();
}

void TQzCodeEdit::SetOptions(TQzCodeOptions value) { Restyle(FOptions, value); }

void TQzCodeEdit::SetOption(TQzCodeOption option, bool value) {
  SetOptions(value ? FOptions | TQzCodeOptions{option} : FOptions - TQzCodeOptions{option});
}

QMenu* TQzCodeEdit::GetPopupMenu() const { return static_cast<QMenu*>(FPopupMenu.data()); }

void TQzCodeEdit::SetPopupMenu(QMenu* value) { FPopupMenu = value; }

void TQzCodeEdit::SetClipboardText(std::string_view text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

void TQzCodeEdit::CopyToClipboard() { SetClipboardText(GetSelected()); }

void TQzCodeEdit::PasteFromClipboard() {
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  DeleteSelected(ctDelete);
  InsertText(ctPaste, text);
}

bool TQzCodeEdit::CanPaste() const { return !QGuiApplication::clipboard()->text().isEmpty(); }

QSize TQzCodeEdit::sizeHint() const { return {100, 100}; }

QSize TQzCodeEdit::GetCellSize() const { return {FGridFont->GetCellWidth(), FGridFont->GetCellHeight()}; }

QRect TQzCodeEdit::Viewport() const {
  // The space for both scroll bars is always left free, whether or not they have anything to
  // scroll.
  return contentsRect().adjusted(0, 0, -FVScrollBar->sizeHint().width(), -FHScrollBar->sizeHint().height());
}

QSize TQzCodeEdit::PageSize() const {
  const QRect view = Viewport();
  const QSize cell = GetCellSize();
  const QSize fitting((view.width() - ShownGuttorWidth()) / cell.width(), view.height() / cell.height());
  return (fitting - QSize(1, 1)).expandedTo({0, 0});
}

QPoint TQzCodeEdit::CellCorner(TTextPos position) const {
  // Far beyond any screen, and small enough not to overflow.
  const auto near = [](int cells) { return std::clamp(cells, -100'000, 100'000); };
  const QSize cell = GetCellSize();
  return contentsRect().topLeft() +
         QPoint(ShownGuttorWidth() + TextInset + near(position.X - FHScrollBar->value()) * cell.width(),
                near(position.Y - FVScrollBar->value()) * cell.height());
}

void TQzCodeEdit::CalcCursor(int& x, int& y) const {
  const QPoint point = QPoint(x, y) - contentsRect().topLeft();
  const QSize cell = GetCellSize();
  // With the bar at 5, a gutter of 30 and cells 8 wide, a point at 50 gives 5 + 20 / 8 = 7. Only
  // the lower end is limited, so the cell may lie beyond the text.
  x = std::max(FHScrollBar->value() + (point.x() - ShownGuttorWidth()) / cell.width(), 0);
  y = std::max(FVScrollBar->value() + point.y() / cell.height(), 0);
}

void TQzCodeEdit::UpdateScrollBars() {
  const QRect all = contentsRect();
  const QRect view = Viewport();
  FHScrollBar->setGeometry(
      QRect(QPoint(view.left() + ShownGuttorWidth(), view.bottom() + 1), QPoint(view.right(), all.bottom())));
  FVScrollBar->setGeometry(QRect(QPoint(view.right() + 1, view.top()), QPoint(all.right(), view.bottom())));

  const QSize page = PageSize();
  FHScrollBar->setPageStep(page.width());
  FVScrollBar->setPageStep(page.height());
  // Lowering a maximum below the bar's value moves the value, which runs ScrollChange from here.
  FHScrollBar->setMaximum(ColumnRange());
  FVScrollBar->setMaximum(GetLines().GetCount() + LinesBeyondText);
  ResetCaret();
}

QRect TQzCodeEdit::MovingArea() const {
  // The frame stays where it is.
  const int frame = FBorderStyle == bsSingle && !FCtl3D ? 1 : 0;
  return Viewport().adjusted(frame, frame, -frame, -frame);
}

// Takes in the caret's column, so that CaretMoved can scroll to a caret beyond the longest line.
int TQzCodeEdit::ColumnRange() const { return std::max({MaxColumn, GetLongestLine(), GetCharPos()}); }

void TQzCodeEdit::ScrollChange() {
  // What stays in view moves on the screen, and only what comes into view is painted.
  const QPoint scrolledTo(FHScrollBar->value(), FVScrollBar->value());
  const QPoint cells = std::exchange(FScrolledTo, scrolledTo) - scrolledTo;
  const QPoint pixels(cells.x() * GetCellSize().width(), cells.y() * GetCellSize().height());
  const QRect view = MovingArea();
  const QRect text = view.adjusted(ShownGuttorWidth(), 0, 0, 0);
  // The gutter moves along with the lines but stays put when scrolling sideways. A move on both
  // axes, or by a whole view or more, repaints everything.
  if (cells.x() == 0 && std::abs(pixels.y()) < view.height()) {
    scroll(0, pixels.y(), view);
  } else if (cells.y() == 0 && std::abs(pixels.x()) < text.width()) {
    scroll(pixels.x(), 0, text);
  } else {
    update();
  }
  ResetCaret();
}

void TQzCodeEdit::CaretMoved() {
  // Moves the bar by the least that brings `at` into the page: a value of at - page shows it last,
  // a value of `at` shows it first.
  const auto reveal = [](QScrollBar& bar, int at, int page) { bar.setValue(std::clamp(bar.value(), at - page, at)); };
  const QSize page = PageSize();
  // Has to be raised first, as a bar cuts its value to its maximum.
  FHScrollBar->setMaximum(ColumnRange());
  reveal(*FHScrollBar, GetCharPos(), page.width());
  reveal(*FVScrollBar, GetLinePos(), page.height());
  ResetCaret();
  OnCursorChange(this);
}

void TQzCodeEdit::ResetCaret() {
  const QRect text = Viewport().adjusted(ShownGuttorWidth(), 0, 0, 0);
  // Taking the inset off puts the caret into the gap before the character, which it fills exactly,
  // as both are 2 wide.
  const QPoint corner = CellCorner(GetCaret()) - QPoint(TextInset, 0);
  if (text.contains(corner)) {
    FCaret.Show(corner.x(), corner.y(), CaretWidth, GetCellSize().height());
  } else {
    FCaret.Hide();
  }
}

}  // namespace qz
