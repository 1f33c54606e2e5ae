#pragma once

#include <QTreeWidget>
#include <memory>

#include "Platform/ui/ImageList.h"
#include "Platform/ui/PopupMenu.h"
#include "controls/shared/Boxes.h"
#include "controls/shared/logviewer/NodeData.h"

namespace qz {

namespace controls {

/// What the two toolkits' log viewers do differently.
struct TLogToolkit {
  /// LastNode and the limit of MaxItems see only the top level, so sections do not nest.
  bool TopLevelOnly;
  /// A new entry is selected, not just scrolled to.
  bool SelectsNewNode;
  /// The picture of an entry that has none of its own; -1 for no picture.
  int FallbackPicture;
  /// One level of indentation in a saved file.
  std::string_view SavedIndent;
  decltype(TNoticeBox::Show) MsgBox;
  int32_t EntryCount = 0;
};

}  // namespace controls

enum class TQzLogViewerOption { oNewViewerPerCategory, oNewViewerPerThread };
using enum TQzLogViewerOption;
using TQzLogViewerOptions = Set<TQzLogViewerOption>;

/// What a node asks the owner of its tree.
class IQzLogViewer : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E2B64A17-9D05-4C83-A6F1-58D3907C2B4E}";

  virtual bool GetShowTimeStamp() const = 0;
  virtual TQzLogViewerOptions GetOptions() const = 0;
};

class TQzLogTreeNode : public QTreeWidgetItem {
 public:
  /// Owned by the node; null for a node that has been given none.
  PLogNodeData GetNodeData() const { return FNodeData.get(); }
  /// Also sets the picture and the text: "thread - time - message = value", as far as the viewer's settings ask. A
  /// message of 80 characters or more shows " = ..., " for its value.
  void SetNodeData(std::unique_ptr<TLogNodeData> data);

  /// Null at the top level.
  TQzLogTreeNode* GetParentNode() const { return static_cast<TQzLogTreeNode*>(parent()); }
  bool GetHasChildren() const { return childCount() > 0; }
  void Expand(bool allLevels);

 private:
  std::unique_ptr<TLogNodeData> FNodeData;
};

/// One tree of a log viewer. Add nodes only through AddChild and AddEntry.
///
/// Its popup menu offers "Clear" and "Save As". A double click copies an entry's value, or else its message.
class TQzLogTreeView : public TControl<QTreeWidget> {
 public:
  TQzLogTreeView(TComponent* owner, controls::TLogToolkit& toolkit, const TCustomImageList& images);

  /// Whether the viewer's Clear also deletes the tree's parent.
  bool GetDestroyParent() const { return FDestroyParent; }
  void SetDestroyParent(bool value) { FDestroyParent = value; }
  TPopupMenu& GetPopupMenu() { return FPopupMenu; }

  /// The first node of the top level, and the last node in tree order (fmx: of the top level). Null when empty.
  TQzLogTreeNode* GetRootNode() const { return static_cast<TQzLogTreeNode*>(topLevelItem(0)); }
  TQzLogTreeNode* GetLastNode() const;
  /// A null parent is the top level.
  TQzLogTreeNode* AddChild(TQzLogTreeNode* parent);
  /// Places an entry by its indent; a leave takes over the node of an enter that has no children. Then the oldest
  /// nodes beyond `maxItems` go, but never the new one or its ancestors.
  void AddEntry(std::unique_ptr<TLogNodeData> entry, int maxItems);

  /// One indented line per node, in UTF-8.
  void SaveToFile(std::string_view fileName) const;

 protected:
  virtual TQzLogTreeNode* CreateNode() { return new TQzLogTreeNode; }

  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend TQzLogTreeNode;

  QIcon GetPicture(int index) const;
  TQzLogTreeNode* Place(TLogNodeData& entry);
  void Trim(QTreeWidgetItem* spared, int maxItems);
  void CopyToClipboard(const TLogNodeData& entry) const;
  void AskFileAndSave();

  controls::TLogToolkit& FToolkit;
  const TCustomImageList& FImages;
  TPopupMenu FPopupMenu{this};
  bool FDestroyParent = false;
};

}  // namespace qz
