#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "controls/shared/logviewer/TreeView.h"

namespace qz {

using TQzCreateViewerParent = Event<QWidget*(const std::string& caption)>;
using TQzOnSelectNode = Event<TObject*, TQzLogTreeNode*>;
using TQzOnCreateViewer = Event<TObject*, TQzLogTreeView*>;
using TQzOnGetTabName = Event<std::string(TObject*, PLogNodeData)>;

/// Shows the entries of the process's logger in one or more trees, for as long as it lives. Any thread may log, and
/// none waits for the screen; all else belongs to the user-interface thread. An entry that cannot be shown is reported
/// to the application's exception handler.
///
/// A new tree goes into the parent that OnGetViewerParent gives, or else into ViewerHost, or else into the owner if
/// that is a form. A second tree needs the event, or a QTabWidget as the host.
class TQzCustomLogViewer : public TComponent, public virtual IQzLogAppender, public virtual IQzLogViewer {
 public:
  ~TQzCustomLogViewer() override;

  /// Gives the parent of a new tree. The viewer deletes that parent together with the tree.
  TQzCreateViewerParent OnGetViewerParent;
  /// The selection of a tree, the sender, has changed; the node may be null. Do not destroy the tree from here.
  TQzOnSelectNode OnChange;
  /// Never fires.
  TQzOnCreateViewer OnCreateViewer;
  /// Names the tree of an entry. An empty name leaves it to the Options.
  TQzOnGetTabName OnGetTabName;

  /// Not owned; becomes null when the widget is destroyed.
  QWidget* GetViewerHost() const { return FViewerHost; }
  void SetViewerHost(QWidget* value) { FViewerHost = value; }
  /// Per tree. Raises EArgumentOutOfRangeException below 1.
  int GetMaxItems() const { return FMaxItems; }
  void SetMaxItems(int value);
  /// Without options all entries go to one tree, "Log".
  TQzLogViewerOptions GetOptions() const override { return FOptions; }
  void SetOptions(TQzLogViewerOptions value) { FOptions = value; }
  bool GetShowTimeStamp() const override { return FShowTimeStamp; }
  void SetShowTimeStamp(bool value) { FShowTimeStamp = value; }
  /// A viewer that is not enabled drops the entries that reach it.
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  /// The object that the entries are posted to.
  QObject* GetHandle() { return &FMailbox; }

  int GetCount() const { return static_cast<int>(FTrees.size()); }
  TQzLogTreeView* GetLogTrees(int index) const;
  /// The tree of that name, ignoring case, made on first use. Raises EInvalidOperation when it has nowhere to go.
  TQzLogTreeView* LogTreeByName(std::string_view name);
  /// Deletes the trees. The tabs that were made for them stay in the host.
  void Clear();

  void Write(std::string_view sender, std::string_view loggerName, TQzLogLevel level, std::string_view message,
             const TValue* data, TQzLogIndent indent) override;
  /// Empties the trees, after the entries that are already on their way.
  void ClearLog() override;
  std::string GetAppenderName() const override { return GetName(); }
  TComponent* Component() override { return this; }

 protected:
  TQzCustomLogViewer(TComponent* owner, controls::TLogToolkit& toolkit);

  /// For the final class's constructor and destructor: other threads may call the viewer only while it is whole.
  void StartListening();
  void StopListening();

  void Notification(TComponent* component, TOperation operation) override;
  TCustomImageList& GetImages() { return FImages; }

 private:
  void Show(std::unique_ptr<TLogNodeData> entry);
  QWidget* MakeParent(const std::string& tabName);

  controls::TLogToolkit& FToolkit;
  QObject FMailbox;
  TCustomImageList FImages;
  std::vector<TQzLogTreeView*> FTrees;
  QPointer<QWidget> FViewerHost;
  int FMaxItems = 1000;
  TQzLogViewerOptions FOptions;
  bool FShowTimeStamp = false;
  bool FEnabled = true;
};

namespace controls {

/// Makes and shows the window of ShowLogViewer, with a viewer that `create` makes for it.
TForm* ShowLogForm(TQzCustomLogViewer* (*create)(TComponent* form));

}  // namespace controls
}  // namespace qz
