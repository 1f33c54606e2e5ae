#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <deque>
#include <memory>
#include <vector>

#include "Platform/rtl/Component.h"
#include "Platform/ui/db/Field.h"

namespace qz {

class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
using enum TDataSetState;

/// What a data set tells its sources, and they their links.
enum class TDataEvent { StateChange, RecordChange, FieldChange, UpdateRecord };

/// A cursor over the rows of a table model: a current record, and changes that are held back until Post. The columns
/// are its fields, named by their headers.
///
/// When the model is reset or loses the record, an edit of that record is cancelled.
class TDataSet : public TComponent {
 public:
  using TComponent::TComponent;
  ~TDataSet() override;

  QAbstractItemModel* GetModel() const { return FModel; }
  /// Opens the model, which is not owned, at its first row; null closes. The earlier fields are destroyed, as they are
  /// when the model's columns change.
  void SetModel(QAbstractItemModel* value);

  TDataSetState GetState() const { return FState; }
  bool IsEditing() const { return FState == dsEdit || FState == dsInsert; }

  /// Null when there is none. Ignores case.
  TField* FindField(std::string_view name);
  /// Raises EDatabaseError when there is none.
  TField& FieldByName(std::string_view name);

  /// The model's row that is the current record; -1 when it has none.
  int GetRow() const { return FRecord.row(); }
  /// Posts a changed record, and goes to that row or the nearest one.
  void SetRow(int value);

  /// Without a record this is Insert. Both raise EDatabaseError while the data set is closed.
  void Edit();
  /// Starts an empty record, which Post appends to the model.
  void Insert();
  /// Collects the controls' changes, writes them to the model and submits it. Raises EDatabaseError when nothing is
  /// being edited, and when the model refuses; then the edit goes on.
  void Post();
  void Cancel();

 private:
  friend class TField;
  friend class TDataSource;

  /// Invalid for a record that the model does not have yet.
  QModelIndex Cell(int column) const;
  void CheckEditing() const;
  void FinishEditing();
  bool WriteRecord(int row);
  /// Drops unposted changes and browses that row or the nearest one.
  void Browse(int row);
  void SetState(TDataSetState state);
  void Notify(TDataEvent event, const TField* field = nullptr);

  void Watch();
  void ModelChanged();
  /// False when they are the same as before.
  bool ReadFields();

  QPointer<QAbstractItemModel> FModel;
  /// Ends the connections to the model.
  std::unique_ptr<QObject> FWatcher;
  std::deque<TField> FFields;
  QPersistentModelIndex FRecord;
  /// Where FRecord was last seen, for when the model takes it away.
  int FLastRow = 0;
  TDataSetState FState = dsInactive;
  /// The model's signals are the echo of what this object is doing to it.
  bool FDrivingModel = false;
  std::vector<TDataSource*> FSources;
};

}  // namespace qz
