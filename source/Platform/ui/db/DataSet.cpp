/*
 * Moves a cursor over a table model and buffers the edits of one record. Edit and Insert only
 * change the state; assigned values wait in the fields until Post has the controls deliver theirs,
 * writes all of them to the model and browses the written row. Browse is the common way back: it
 * drops unposted values and picks the record anew. The model's own signals come in through
 * ModelChanged, which FDrivingModel silences while this object causes them.
 */
#include "Platform/ui/db/DataSet.h"

#include <algorithm>

#include "Platform/rtl/Text.h"
#include "Platform/ui/Guard.h"
#include "Platform/ui/db/DataLink.h"

namespace qz {

TDataSet::~TDataSet() {
  while (!FSources.empty()) Guarded([&] { FSources.back()->SetDataSet(nullptr); });
}

void TDataSet::SetModel(QAbstractItemModel* value) {
  // Cuts the old model's signals before anything else changes. An edit in progress is dropped, not
  // posted.
  FWatcher.reset();
  FFields.clear();
  FModel = value;
  if (value) Watch();
  ReadFields();
  Browse(0);
}

void TDataSet::Watch() {
  using Model = QAbstractItemModel;
  FWatcher = std::make_unique<QObject>();
  // The watcher is the context of each connection, so destroying it disconnects them all.
  const auto on = [&](auto signal, auto slot) { QObject::connect(FModel.data(), signal, FWatcher.get(), slot); };
  const auto changed = Guard([this] { ModelChanged(); });
  on(&Model::modelReset, changed);
  on(&Model::layoutChanged, changed);
  on(&Model::rowsInserted, changed);
  on(&Model::rowsRemoved, changed);
  on(&Model::columnsInserted, changed);
  on(&Model::columnsRemoved, changed);
  on(&Model::destroyed, Guard([this] { SetModel(nullptr); }));
  on(&Model::dataChanged, [this](const QModelIndex& first, const QModelIndex& last) {
    // During an edit the controls may hold text not yet written, which a refresh would wipe out.
    if (FDrivingModel || FState != dsBrowse || GetRow() < first.row() || GetRow() > last.row()) return;
    Guarded([&] { Notify(TDataEvent::RecordChange); });
  });
}

void TDataSet::ModelChanged() {
  if (FDrivingModel) return;
  const bool sameFields = !ReadFields();
  // The persistent index has followed its record, so only the remembered row needs an update: with
  // a row inserted above, record 3 is now 4, and an edit goes on.
  if (sameFields && FRecord.isValid()) {
    FLastRow = FRecord.row();
  } else if (!sameFields || FState != dsInsert) {
    // The record is gone or the fields are new. An insert with unchanged fields does not get here,
    // since it needs no existing record.
    Browse(FLastRow);
  }
}

bool TDataSet::ReadFields() {
  std::vector<std::string> names;
  for (int column = 0; FModel && column < FModel->columnCount(); ++column) {
    names.push_back(FModel->headerData(column, Qt::Horizontal).toString().toStdString());
  }
  // With unchanged headers the field objects stay, and with them their handlers, flags and
  // unposted values.
  if (std::ranges::equal(FFields, names, {}, &TField::GetFieldName)) return false;
  FFields.clear();
  for (std::string& name : names) FFields.emplace_back(*this, static_cast<int>(FFields.size()), std::move(name));
  return true;
}

TField* TDataSet::FindField(std::string_view name) {
  const auto found = std::ranges::find_if(FFields, [&](const TField& field) { return SameText(field.FName, name); });
  return found == FFields.end() ? nullptr : &*found;
}

TField& TDataSet::FieldByName(std::string_view name) {
  if (TField* field = FindField(name)) return *field;
  throw EDatabaseError(Format("The data set has no field %s", name));
}

QModelIndex TDataSet::Cell(int column) const {
  return FState == dsInsert ? QModelIndex() : FRecord.sibling(FRecord.row(), column);
}

void TDataSet::SetRow(int value) {
  FinishEditing();
  Browse(value);
}

void TDataSet::Browse(int row) {
  for (TField& field : FFields) field.FUnposted.reset();
  FRecord = QModelIndex();
  if (FModel) {
    // Fetching more rows emits rowsInserted, which would otherwise lead back into Browse.
    FDrivingModel = true;
    while (row >= FModel->rowCount() && FModel->canFetchMore({})) FModel->fetchMore({});
    FDrivingModel = false;
    // In a model of 5 rows, row 9 becomes 4 and row -1 becomes 0. An empty model also gives 0, for
    // which index returns an invalid record.
    FLastRow = std::max(std::min(row, FModel->rowCount() - 1), 0);
    FRecord = FModel->index(FLastRow, 0);
  }
  SetState(FModel ? dsBrowse : dsInactive);
}

void TDataSet::SetState(TDataSetState state) {
  // Moving from row to row stays in dsBrowse, so the links then get RecordChange alone.
  if (std::exchange(FState, state) != state) Notify(TDataEvent::StateChange);
  Notify(TDataEvent::RecordChange);
}

void TDataSet::Edit() {
  if (IsEditing()) return;
  FRecord.isValid() ? SetState(dsEdit) : Insert();
}

void TDataSet::Insert() {
  if (FState == dsInactive) throw EDatabaseError("The data set is closed");
  FinishEditing();
  SetState(dsInsert);
}

void TDataSet::Cancel() {
  if (IsEditing()) Browse(FLastRow);
}

void TDataSet::CheckEditing() const {
  if (!IsEditing()) throw EDatabaseError("No record of the data set is being edited");
}

void TDataSet::FinishEditing() {
  if (!IsEditing()) return;
  // The controls must deliver their text first, or a change still held in a control would be taken
  // for none and cancelled.
  Notify(TDataEvent::UpdateRecord);
  const bool changed = std::ranges::any_of(FFields, [](const TField& field) { return field.FUnposted.has_value(); });
  changed ? Post() : Cancel();
}

void TDataSet::Post() {
  CheckEditing();
  Notify(TDataEvent::UpdateRecord);
  const int row = FState == dsInsert ? FModel->rowCount() : GetRow();
  if (!WriteRecord(row)) throw EDatabaseError("The model refused the record");
  Browse(row);
}

bool TDataSet::WriteRecord(int row) {
  // A model that resets itself on submit would otherwise make ModelChanged browse, and drop the
  // values before the write is done.
  FDrivingModel = true;
  ScopeExit done = [this] { FDrivingModel = false; };
  const bool inserting = FState == dsInsert;
  const int countBefore = FModel->rowCount();
  if (inserting && !FModel->insertRow(row)) return false;

  const auto write = [&](const TField& field) {
    return !field.FUnposted || FModel->setData(FModel->index(row, field.FColumn), *field.FUnposted);
  };
  // Stops at the first refused value; submit runs only when all were taken.
  if (std::ranges::all_of(FFields, write) && FModel->submit()) return true;
  FModel->revert();
  // A model without a cache has nothing to revert.
  if (inserting && FModel->rowCount() > countBefore) FModel->removeRow(row);
  return false;
}

void TDataSet::Notify(TDataEvent event, const TField* field) {
  // By index, because a handler may detach sources.
  for (size_t i = 0; i < FSources.size(); ++i) FSources[i]->Notify(event, field);
}

}  // namespace qz
