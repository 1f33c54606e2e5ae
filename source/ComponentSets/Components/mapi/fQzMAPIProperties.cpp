#include "mapi/fQzMAPIProperties.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"

namespace qz::vcl {
namespace {

enum { colTag, colPropName, colType, colValue, colPropID, colPropGUID };

// Rows compare by the text of the tree's sort column, ignoring case.
class TPropItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;

  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

}  // namespace

TFrmQzMAPIProperties::TFrmQzMAPIProperties()
    : TFrmQzMAPIViewer("MAPI Properties", "MAPI Object Properties",
                       "This form displays all available properties of a MAPI object.", new QTreeWidget),
      lvProps(findChild<QTreeWidget*>()) {
  lvProps->setObjectName("lvProps");
  lvProps->setHeaderLabels({"Tag", "PropName", "Type", "Value", "PropID", "PropGUID"});
  lvProps->header()->setStretchLastSection(false);
  lvProps->header()->setSectionResizeMode(colValue, QHeaderView::Stretch);
  lvProps->header()->setSectionsClickable(true);
  connect(lvProps->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { Guarded([&] { SortBy(column); }); });
}

QString TFrmQzMAPIProperties::TypeName(uint32_t type) {
  switch (type) {
    case 2: return "SHORT";
    case 3: return "LONG";
    case 4: return "FLOAT";
    case 5: return "DOUBLE";
    case 7: return "APPTIME";
    case 11: return "BOOLEAN";
    case 20: return "INT64";
    case 30: return "STRING8";
    case 31: return "UNICODE";
    case 64: return "SYSTIME";
    case 72: return "CLSID (GUID)";
    case 258: return "BINARY";
    case 4098: return "MV_I2";
    case 4099: return "MV_LONG";
    case 4100: return "MV_R4";
    case 4101: return "MV_DOUBLE";
    case 4102: return "MV_CURRENCY";
    case 4103: return "MV_APPTIME";
    case 4116: return "MV_I8";
    case 4126: return "MV_STRING";
    case 4127: return "MV_UNICODE";
    case 4160: return "MV_SYSTIME";
    case 4168: return "MV_CLSID";
    case 4354: return "MV_BINARY";
    default: return ToQString(Format("type %d is not implemented.", type));
  }
}

QString TFrmQzMAPIProperties::ValueText(const TQzMAPIProperty& property) {
  const uint32_t type = property.GetType();
  if (type == PT_ERROR) return "<error>";
  QString text = ToQString(property.ValueText);
  if (type == 30 || type == PT_UNICODE) return text.left(40);
  if (type == PT_BINARY && property.Value.GetType() == (varArray | varByte)) {
    text += " (";
    for (uint8_t byte : property.Value.GetBytes()) {
      text += byte < 33 ? " " + QString::number(byte) : QString(QChar(byte));
    }
    text += ")";
  }
  return text;
}

void TFrmQzMAPIProperties::SetPropObj(TQzMAPIProp& object) {
  if (TSession* session = object.GetSession(); session && session->GetReady()) object.GetPropValues(nullptr);
  lvProps->clear();
  for (const TQzMAPIProperty& property : object.GetProps()) {
    const TQzMAPIPropInfo info = GetPropInfo(property.Definition);
    lvProps->addTopLevelItem(new TPropItem(
        QStringList{ToQString(Format("$%.4X", property.Tag)), ToQString(property.Name), TypeName(property.GetType()),
                    ValueText(property), ToQString(info.NameOrID), ToQString(info.PropSet)}));
  }
  SortBy(colTag);
}

void TFrmQzMAPIProperties::SortBy(int column) {
  FSortColumn = column;
  lvProps->sortItems(column, Qt::AscendingOrder);
}

QString TFrmQzMAPIProperties::CopyText() const {
  QString text;
  for (int row = 0; row < lvProps->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = lvProps->topLevelItem(row);
    if (!item->isSelected()) continue;
    auto cell = [item](int column) { return item->text(column).toStdString(); };
    text += ToQString(Format("%-40s - %-15s - %-15s - %-20s - %s ", cell(colTag), cell(colPropName), cell(colValue),
                             cell(colPropID), cell(colType))) +
            "\r\n";
  }
  return text;
}

void ShowProps(TQzMAPIProp& object) {
  TFrmQzMAPIProperties form;
  form.SetPropObj(object);
  form.exec();
}

}  // namespace qz::vcl

namespace qz::startup {
void VCL_fQzMAPIProperties() {
  SetShowPropertiesProc([](TQzMAPIProp& object) { qz::vcl::ShowProps(object); });
}
}  // namespace qz::startup
