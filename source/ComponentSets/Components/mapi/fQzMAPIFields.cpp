#include "mapi/fQzMAPIFields.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "Platform/ui/Strings.h"

namespace qz::vcl {

TFrmQzMAPIFields::TFrmQzMAPIFields()
    : TFrmQzMAPIViewer("MAPI Fields", "MAPI Table Fields", "This form displays all available fields of a MAPI table.",
                       new QTreeWidget),
      lvFields(findChild<QTreeWidget*>()) {
  lvFields->setObjectName("lvFields");
  lvFields->setColumnCount(0);
}

void TFrmQzMAPIFields::SetTable(IQzMAPITableBase* table) {
  if (!table) throw CreateQzMAPIException(E_INVALIDARG, "No table supplied");
  lvFields->clear();
  const int count = table->GetFieldCount();
  QStringList captions;
  for (int field = 0; field < count; ++field) captions << ToQString(table->GetFieldName(field));
  lvFields->setColumnCount(count);
  lvFields->setHeaderLabels(captions);
  lvFields->header()->setStretchLastSection(false);
  for (int field = 0; field < count; ++field) {
    lvFields->header()->setSectionResizeMode(field, QHeaderView::Interactive);
    lvFields->setColumnWidth(field, 150);
  }
  for (table->First(); !table->GetEof(); table->Next()) {
    QStringList cells;
    for (int field = 0; field < count; ++field) cells << ToQString(table->GetFieldText(field));
    lvFields->addTopLevelItem(new QTreeWidgetItem(cells));
  }
}

QString TFrmQzMAPIFields::CopyText() const {
  QString text;
  const QTreeWidgetItem* header = lvFields->headerItem();
  for (int row = 0; row < lvFields->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = lvFields->topLevelItem(row);
    if (!item->isSelected()) continue;
    for (int column = 0; column < lvFields->columnCount(); ++column) {
      text += header->text(column) + " = " + item->text(column) + "\r\n";
    }
  }
  return text;
}

void ShowFields(IQzMAPITableBase& table) {
  TFrmQzMAPIFields form;
  form.SetTable(&table);
  form.exec();
}

}  // namespace qz::vcl

namespace qz::startup {
void VCL_fQzMAPIFields() {
  SetShowFieldsProc([](IQzMAPITableBase& table) { qz::vcl::ShowFields(table); });
}
}  // namespace qz::startup
