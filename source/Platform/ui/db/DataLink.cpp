/*
 * Carries events from a data set through a data source to the field links of controls. Each object
 * keeps a raw pointer up and is listed in the object above it, so every rebinding and every
 * destructor has to update both sides. A link turns the events into its handlers, and looks its
 * field up by name each time, so that it never holds a field that has been destroyed.
 */
#include "Platform/ui/db/DataLink.h"

#include "Platform/ui/Guard.h"

namespace qz {

TDataSource::~TDataSource() {
  if (FDataSet) std::erase(FDataSet->FSources, this);
  while (!FLinks.empty()) Guarded([&] { FLinks.back()->SetDataSource(nullptr); });
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (FDataSet) std::erase(FDataSet->FSources, this);
  FDataSet = value;
  if (value) value->FSources.push_back(this);
  Notify(TDataEvent::RecordChange);
}

void TDataSource::Notify(TDataEvent event, const TField* field) {
  // By index, because a handler may detach links.
  for (size_t i = 0; i < FLinks.size(); ++i) FLinks[i]->Notify(event, field);
}

TFieldDataLink::~TFieldDataLink() {
  if (FDataSource) std::erase(FDataSource->FLinks, this);
}

// The lists are changed before Reset runs the handler, so a handler that raises leaves the link
// properly bound or unbound. The destructor of TDataSource relies on this: its loop ends because
// each call shortens FLinks.
void TFieldDataLink::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSource) std::erase(FDataSource->FLinks, this);
  FDataSource = value;
  if (value) value->FLinks.push_back(this);
  Reset();
}

void TFieldDataLink::SetFieldName(std::string_view value) {
  if (value == FFieldName) return;
  FFieldName = value;
  Reset();
}

TField* TFieldDataLink::GetField() const {
  TDataSet* dataSet = FDataSource ? FDataSource->GetDataSet() : nullptr;
  return dataSet ? dataSet->FindField(FFieldName) : nullptr;
}

bool TFieldDataLink::GetEditing() const { return !FReadOnly && GetField() && FDataSource->GetDataSet()->IsEditing(); }

bool TFieldDataLink::Edit() {
  const TField* field = GetField();
  if (field && !field->GetReadOnly() && !FReadOnly && FDataSource->GetAutoEdit()) FDataSource->GetDataSet()->Edit();
  return GetEditing();
}

void TFieldDataLink::UpdateRecord() {
  if (!FModified || !GetField() || !FDataSource->GetDataSet()->IsEditing()) return;
  // Writing the field sends FieldChange back to this link. The flag stops that echo from resetting
  // the control in the middle of its own update.
  FUpdating = true;
  ScopeExit done = [this] { FUpdating = false; };
  OnUpdateData();
  // Reached only when the handler did not raise; otherwise the change stays marked and the next
  // UpdateRecord tries again.
  FModified = false;
}

void TFieldDataLink::Reset() {
  FModified = false;
  OnDataChange();
}

void TFieldDataLink::Notify(TDataEvent event, const TField* field) {
  switch (event) {
    case TDataEvent::StateChange: return OnEditingChange();
    case TDataEvent::RecordChange: return Reset();
    case TDataEvent::UpdateRecord: return UpdateRecord();
    case TDataEvent::FieldChange:
      if (field == GetField() && !FUpdating) Reset();
  }
}

}  // namespace qz
