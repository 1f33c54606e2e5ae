// The keyboard, the mouse and the focus of TQzCodeEdit.

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include "Platform/ui/Guard.h"
#include "controls/codeeditor/model/Words.h"
#include "controls/codeeditor/uQzCodeEdit.h"
#include "controls/codeeditor/view/GridFont.h"
#include "controls/codeeditor/view/Keys.h"

namespace qz {
namespace {

struct TCommandEvent : QEvent {
  explicit TCommandEvent(std::function<void()> command) : QEvent(EventType()), Command(std::move(command)) {}

  static Type EventType() {
    static const auto type = static_cast<Type>(registerEventType());
    return type;
  }

  std::function<void()> Command;
};

bool IsTabKey(const QKeyEvent& event) {
  return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && !(event.modifiers() & Qt::ControlModifier);
}

/// What a key types: "\r", "\b", "\t", printable text, or nothing.
std::string TypedText(const QKeyEvent& event) {
  // Ctrl with Alt is how some layouts report AltGr.
  const bool control = event.modifiers() & Qt::ControlModifier;
  const bool alt = event.modifiers() & Qt::AltModifier;
  if (control != alt) return {};
  if (IsTabKey(event)) return "\t";
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return "\r";
  if (event.key() == Qt::Key_Backspace) return "\b";
  const QString text = event.text();
  return !text.isEmpty() && text[0].category() != QChar::Other_Control ? text.toStdString() : std::string();
}

bool IsWithinWindow(const QFocusEvent& event) {
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason &&
         event.reason() != Qt::MenuBarFocusReason;
}

}  // namespace

void TQzCodeEdit::Post(std::function<void()> command) {
  QCoreApplication::postEvent(this, new TCommandEvent(std::move(command)));
}

void TQzCodeEdit::RunPostedCommands() { QCoreApplication::sendPostedEvents(this, TCommandEvent::EventType()); }

bool TQzCodeEdit::event(QEvent* event) {
  if (event->type() == TCommandEvent::EventType()) {
    Guarded(static_cast<TCommandEvent*>(event)->Command);
    return true;
  }
  bool handled = true;
  Guarded([&] {
    switch (event->type()) {
      case QEvent::FontChange: FGridFont = std::make_unique<TQzGridFont>(font()); [[fallthrough]];
      case QEvent::Resize:
      case QEvent::StyleChange:
      case QEvent::ContentsRectChange: UpdateScrollBars(); break;
      case QEvent::KeyPress:
        // Qt delivers waiting input in batches, in which a key would overtake the command of the key before it.
        RunPostedCommands();
        // QWidget would take Tab to move the focus.
        if (auto* key = static_cast<QKeyEvent*>(event); IsTabKey(*key)) return keyPressEvent(key);
        break;
      case QEvent::InputMethod:
      case QEvent::MouseButtonPress: RunPostedCommands(); break;
      default: break;
    }
    handled = QFrame::event(event);
  });
  return handled;
}

void TQzCodeEdit::KeyCommand(int& key, Qt::KeyboardModifiers modifiers) {
  switch (CommandOf(key, modifiers)) {
    case TKeyCommand::None: return;
    case TKeyCommand::Cut: Post([this] { CutToClipboard(); }); break;
    case TKeyCommand::Copy: Post([this] { CopyToClipboard(); }); break;
    case TKeyCommand::Paste: Post([this] { PasteFromClipboard(); }); break;
    case TKeyCommand::Undo: Post([this] { Undo(); }); break;
    case TKeyCommand::Find: Post([this] { WMSearchReplaceDlg(false); }); break;
    case TKeyCommand::Replace: Post([this] { WMSearchReplaceDlg(true); }); break;
    case TKeyCommand::SearchAgain: Post([this] { WMSearchReplace(); }); break;
  }
  key = 0;
}

void TQzCodeEdit::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
  KeyCommand(key, modifiers);
  if (IsSelectAll(key, modifiers)) {
    SelectAll();
  } else if (key == Qt::Key_Delete) {
    DeleteForward(modifiers & Qt::ShiftModifier ? ctCut : ctDelete);
  } else if (!MoveByKey(key, modifiers)) {
    return;
  }
  key = 0;
}

bool TQzCodeEdit::MoveByKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool control = modifiers & Qt::ControlModifier;
  const auto [x, y] = GetCaret();
  TTextPos target;
  switch (key) {
    case Qt::Key_Left: target = control ? PreviousWordPos(*this) : TTextPos{x - 1, y}; break;
    case Qt::Key_Right:
      target = control ? NextWordPos(*this) : TTextPos{x < MaxColumn ? columns::Next(GetLine(y), x) : x, y};
      break;
    case Qt::Key_Up: target = {x, y - 1}; break;
    case Qt::Key_Down: target = {x, y + 1}; break;
    case Qt::Key_PageUp: target = {x, y - PageSize().height()}; break;
    case Qt::Key_PageDown: target = {x, y + PageSize().height()}; break;
    case Qt::Key_Home: target = {0, control ? 0 : y}; break;
    case Qt::Key_End: target = control ? EndOfText() : EndOfLine(y); break;
    default: return false;
  }
  SetCaret(target, modifiers & Qt::ShiftModifier);
  return true;
}

void TQzCodeEdit::keyPressEvent(QKeyEvent* event) {
  // Text that no key stands for comes with key 0, which must not read as handled.
  int key = event->key() != 0 ? event->key() : Qt::Key_unknown;
  KeyDown(key, event->modifiers());
  if (key == 0) return;
  if (const std::string text = TypedText(*event); !text.empty()) return TypeText(text);
  QFrame::keyPressEvent(event);
}

void TQzCodeEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) TypeText(event->commitString().toStdString());
}

QVariant TQzCodeEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle) return QRect(CellCorner(GetCaret()), GetCellSize());
  return QFrame::inputMethodQuery(query);
}

void TQzCodeEdit::TypeText(std::string_view text) {
  if (text == "\b") {
    Backspace();
  } else if (text == "\t") {
    AddTxt(std::string(std::max(FTabIndentSize, 0), ' '));
  } else {
    DeleteSelected(ctDelete);
    AddTxt(text);
  }
  SetSelection(true);
}

void TQzCodeEdit::MoveCaretToMouse(const QMouseEvent& event, bool extend) {
  TTextPos target = {event.pos().x(), event.pos().y()};
  CalcCursor(target.X, target.Y);
  SetCaret(target, extend);
}

void TQzCodeEdit::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) {
    FInMouseDown = true;
    MoveCaretToMouse(*event, event->modifiers() & Qt::ShiftModifier);
  } else if (event->button() == Qt::RightButton && FPopupMenu) {
    GetPopupMenu()->popup(event->globalPosition().toPoint());
  }
}

void TQzCodeEdit::mouseMoveEvent(QMouseEvent* event) {
  if (FInMouseDown) MoveCaretToMouse(*event, true);
}

void TQzCodeEdit::mouseReleaseEvent(QMouseEvent*) { FInMouseDown = false; }

void TQzCodeEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  // A trembling hand must not drag the word's selection away.
  FInMouseDown = false;
  if (event->button() == Qt::LeftButton) Post([this] { WMSselectWord(); });
}

void TQzCodeEdit::wheelEvent(QWheelEvent* event) {
  // Touchpads send fractions of a notch.
  const int lines = QApplication::wheelScrollLines() >= 1 ? QApplication::wheelScrollLines() : 3;
  FWheelRest += event->angleDelta().y() * lines;
  FVScrollBar->setValue(FVScrollBar->value() - FWheelRest / QWheelEvent::DefaultDeltasPerStep);
  FWheelRest %= QWheelEvent::DefaultDeltasPerStep;
}

void TQzCodeEdit::DoEnter() { SetCharPos(GetCharPos()); }

void TQzCodeEdit::focusInEvent(QFocusEvent* event) {
  ResetCaret();
  if (IsWithinWindow(*event)) DoEnter();
}

void TQzCodeEdit::focusOutEvent(QFocusEvent* event) {
  FCaret.Hide();
  if (IsWithinWindow(*event)) DoExit();
}

}  // namespace qz
