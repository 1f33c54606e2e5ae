#pragma once

#include "Platform/ui/db/DataLink.h"
#include "controls/codeeditor/uQzCodeEdit.h"

namespace qz {

/// A code editor for one field of a data set's current record.
///
/// The first change puts the data set into edit mode; where that is not allowed, the change stops with EAbort. The
/// text, each line followed by CR LF, reaches the field when the focus leaves or the record is posted. A blob holds it
/// as UTF-8.
class TQzDbCodeEdit : public TQzCodeEdit {
 public:
  explicit TQzDbCodeEdit(TComponent* owner = nullptr);

  /// Not owned; becomes null when the source is destroyed.
  TDataSource* GetDataSource() const { return FDataLink.GetDataSource(); }
  void SetDataSource(TDataSource* value) { FDataLink.SetDataSource(value); }
  const std::string& GetDataField() const { return FDataLink.GetFieldName(); }
  void SetDataField(std::string_view value) { FDataLink.SetFieldName(value); }
  /// Null while no open data set has that field.
  TField* GetField() const { return FDataLink.GetField(); }
  TFieldDataLink& GetDataLink() { return FDataLink; }

  /// True when the application or the field says so.
  bool GetReadOnly() const override;
  void SetReadOnly(bool value) override;

  /// Loads the field again, keeping the caret and the selection. The next data change, such as that of Cancel, loads
  /// it again too.
  void LoadMemo();

  /// Fires after a record's text has been loaded.
  TNotifyEvent OnLoadData;

 protected:
  void Changed() override;
  void KeyCommand(int& key, Qt::KeyboardModifiers modifiers) override;
  void KeyDown(int& key, Qt::KeyboardModifiers modifiers) override;
  void DoEnter() override;
  /// When the field refuses the text, the editor takes the focus back and the error is reported.
  void DoExit() override;
  void Loaded() override;
  void dropEvent(QDropEvent* event) override;

  void EnsureEditState();
  /// A change of the flag loads the text again, unless the field is a blob.
  void SetFocused(bool value);

 private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void UpdateReadOnly() { Invalidate(); }
  void KeepingCaret(const std::function<void()>& action);

  TFieldDataLink FDataLink;
  bool FFocused = false;
  /// The data change that comes with entering edit mode is still to come.
  bool FBeginEdit = false;
};

}  // namespace qz
