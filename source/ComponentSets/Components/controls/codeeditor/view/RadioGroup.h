#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz {

/// A titled column of radio buttons, chosen by index.
class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(const QString& caption, const QStringList& items, int itemIndex) : QGroupBox(caption) {
    auto* column = new QVBoxLayout(this);
    for (const QString& item : items) {
      auto* button = new QRadioButton(item);
      FButtons.addButton(button, column->count());
      column->addWidget(button);
    }
    SetItemIndex(itemIndex);
  }

  int GetItemIndex() const { return FButtons.checkedId(); }
  /// An index without a button changes nothing.
  void SetItemIndex(int value) {
    if (QAbstractButton* button = FButtons.button(value)) button->setChecked(true);
  }

 private:
  QButtonGroup FButtons;
};

}  // namespace qz
