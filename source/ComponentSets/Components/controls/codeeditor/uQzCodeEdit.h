#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>

#include "Platform/ui/Control.h"
#include "controls/codeeditor/model/CodeModel.h"
#include "controls/codeeditor/model/Search.h"
#include "controls/codeeditor/uQzCodeParser.h"
#include "controls/codeeditor/view/Caret.h"

class QMenu;
class QScrollBar;

namespace qz {

class TFrmCodeEditSearchReplaceDlg;
class TQzGridFont;

enum class TQzCodeOption { coCanCollapse, coShowGuttor, coShowRightMargin };
using enum TQzCodeOption;
using TQzCodeOptions = Set<TQzCodeOption>;

enum class TBorderStyle { bsNone, bsSingle };
using enum TBorderStyle;

/// For applications that classify lines; the editor does not.
enum class TQzLineKind { lkNotSet, lkNormal, lkMainOpen, lkMainClose, lkHidden };

/// (line number from 1, background, text colour): answering true paints the whole line in these colours.
using TQzParserLineChangeEvent = Event<bool(int, TColor&, TColor&)>;

/// Edits source text in a fixed-pitch font, coloured by a tokenizer. TQzCodeModel has the text, caret, selection and
/// undo; QFrame has the bevel.
///
/// Every UTF-16 unit takes one column, a tab too. The commands of the keyboard (clipboard, undo, search) are posted,
/// and run from the event loop or before the next input, whichever comes first.
///
/// Painting keeps the tokenizer's LineKind of every line it reads, and starts from there. An edit reads again only the
/// lines it changed, and the lines below it when what is open at its end has changed. A line that comes into view
/// before any line above it was read is painted after reading those lines once, so a comment opened above the view is
/// always coloured.
class TQzCodeEdit : public TControl<QFrame>, public TQzCodeModel {
 public:
  explicit TQzCodeEdit(TComponent* owner = nullptr);
  ~TQzCodeEdit() override;

  /// Without one, a plain TQzLangParser of the editor's own.
  TQzLangParser& GetParser();
  /// The editor deletes a tokenizer it owns when it gets another, and lets go of one that is destroyed.
  void SetParser(TQzLangParser* value);

  /// The tokenizer's line source, which every painting installs. It hands out lines from ParserLineNr on.
  bool ParserGetNewBuffer(bool reset, std::string& text);
  int GetParserLineNr() const { return FParserLineNr; }
  void SetParserLineNr(int value) { FParserLineNr = value; }

  /// coCanCollapse is only stored: nothing folds.
  TQzCodeOptions GetOptions() const { return FOptions; }
  void SetOptions(TQzCodeOptions value);
  bool GetShowGuttor() const { return FOptions.Contains(coShowGuttor); }
  void SetShowGuttor(bool value) { SetOption(coShowGuttor, value); }
  bool GetShowRightMargin() const { return FOptions.Contains(coShowRightMargin); }
  void SetShowRightMargin(bool value) { SetOption(coShowRightMargin, value); }

  /// In pixels.
  int GetGuttorWidth() const { return FGuttorWidth; }
  void SetGuttorWidth(int value) { Restyle(FGuttorWidth, value); }
  /// The column of the margin line.
  int GetRightMargin() const { return FRightMargin; }
  void SetRightMargin(int value) { Restyle(FRightMargin, value); }
  TColor GetRightMarginColor() const { return FRightMarginColor; }
  void SetRightMarginColor(TColor value) { Restyle(FRightMarginColor, value); }
  /// A black frame is drawn for bsSingle without Ctl3D.
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value) { Restyle(FBorderStyle, value); }
  bool GetCtl3D() const { return FCtl3D; }
  void SetCtl3D(bool value) { Restyle(FCtl3D, value); }

  /// How many blanks the Tab key types.
  int GetTabIndentSize() const { return FTabIndentSize; }
  void SetTabIndentSize(int value) { FTabIndentSize = value; }
  /// Opens on the right mouse button. Not owned.
  QMenu* GetPopupMenu() const;
  void SetPopupMenu(QMenu* value);

  /// Their values are the first visible column and line. The first goes as far as the longest line or the caret.
  QScrollBar& GetHScrollBar() const { return *FHScrollBar; }
  QScrollBar& GetVScrollBar() const { return *FVScrollBar; }
  /// The size of one column on one line, in pixels.
  QSize GetCellSize() const;
  /// Empty while the caret is out of view or the editor lacks the focus.
  QRect GetCaretBounds() const { return FCaret.GetBounds(); }
  /// Turns the widget's coordinates into a column and a line, neither below 0.
  void CalcCursor(int& x, int& y) const;
  void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

  /// With nothing selected both put empty text on the clipboard, and so does cut while read-only.
  void CutToClipboard() { SetClipboardText(DeleteSelected(ctCut)); }
  void CopyToClipboard();
  void PasteFromClipboard();
  bool CanPaste() const;

  void WMSselectWord() { SelectWord(); }
  /// Shows the find or replace dialog, and on OK posts the first step. The text sought is trimmed. "Selected text" is
  /// searched from the selection's start, also when it was made backwards on one line: its two ends taken in the
  /// order of the selection would leave nothing between them to search.
  void WMSearchReplaceDlg(bool replace);
  /// Finds, and perhaps replaces, the next match; nothing before the dialog has been used. Replace All posts step after
  /// step, and so always ends with the report that the text was not found.
  void WMSearchReplace();

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  /// Fires before an edit changes the text, possibly more than once for one key, and not for Lines or Text.
  TNotifyEvent OnChange;
  TNotifyEvent OnCursorChange;
  /// Asked for each painted line. A line is painted again when it changes, when its highlight does and when the caret
  /// leaves or reaches it; call update() when the answer changes for another reason.
  TQzParserLineChangeEvent OnParserLineChange;

 protected:
  /// Posts the command that a key stands for, and then sets `key`, a Qt::Key, to 0.
  virtual void KeyCommand(int& key, Qt::KeyboardModifiers modifiers);
  /// Commands, moves and Delete; sets `key` to 0 when it was one of them.
  virtual void KeyDown(int& key, Qt::KeyboardModifiers modifiers);
  /// The focus comes from, or goes to, another widget of the window. Dialogs and menus do not count.
  virtual void DoEnter();
  virtual void DoExit() {}
  virtual void Paint(QPainter& painter, const QRect& dirty);
  /// Whether a line gets a collapse box in the gutter. None does.
  virtual bool IsLineCollapse(int) const { return false; }

  void Changed() override { OnChange(this); }
  void CodeChange() override { UpdateScrollBars(); }
  void CaretMoved() override;
  void LinesReset() override;
  void LinesReplaced(int first, int removed, int inserted) override;
  void Invalidate() override { update(); }
  void InvalidateLines(int first, int last) override;
  void SetClipboardText(std::string_view text) override;
  void Loaded() override { SetModified(false); }
  void Notification(TComponent* component, TOperation operation) override;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  template <class T>
  void Restyle(T& field, T value) {
    field = value;
    UpdateScrollBars();
    update();
  }
  void SetOption(TQzCodeOption option, bool value);

  int ShownGuttorWidth() const { return GetShowGuttor() ? FGuttorWidth : 0; }
  /// The gutter and the text, without the scroll bars.
  QRect Viewport() const;
  /// What moves when the view scrolls or lines come and go: the viewport less the frame.
  QRect MovingArea() const;
  /// The columns and lines that paging and scrolling go by: one less than fit.
  QSize PageSize() const;
  QPoint CellCorner(TTextPos position) const;
  /// How far the view scrolls sideways: to the longest line or the caret, and at least to column 500.
  int ColumnRange() const;
  void UpdateScrollBars();
  void ScrollChange();
  void ResetCaret();

  void Post(std::function<void()> command);
  void RunPostedCommands();
  bool MoveByKey(int key, Qt::KeyboardModifiers modifiers);
  void TypeText(std::string_view text);
  void MoveCaretToMouse(const QMouseEvent& event, bool extend);

  /// Gets the tokenizer ready to read from the start of a line.
  void PrepareParser(int line);
  /// Reads the lines from `from` up to `to`, and so learns the state of the lines below them.
  void ReadLines(int from, int to);
  /// Keeps the state at the end of a line that has been read.
  void LineRead(int line);
  void PaintLines(QPainter& painter, const QRect& dirty);
  void PaintGutter(QPainter& painter, const QRect& dirty);
  /// The first and last line that meet a rectangle.
  std::pair<int, int> DirtyLines(const QRect& dirty) const;

  void PrepareSearchDlg(bool replace);

  std::unique_ptr<TQzGridFont> FGridFont;
  QScrollBar* FHScrollBar;
  QScrollBar* FVScrollBar;
  TQzCaret FCaret{this};
  TQzLangParser* FParser = nullptr;
  int FParserLineNr = 0;
  /// The lines above this one have their tokenizer's state stored.
  int FStatesKnown = 1;
  /// The scroll bars' values when the view last moved.
  QPoint FScrolledTo;

  TQzCodeOptions FOptions = {coShowGuttor, coShowRightMargin};
  int FGuttorWidth = 20;
  int FRightMargin = 80;
  TColor FRightMarginColor = clBtnFace;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  int FTabIndentSize = 2;
  QPointer<QObject> FPopupMenu;

  bool FInPaint = false;
  bool FInMouseDown = false;
  int FWheelRest = 0;

  TFrmCodeEditSearchReplaceDlg* FSearchDlg = nullptr;
  TQzSearchReplaceOptions FSearchOptions;
};

}  // namespace qz
