#pragma once

#include <QDialog>
#include <QString>

#include "Platform/ui/Control.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qz::vcl {

/// The frame of the two viewers: a white title panel, a report list and the footer buttons. Escape closes it.
class TFrmQzMAPIViewer : public TControl<QDialog> {
 public:
  QLabel* const lblTitle;
  QLabel* const lblText;
  QPushButton* const btnClose;
  QPushButton* const btnToClipboard;

 protected:
  TFrmQzMAPIViewer(const QString& caption, const QString& title, const QString& text, QTreeWidget* list);

  void keyPressEvent(QKeyEvent* event) override;
  /// What To Clipboard copies.
  virtual QString CopyText() const = 0;

 private:
  QTreeWidget* FList;
};

}  // namespace qz::vcl
