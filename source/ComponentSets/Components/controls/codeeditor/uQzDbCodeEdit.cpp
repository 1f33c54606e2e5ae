#include "controls/codeeditor/uQzDbCodeEdit.h"

#include <utility>

#include "controls/codeeditor/view/Keys.h"

namespace qz {

TQzDbCodeEdit::TQzDbCodeEdit(TComponent* owner) : TQzCodeEdit(owner) {
  FDataLink.OnDataChange = [this] { DataChange(); };
  FDataLink.OnEditingChange = [this] { EditingChange(); };
  FDataLink.OnUpdateData = [this] { UpdateData(); };
}

bool TQzDbCodeEdit::GetReadOnly() const {
  return TQzCodeEdit::GetReadOnly() || FDataLink.GetReadOnly() || (GetField() && GetField()->GetReadOnly());
}

void TQzDbCodeEdit::SetReadOnly(bool value) {
  TQzCodeEdit::SetReadOnly(value);
  FDataLink.SetReadOnly(value);
}

void TQzDbCodeEdit::DataChange() {
  const bool causedByEdit = std::exchange(FBeginEdit, false);
  const TField* field = GetField();
  if (!field) return SetText(GetComponentState().Contains(csDesigning) ? GetName() : "");
  if (causedByEdit) return;

  if (field->IsBlob()) {
    LoadMemo();
  } else {
    SetText(field->GetAsString());
  }
  OnLoadData(this);
  UpdateReadOnly();
}

void TQzDbCodeEdit::LoadMemo() {
  if (!GetField()) return;
  TMemoryStream content(GetField()->GetAsString());
  KeepingCaret([&] { GetLines().LoadFromStream(content); });
}

void TQzDbCodeEdit::EditingChange() { FBeginEdit = FDataLink.GetEditing() && GetDataSource()->GetState() != dsInsert; }

void TQzDbCodeEdit::UpdateData() { GetField()->SetAsString(GetText()); }

void TQzDbCodeEdit::KeepingCaret(const std::function<void()>& action) {
  const TTextPos caret = GetCaret(), selStart = GetSelStart(), selEnd = GetSelEnd();
  action();
  if (GetCaret() != caret || caret.Y >= GetLines().GetCount()) SetCaret(caret);
  Select(selStart, selEnd);
}

void TQzDbCodeEdit::EnsureEditState() {
  TDataSource* source = GetDataSource();
  if (!source || source->GetState() != dsBrowse) return;
  if (!source->GetAutoEdit() || GetReadOnly()) throw EAbort("Can't go to editstate");
  KeepingCaret([&] { source->GetDataSet()->Edit(); });
}

void TQzDbCodeEdit::Changed() {
  EnsureEditState();
  FDataLink.Modified();
  TQzCodeEdit::Changed();
}

void TQzDbCodeEdit::KeyCommand(int& key, Qt::KeyboardModifiers modifiers) {
  const TKeyCommand command = CommandOf(key, modifiers);
  const bool announcesEdit = key == Qt::Key_X || key == Qt::Key_F9 || key == Qt::Key_Insert;
  if (command == TKeyCommand::Paste || (announcesEdit && command != TKeyCommand::Copy)) EnsureEditState();
  TQzCodeEdit::KeyCommand(key, modifiers);
}

void TQzDbCodeEdit::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Delete) EnsureEditState();
  TQzCodeEdit::KeyDown(key, modifiers);
}

void TQzDbCodeEdit::DoEnter() {
  FFocused = true;
  TQzCodeEdit::DoEnter();
}

void TQzDbCodeEdit::DoExit() {
  try {
    FDataLink.UpdateRecord();
  } catch (...) {
    setFocus();
    throw;
  }
  FFocused = false;
  TQzCodeEdit::DoExit();
}

void TQzDbCodeEdit::SetFocused(bool value) {
  if (std::exchange(FFocused, value) != value && !(GetField() && GetField()->IsBlob())) FDataLink.Reset();
}

void TQzDbCodeEdit::Loaded() {
  TQzCodeEdit::Loaded();
  if (GetComponentState().Contains(csDesigning)) DataChange();
}

void TQzDbCodeEdit::dropEvent(QDropEvent* event) {
  FDataLink.Edit();
  TQzCodeEdit::dropEvent(event);
}

}  // namespace qz
