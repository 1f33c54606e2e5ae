#pragma once

#include "Platform/mail/Session.h"
#include "mapi/fQzMAPIViewer.h"

// Lets a developer look into a MAPI object: every property with its tag, name, type, value and named identity.
// Linking this package makes TQzMAPIProp::ShowProperties show this form.

namespace qz::vcl {

class TFrmQzMAPIProperties : public TFrmQzMAPIViewer {
 public:
  TFrmQzMAPIProperties();

  /// Loads the object's values first when its session is ready, lists its properties and sorts them by tag.
  void SetPropObj(TQzMAPIProp& object);
  /// Sorts ascending by that column's text, ignoring case; a click on the column's header does the same.
  void SortBy(int column);
  int GetSortColumn() const { return FSortColumn; }

  QTreeWidget* const lvProps;

  /// The name of a property type, such as "UNICODE" for 31.
  static QString TypeName(uint32_t type);
  /// The value as the list shows it: long texts cut at 40, binaries followed by their bytes.
  static QString ValueText(const TQzMAPIProperty& property);

 protected:
  /// For every selected row, the line "%-40s - %-15s - %-15s - %-20s - %s " of Tag, PropName, Value, PropID, Type.
  QString CopyText() const override;

 private:
  int FSortColumn = 0;
};

/// Shows the object in a modal TFrmQzMAPIProperties.
void ShowProps(TQzMAPIProp& object);

}  // namespace qz::vcl
