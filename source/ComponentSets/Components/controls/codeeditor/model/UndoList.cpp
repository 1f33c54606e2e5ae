#include "controls/codeeditor/model/UndoList.h"

#include "controls/codeeditor/model/CodeModel.h"

namespace qz {

TQzUndoItem& TQzUndoList::AddUndo(TQzChangeType type, TTextPos start, TTextPos end, TTextPos caret, std::string value) {
  if (FItems.size() == MaxUndo) FItems.pop_front();
  return FItems.emplace_back(TQzUndoItem{type, start, end, caret, std::move(value)});
}

void TQzUndoList::Undo() {
  if (FItems.empty() || FOwner.GetReadOnly()) return;
  FOwner.Changed();
  if (FItems.empty()) return;  // The handler replaced the text.

  TQzUndoItem item = std::move(FItems.back());
  FItems.pop_back();
  if (item.ChangeType == ctNone) throw Exception("This undo-action has not yet been implemented!");

  if (item.Restore) {
    FOwner.Apply(std::move(*item.Restore));
  } else if (item.ChangeType == ctCut || item.ChangeType == ctDelete) {
    FOwner.Apply(FOwner.Insertion(item.StartPos, item.Value).first);
  } else {
    FOwner.Apply(FOwner.Deletion(item.StartPos, item.EndPos));
  }
  FOwner.SetCaret(item.CaretPos);
  if (item.ChangeType == ctCut) FOwner.Select(item.StartPos, item.EndPos);
}

}  // namespace qz
