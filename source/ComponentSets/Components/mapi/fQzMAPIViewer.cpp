#include "mapi/fQzMAPIViewer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Platform/ui/Guard.h"

namespace qz::vcl {

TFrmQzMAPIViewer::TFrmQzMAPIViewer(const QString& caption, const QString& title, const QString& text, QTreeWidget* list)
    : lblTitle(new QLabel(title)),
      lblText(new QLabel(text)),
      btnClose(new QPushButton("&Close")),
      btnToClipboard(new QPushButton("&To Clipboard")),
      FList(list) {
  setWindowTitle(caption);
  resize(640, 420);

  auto* top = new QWidget;
  top->setObjectName("pnlTop");
  top->setAutoFillBackground(true);
  QPalette white = top->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  top->setPalette(white);
  QFont bold("Tahoma");
  bold.setBold(true);
  lblTitle->setFont(bold);
  auto* heading = new QVBoxLayout(top);
  heading->addWidget(lblTitle);
  heading->addWidget(lblText);

  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setUniformRowHeights(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins({});
  column->setSpacing(0);
  column->addWidget(top);
  column->addWidget(list, 1);
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(8, 8, 8, 8);
  footer->addStretch();
  footer->addWidget(btnToClipboard);
  footer->addWidget(btnClose);
  column->addLayout(footer);

  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnToClipboard, &QPushButton::clicked, this,
          Guard([this] { QGuiApplication::clipboard()->setText(CopyText()); }));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TFrmQzMAPIViewer::keyPressEvent(QKeyEvent* event) {
  // The form sees keys before the list does.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace qz::vcl
