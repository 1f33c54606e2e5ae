#pragma once

#include "Platform/ui/db/DataSet.h"

namespace qz {

class TFieldDataLink;

/// Stands between a data set and its controls, so that one assignment rebinds them all. Any of the three may be
/// destroyed first.
class TDataSource : public TComponent {
 public:
  using TComponent::TComponent;
  ~TDataSource() override;

  TDataSet* GetDataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  TDataSetState GetState() const { return FDataSet ? FDataSet->GetState() : dsInactive; }

  /// Whether a control may put the data set into edit mode.
  bool GetAutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool value) { FAutoEdit = value; }

 private:
  friend class TDataSet;
  friend class TFieldDataLink;

  void Notify(TDataEvent event, const TField* field = nullptr);

  TDataSet* FDataSet = nullptr;
  bool FAutoEdit = true;
  std::vector<TFieldDataLink*> FLinks;
};

/// A control's tie to one field.
class TFieldDataLink {
 public:
  TFieldDataLink() = default;
  TFieldDataLink(const TFieldDataLink&) = delete;
  ~TFieldDataLink();

  TDataSource* GetDataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* value);
  const std::string& GetFieldName() const { return FFieldName; }
  void SetFieldName(std::string_view value);
  /// Null while no open data set has that field.
  TField* GetField() const;

  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  /// Whether the record is being edited, and this link may take part.
  bool GetEditing() const;

  /// Enters edit mode if the link, the field and the source allow it. Answers GetEditing.
  bool Edit();
  /// The control holds a change that the field does not have yet.
  void Modified() { FModified = true; }
  /// Has the control write that change.
  void UpdateRecord();
  /// Has the control drop it and show the field again.
  void Reset();

  /// The control should show the field.
  Event<> OnDataChange;
  /// The data set has changed its state. OnDataChange always follows.
  Event<> OnEditingChange;
  /// The control should write to the field, which exists.
  Event<> OnUpdateData;

 private:
  friend class TDataSource;

  void Notify(TDataEvent event, const TField* field);

  TDataSource* FDataSource = nullptr;
  std::string FFieldName;
  bool FReadOnly = false;
  bool FModified = false;
  bool FUpdating = false;
};

}  // namespace qz
