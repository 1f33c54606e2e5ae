#pragma once

#include "Platform/mail/Session.h"
#include "mapi/fQzMAPIViewer.h"

// Lets a developer look into a table: its columns and rows. Linking this package makes IQzMAPITableBase::ShowFields
// show this form.

namespace qz::vcl {

class TFrmQzMAPIFields : public TFrmQzMAPIViewer {
 public:
  TFrmQzMAPIFields();

  /// Fills the list from the table's columns and all of its rows. Raises EQzMAPIException for null.
  void SetTable(IQzMAPITableBase* table);

  QTreeWidget* const lvFields;

 protected:
  /// For every selected row, a "column = cell" line per column.
  QString CopyText() const override;
};

/// Shows the table in a modal TFrmQzMAPIFields.
void ShowFields(IQzMAPITableBase& table);

}  // namespace qz::vcl
