#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/rtl/StringList.h"
#include "controls/codeeditor/model/TextPos.h"
#include "controls/codeeditor/model/UndoList.h"

namespace qz {

/// The editor without its window: lines, caret, selection, editing and undo.
///
/// The caret may stand beyond the end of a line; an edit there first pads the line with blanks. While read-only, the
/// editing operations do nothing.
class TQzCodeModel {
 public:
  TQzCodeModel();
  TQzCodeModel(const TQzCodeModel&) = delete;
  virtual ~TQzCodeModel() = default;

  // The text. Changing it through any of these empties the undo list and does not call Changed.

  /// The lines' objects belong to the editor, which keeps the tokenizer's state in them.
  TStrings& GetLines() { return FLines; }
  const TStrings& GetLines() const { return FLines; }
  /// Copies the lines and clears Modified.
  void SetLines(const TStrings& value);
  /// Every line followed by CR LF.
  std::string GetText() const { return FLines.GetText(); }
  /// Puts the caret at the start, and leaves Modified set.
  void SetText(std::string_view value);
  /// As SetText, with a file read by its byte order mark or else as UTF-8. A file that cannot be read changes nothing.
  virtual void LoadFromFile(std::string_view fileName);

  /// Empty for a line that does not exist.
  std::string_view GetLine(int line) const;
  int LineLength(int line) const { return columns::Length(GetLine(line)); }
  TTextPos EndOfLine(int line) const { return {LineLength(line), line}; }
  TTextPos EndOfText() const;
  /// The length of the longest line.
  int GetLongestLine() const;

  bool GetModified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  virtual bool GetReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool value);

  // The caret.

  TTextPos GetCaret() const { return FCaretPos; }
  /// Keeps the caret on an existing line and out of surrogate pairs. The selection collapses there, or with `extend`
  /// reaches from its anchor to there.
  void SetCaret(TTextPos position, bool extend = false);
  int GetLinePos() const { return FCaretPos.Y; }
  void SetLinePos(int value) { SetCaret({FCaretPos.X, value}); }
  int GetCharPos() const { return FCaretPos.X; }
  /// A negative column means the end of the line above.
  void SetCharPos(int value);

  // The selection. Its ends may be in either order.

  /// The end that follows the caret.
  TTextPos GetSelStart() const { return FSelStart; }
  void SetSelStart(TTextPos value) { Select(value, FSelEnd); }
  /// The anchor.
  TTextPos GetSelEnd() const { return FSelEnd; }
  void SetSelEnd(TTextPos value) { Select(FSelStart, value); }
  /// Sets both ends; the caret stays.
  void Select(TTextPos selStart, TTextPos selEnd);
  /// Moves SelStart to the caret, and with `collapse` the anchor too.
  void SetSelection(bool collapse);
  virtual void ClearSelection() { Select(NoTextPos, NoTextPos); }
  void SelectAll();
  /// Selects the letters, digits and underlines round the caret.
  void SelectWord();

  /// The ends in reading order, limited to the lines that exist; nothing when nothing is selected.
  std::optional<std::pair<TTextPos, TTextPos>> GetSelectedRange() const;
  /// With CR LF between its lines.
  std::string GetSelected() const;
  /// In columns, line breaks not counted.
  int SelLength() const;

  // Editing. Each calls Changed first and records one undo item.

  /// Types text of one line at the caret and trims the line's trailing blanks. A lone carriage return splits the line
  /// and indents the new one like the text above.
  virtual void AddTxt(std::string_view text);
  /// Inserts at the caret and moves it behind the text. CR, LF, CR LF and LF CR each break the line once.
  virtual void InsertText(TQzChangeType changeType, std::string_view text);
  /// Inserts at the start, not the end, of the last line.
  virtual void AddCode(std::string_view text);
  void InsertCode(int line, int column, std::string_view text);
  /// Returns what it deleted, which for ctCut goes to the clipboard too. ctNone records nothing: the older items stay,
  /// and are then undone by their positions alone, which the deletion may have moved.
  std::string DeleteSelected(TQzChangeType changeType);
  /// Deletes the selection, or else the character or line break right of the caret.
  void DeleteForward(TQzChangeType changeType);
  /// Deletes the selection only, or else what is left of the caret; a line that becomes empty is removed. In the
  /// indentation or beyond the line's end it only moves the caret, to the indentation above or to that end.
  void Backspace();

  bool CanUndo() const { return !FUndoList.IsEmpty(); }
  /// Takes back the newest edit; nothing while read-only. It calls Changed first, also for a cut or a deletion, so
  /// that a data-aware editor starts editing its record before the text changes.
  void Undo() { FUndoList.Undo(); }

 protected:
  /// Comes before an edit, also one that turns out to change nothing. Raising stops the edit.
  virtual void Changed() {}
  /// Comes before every change of the lines, and sets Modified.
  virtual void LinesChanged();
  /// Comes after every change of the lines.
  virtual void CodeChange() {}
  /// After CodeChange, when the application changed the lines: any of them may be new.
  virtual void LinesReset() { Invalidate(); }
  /// After CodeChange, when an edit or undo put `inserted` lines in the place of `removed` ones from `first` on.
  virtual void LinesReplaced(int first, int removed, int inserted);
  virtual void CaretMoved() {}
  /// Something that is painted has changed.
  virtual void Invalidate() {}
  /// What is painted of these lines has changed, or of all lines from `first` on when `last` is INT_MAX.
  virtual void InvalidateLines(int, int) { Invalidate(); }
  virtual void SetClipboardText(std::string_view) {}

  /// The tokenizer's LineKind at the start of a line; 0 until it is stored. Storing it is no change of the text.
  int GetLineState(int line) const;
  void SetLineState(int line, int state);

 private:
  friend class TQzUndoList;

  /// Who is writing to FLines.
  enum class TWriter { Application, Edit, LineState };

  void CountAllLengths() const;
  void CountLengths(std::span<const std::string> lines, int sign) const;

  bool BeginEdit();
  std::string TextBetween(TTextPos start, TTextPos end) const;
  std::string PaddedHead(TTextPos position) const;
  /// With the position behind the inserted text.
  std::pair<TQzLinePatch, TTextPos> Insertion(TTextPos position, std::string_view text) const;
  TQzLinePatch Deletion(TTextPos start, TTextPos end) const;
  /// Returns the patch that takes this one back.
  TQzLinePatch Apply(TQzLinePatch patch);
  void Commit(TQzLinePatch patch, TQzChangeType changeType, TTextPos start, TTextPos end, std::string deleted = {});

  std::string DeleteRange(TTextPos start, TTextPos end, TQzChangeType changeType);
  int IndentAbove(int line) const;
  std::optional<int> OuterIndent() const;
  void JoinWithLineAbove();
  void DeleteCharacterLeft();

  TStringList FLines{""};
  TWriter FWriter = TWriter::Application;
  /// How many lines have each length; worked out again after the application changed the lines.
  mutable std::map<int, int> FLengths;
  mutable bool FLengthsKnown = false;
  TQzUndoList FUndoList{*this};
  TTextPos FCaretPos;
  TTextPos FSelStart = NoTextPos;
  TTextPos FSelEnd = NoTextPos;
  bool FModified = false;
  bool FReadOnly = false;
};

}  // namespace qz
