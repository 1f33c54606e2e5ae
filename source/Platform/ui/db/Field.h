#pragma once

#include <QVariant>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/rtl/Event.h"
#include "Platform/rtl/Exception.h"

namespace qz {

class TDataSet;

QZ_EXCEPTION(EDatabaseError, Exception);

/// A column of a data set, seen in its current record.
class TField {
 public:
  TField(TDataSet& dataSet, int column, std::string name)
      : FDataSet(dataSet), FColumn(column), FName(std::move(name)) {}
  TField(const TField&) = delete;

  const std::string& GetFieldName() const { return FName; }

  /// True when set here, or when the model does not let the cell be edited.
  bool GetReadOnly() const;
  void SetReadOnly(bool value) { FReadOnly = value; }
  /// True when set here, or when the model's value is a byte array. A null has no type, so set it for a column that
  /// may hold one.
  bool IsBlob() const;
  void SetIsBlob(bool value) { FIsBlob = value; }

  /// The text, or the bytes of a blob. Empty for null and without a record.
  std::string GetAsString() const;
  /// The model gets the value when the record is posted. Raises EDatabaseError unless the record is being edited.
  void SetAsString(std::string_view value);

  /// Sees each new value first, and refuses it by raising.
  Event<std::string_view> OnValidate;

 private:
  friend class TDataSet;

  QVariant Value() const;

  TDataSet& FDataSet;
  int FColumn;
  std::string FName;
  bool FReadOnly = false;
  bool FIsBlob = false;
  std::optional<QVariant> FUnposted;
};

}  // namespace qz
