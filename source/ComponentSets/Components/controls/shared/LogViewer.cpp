/*
 * Routes log entries from arbitrary threads into trees on the user-interface thread. Write
 * captures an entry on the calling thread and posts it to FMailbox; Show then picks a tab name,
 * finds or makes the tree through LogTreeByName, and hands the entry over. MakeParent decides
 * where a new tree goes. The handlers that name a tab or give a parent may destroy the viewer, so
 * the code watches the mailbox, a member that dies with it, before it touches its own state again.
 */
#include "controls/shared/LogViewer.h"

#include <QBoxLayout>
#include <QMainWindow>
#include <QScreen>
#include <QTabWidget>

#include "Platform/rtl/Text.h"
#include "Platform/ui/Application.h"
#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"
#include "common/uQzLogger.h"
#include "controls/shared/logviewer/Pictures.h"

namespace qz {
namespace {

// Names that differ in these characters alone share a tree: "a.b" and "a_b" both become "a_b".
std::string ComponentName(std::string_view tabName) {
  std::string name(tabName);
  const auto isReserved = [](char c) { return std::string_view(". ()&").find(c) != std::string_view::npos; };
  std::ranges::replace_if(name, isReserved, '_');
  return name;
}

// Qt takes a single ampersand as a shortcut mark, so it is doubled: "root.R&D" becomes "R&&D".
QString TabCaption(std::string tabName) {
  constexpr std::string_view root = "root.";
  if (const size_t at = FindText(tabName, root); at != tabName.npos) tabName.erase(at, root.size());
  return ToQString(ReplaceAll(tabName, "&", "&&"));
}

void Fill(QWidget& parent, QWidget* child) {
  if (auto* main = qobject_cast<QMainWindow*>(&parent)) {
    return main->centralWidget() ? Fill(*main->centralWidget(), child) : main->setCentralWidget(child);
  }
  if (!parent.layout()) (new QVBoxLayout(&parent))->setContentsMargins({});
  parent.layout()->addWidget(child);
}

}  // namespace

TQzCustomLogViewer::TQzCustomLogViewer(TComponent* owner, controls::TLogToolkit& toolkit)
    : TComponent(owner), FToolkit(toolkit) {
  controls::AddLogPictures(FImages);
}

// Deletes the trees while the members still exist; the base class's destructor runs after those
// are gone.
TQzCustomLogViewer::~TQzCustomLogViewer() { Clear(); }

void TQzCustomLogViewer::StartListening() { Logger().AddAppender(this); }

void TQzCustomLogViewer::StopListening() { Logger().RemoveAppender(this); }

void TQzCustomLogViewer::SetMaxItems(int value) {
  if (value < 1) throw EArgumentOutOfRangeException("MaxItems must be greater than or equal to 1!");
  FMaxItems = value;
}

TQzLogTreeView* TQzCustomLogViewer::GetLogTrees(int index) const {
  CheckIndex(index, FTrees.size());
  return FTrees[index];
}

TQzLogTreeView* TQzCustomLogViewer::LogTreeByName(std::string_view name) {
  const std::string componentName = ComponentName(name);
  for (TQzLogTreeView* tree : FTrees) {
    if (SameText(tree->GetName(), componentName)) return tree;
  }

  const bool destroyParent = static_cast<bool>(OnGetViewerParent);
  QWidget* parent = MakeParent(std::string(name));
  auto* tree = new TQzLogTreeView(this, FToolkit, FImages);
  FTrees.push_back(tree);
  tree->SetDestroyParent(destroyParent);
  Fill(*parent, tree);
  // The mailbox as context ends the connection with the viewer, and Guarded keeps an exception of
  // the handler out of Qt's signal code.
  QObject::connect(tree, &QTreeWidget::currentItemChanged, &FMailbox, [this, tree](QTreeWidgetItem* node) {
    Guarded([&] { OnChange(tree, static_cast<TQzLogTreeNode*>(node)); });
  });
  tree->SetName(componentName);
  return tree;
}

QWidget* TQzCustomLogViewer::MakeParent(const std::string& tabName) {
  QWidget* parent = nullptr;
  if (OnGetViewerParent) {
    const QPointer alive = &FMailbox;
    parent = OnGetViewerParent(tabName);
    if (!alive) throw EAbort("The log viewer was destroyed");
  } else if (auto* tabs = qobject_cast<QTabWidget*>(FViewerHost)) {
    parent = new QWidget;
    tabs->addTab(parent, TabCaption(tabName));
  } else if (FTrees.empty()) {
    // A host without tabs, or the owner's form, takes a tree while there is no other; a second one
    // ends in the exception below.
    parent = FViewerHost ? FViewerHost.data() : AsForm(GetOwner());
  } else {
    throw EInvalidOperation(
        "Either the OnCreateViewerParent must be implemented, or the ViewerHost must be a pagecontrol, when using the "
        "oNewViewerPerCategory or oNewViewerPerThread option!");
  }
  if (!parent) throw EInvalidOperation("Either the OnCreateViewerParent or the ViewerHost must be specfied!");
  return parent;
}

void TQzCustomLogViewer::Clear() {
  // Watched, because trees may share a parent and one parent may hold another.
  std::vector<QPointer<QWidget>> parents;
  while (!FTrees.empty()) {
    TQzLogTreeView* tree = FTrees.back();
    // Taken off the list first, so that the notification of the deletion finds nothing to erase.
    FTrees.pop_back();
    if (tree->GetDestroyParent()) parents.emplace_back(tree->parentWidget());
    delete tree;
  }
  for (const auto& parent : parents) delete parent.data();
}

void TQzCustomLogViewer::Write(std::string_view, std::string_view loggerName, TQzLogLevel level,
                               std::string_view message, const TValue* data, TQzLogIndent indent) {
  // The posted call owns the entry, and is dropped with the mailbox.
  auto show = [this, entry = controls::CaptureLogEntry(loggerName, level, message, data, indent)]() mutable {
    Guarded([&] { Show(std::move(entry)); });
  };
  // Queued even when called on the user-interface thread, so a handler that logs does not re-enter
  // Show.
  QMetaObject::invokeMethod(&FMailbox, std::move(show), Qt::QueuedConnection);
}

void TQzCustomLogViewer::ClearLog() {
  const auto empty = [this] {
    // Clearing can change the current item and so run OnChange, which may add or drop trees; an
    // index with a fresh size copes with that.
    for (size_t i = 0; i < FTrees.size(); ++i) FTrees[i]->clear();
  };
  QMetaObject::invokeMethod(&FMailbox, empty, Qt::QueuedConnection);
}

void TQzCustomLogViewer::Show(std::unique_ptr<TLogNodeData> entry) {
  if (!FEnabled) return;
  const QPointer alive = &FMailbox;
  std::string tabName = OnGetTabName(this, entry.get());
  if (!alive) return;
  if (tabName.empty()) tabName = FOptions.Contains(oNewViewerPerCategory) ? entry->LoggerName : "Log";
  // Also applies to a name from the handler: "Log" on thread 12 becomes "Log (12)".
  if (FOptions.Contains(oNewViewerPerThread)) tabName += Format(" (%d)", entry->ThreadID);
  TQzLogTreeView* tree = LogTreeByName(tabName);
  tree->AddEntry(std::move(entry), FMaxItems);
}

void TQzCustomLogViewer::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Covers a tree that is destroyed from outside, for example together with its parent widget.
  if (operation == opRemove) std::erase(FTrees, component);
}

TForm* controls::ShowLogForm(TQzCustomLogViewer* (*create)(TComponent* form)) {
  auto* form = new TForm(&GetApplicationComponent());
  auto* tabs = new QTabWidget;
  Fill(*form, tabs);
  TQzCustomLogViewer* viewer = create(form);
  viewer->SetOptions({oNewViewerPerCategory, oNewViewerPerThread});
  // Entries logged since the viewer was created are still queued, so the first is shown with the
  // options and the host in place.
  viewer->SetViewerHost(tabs);
  form->resize(800, 800);
  form->move(form->screen()->availableGeometry().center() - form->rect().center());
  form->show();
  return form;
}

}  // namespace qz
