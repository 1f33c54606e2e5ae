#include "Platform/ui/Application.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace qz {

std::string GetApplicationTitle() { return QGuiApplication::applicationDisplayName().toStdString(); }

QWidget* GetMainForm() {
  for (const QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->isVisible() || window->type() != Qt::Window) continue;
    if (QWidget* form = QWidget::find(window->winId())) return form;
  }
  return nullptr;
}

TComponent& GetApplicationComponent() {
  static TComponent* component = nullptr;
  if (!component) {
    component = new TComponent;
    qAddPostRoutine([] { delete std::exchange(component, nullptr); });
  }
  return *component;
}

void ProcessMessages() {
  // Inside a posted event, Qt's GLib dispatcher overlooks those that were posted in the same batch.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace qz
