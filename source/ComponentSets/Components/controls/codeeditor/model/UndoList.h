#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "controls/codeeditor/model/TextPos.h"

namespace qz {

class TQzCodeModel;

enum class TQzChangeType { ctNone, ctCut, ctPaste, ctDelete, ctInsert };
using enum TQzChangeType;

/// Whole lines to be put in the place of `Count` lines from `First` on.
struct TQzLinePatch {
  int First;
  int Count;
  std::vector<std::string> Lines;
};

struct TQzUndoItem {
  TQzChangeType ChangeType;
  /// The range that was inserted or deleted.
  TTextPos StartPos, EndPos;
  /// Where the caret stood before.
  TTextPos CaretPos;
  /// The deleted text.
  std::string Value;
  /// The editor's own edits also pad, trim and indent, so they keep the lines as they were.
  std::optional<TQzLinePatch> Restore;
};

/// The last 100 edits. There is no redo.
class TQzUndoList {
 public:
  static constexpr size_t MaxUndo = 100;

  explicit TQzUndoList(TQzCodeModel& owner) : FOwner(owner) {}

  /// Drops the oldest item when the list is full.
  TQzUndoItem& AddUndo(TQzChangeType type, TTextPos start, TTextPos end, TTextPos caret, std::string value);
  /// Takes back the newest edit, unless the owner is read-only. An item of type ctNone is dropped with an Exception.
  void Undo();

  /// After a change that no item records: the lines that the items would restore may have moved, so each is undone by
  /// its positions instead.
  void GoByPositions() {
    for (TQzUndoItem& item : FItems) item.Restore.reset();
  }

  bool IsEmpty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }

 private:
  TQzCodeModel& FOwner;
  std::deque<TQzUndoItem> FItems;
};

}  // namespace qz
