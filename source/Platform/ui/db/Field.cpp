/*
 * Reads and writes one column of the current record as text or bytes. An unposted value hides the
 * model's cell, and an assignment changes only that value, then sends FieldChange so that other
 * controls on the field follow.
 */
#include "Platform/ui/db/Field.h"

#include "Platform/ui/Strings.h"
#include "Platform/ui/db/DataSet.h"

namespace qz {

QVariant TField::Value() const { return FUnposted ? *FUnposted : FDataSet.Cell(FColumn).data(Qt::EditRole); }

bool TField::GetReadOnly() const {
  const QModelIndex cell = FDataSet.Cell(FColumn);
  // A record being inserted has no cell yet, so there only the field's own flag counts.
  return FReadOnly || (cell.isValid() && !(cell.flags() & Qt::ItemIsEditable));
}

bool TField::IsBlob() const { return FIsBlob || Value().typeId() == QMetaType::QByteArray; }

std::string TField::GetAsString() const {
  const QVariant value = Value();
  if (value.isNull()) return {};
  return value.typeId() == QMetaType::QByteArray ? value.toByteArray().toStdString() : value.toString().toStdString();
}

void TField::SetAsString(std::string_view value) {
  FDataSet.CheckEditing();
  if (GetReadOnly()) throw EDatabaseError(Format("The field %s is read-only", FName));
  // Runs before the value is stored, so a refusal leaves the earlier one in place.
  OnValidate(value);
  FUnposted = IsBlob() ? QVariant(QByteArray(value.data(), std::ssize(value))) : QVariant(ToQString(value));
  FDataSet.Notify(TDataEvent::FieldChange, this);
}

}  // namespace qz
