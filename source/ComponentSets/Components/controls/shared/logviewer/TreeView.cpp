/*
 * Shows log entries as a tree and lets the user copy, save or clear them. AddEntry is the path of
 * a new entry: Place finds or makes its node, SetNodeData fills in text and icon, and Trim drops
 * the oldest nodes beyond the limit. Place goes by the indent of the last node, so the shape of
 * the tree depends on the order of arrival. The toolkit settings vary which node counts as the
 * last, what counts toward the limit and whether a new node is selected.
 */
#include "controls/shared/logviewer/TreeView.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMouseEvent>

#include "Platform/rtl/Text.h"
#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"
#include "common/uQzLogger.h"
#include "controls/shared/logviewer/Pictures.h"

namespace qz {
namespace {

std::string LocalTimeText(TDateTime moment) {
  const TDateTimeFields time = DecodeDateTime(moment);
  const QLocale locale;
  // The only format with seconds; it also has the zone.
  const QString format = locale.timeFormat(QLocale::LongFormat).remove('t').remove("()").trimmed();
  return locale.toString(QTime(time.Hour, time.Minute, time.Second), format).toStdString();
}

std::string NodeText(const TLogNodeData& entry, const IQzLogViewer* viewer) {
  std::string text = entry.LogMessage;
  // A message of 80 UTF-16 units or more gets an ellipsis in place of the value.
  if (!entry.LogValue.empty()) text += Utf16Length(text) < 80 ? " = " + entry.LogValue : " = ..., ";
  if (!viewer) return text;
  if (viewer->GetShowTimeStamp()) text = Format("%s - %s", LocalTimeText(entry.Timestamp), text);
  // Added last, so the thread comes first: "12 - 10:15:30 - message".
  if (!viewer->GetOptions().Contains(oNewViewerPerThread)) text = Format("%d - %s", entry.ThreadID, text);
  return text;
}

int CountDescendants(const QTreeWidgetItem& node) {
  int count = node.childCount();
  for (int i = 0; i < node.childCount(); ++i) count += CountDescendants(*node.child(i));
  return count;
}

void AppendLines(std::string& text, const QTreeWidgetItem& parent, const std::string& indent, std::string_view step) {
  for (int i = 0; i < parent.childCount(); ++i) {
    text.append(indent).append(parent.child(i)->text(0).toStdString()).append(sLineBreak);
    AppendLines(text, *parent.child(i), indent + std::string(step), step);
  }
}

TQzButtons ButtonsFor(TQzLogLevel level) {
  if (level == llWarn) return controls::WarningButtons;
  return level == llError || level == llFatal ? controls::ErrorButtons : controls::InfoButtons;
}

}  // namespace

// The node should already be in its tree: without one the viewer is not found, so the text lacks
// its prefixes and the icon stays empty.
void TQzLogTreeNode::SetNodeData(std::unique_ptr<TLogNodeData> data) {
  FNodeData = std::move(data);
  const auto* tree = dynamic_cast<TQzLogTreeView*>(treeWidget());
  const auto* viewer = tree ? dynamic_cast<IQzLogViewer*>(tree->GetOwner()) : nullptr;
  setText(0, FNodeData ? ToQString(NodeText(*FNodeData, viewer)) : QString());
  setIcon(0, FNodeData && tree ? tree->GetPicture(FNodeData->ImageIndex) : QIcon());
}

void TQzLogTreeNode::Expand(bool allLevels) {
  if (!GetHasChildren()) return;
  setExpanded(true);
  for (int i = 0; allLevels && i < childCount(); ++i) static_cast<TQzLogTreeNode*>(child(i))->Expand(true);
}

TQzLogTreeView::TQzLogTreeView(TComponent* owner, controls::TLogToolkit& toolkit, const TCustomImageList& images)
    : TControl(owner), FToolkit(toolkit), FImages(images) {
  setHeaderHidden(true);
  setFrameShape(QFrame::NoFrame);
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setExpandsOnDoubleClick(false);
  FPopupMenu.addAction("Clear", this, Guard([] { Logger().ClearLog(); }));
  FPopupMenu.addAction("Save As", this, Guard([this] { AskFileAndSave(); }));
}

TQzLogTreeNode* TQzLogTreeView::GetLastNode() const {
  // In an empty tree this asks for item -1, for which Qt returns null.
  QTreeWidgetItem* last = topLevelItem(topLevelItemCount() - 1);
  while (last && !FToolkit.TopLevelOnly && last->childCount() > 0) last = last->child(last->childCount() - 1);
  return static_cast<TQzLogTreeNode*>(last);
}

TQzLogTreeNode* TQzLogTreeView::AddChild(TQzLogTreeNode* parent) {
  TQzLogTreeNode* node = CreateNode();
  parent ? parent->addChild(node) : addTopLevelItem(node);
  return node;
}

void TQzLogTreeView::AddEntry(std::unique_ptr<TLogNodeData> entry, int maxItems) {
  // Kept for comparison alone: Trim may delete this item, so it must not be dereferenced later.
  const QTreeWidgetItem* selectedBefore = currentItem();
  {
    // Listeners hear of the new selection once, when the tree is whole again.
    const QSignalBlocker quiet(this);
    // Runs before the numbering and the choice of picture: it may raise, and it may reset the
    // indent that PictureOf reads.
    TQzLogTreeNode* node = Place(*entry);
    if (node->GetParentNode()) node->GetParentNode()->Expand(true);
    entry->Index = ++FToolkit.EntryCount;
    entry->ImageIndex = controls::PictureOf(*entry);
    node->SetNodeData(std::move(entry));
    Trim(node, maxItems);
    if (FToolkit.SelectsNewNode) setCurrentItem(node);
    scrollToItem(node);
  }
  // Signals were blocked above, so the change is announced here; the previous item may be gone,
  // hence the null.
  if (currentItem() != selectedBefore) Q_EMIT currentItemChanged(currentItem(), nullptr);
}

void TQzLogTreeView::SaveToFile(std::string_view fileName) const {
  std::string text;
  AppendLines(text, *invisibleRootItem(), "", FToolkit.SavedIndent);
  WriteFile(fileName, text);
}

void TQzLogTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  const auto* node = static_cast<TQzLogTreeNode*>(itemAt(event->pos()));
  if (!node || !node->GetNodeData() || event->button() != Qt::LeftButton) return;
  Guarded([&] { CopyToClipboard(*node->GetNodeData()); });
}

void TQzLogTreeView::contextMenuEvent(QContextMenuEvent* event) { FPopupMenu.PopupFor(this, event->globalPos()); }

QIcon TQzLogTreeView::GetPicture(int index) const {
  if (index < 0) index = FToolkit.FallbackPicture;
  return index >= 0 && index < FImages.GetCount() ? QPixmap::fromImage(FImages.GetImage(index)) : QIcon();
}

// An enter A, a message and a leave give A with the message below it and the leave beside A. The
// message becomes a child because the last node opened a section; the leave finds a last node that
// is no opener and goes one level up from it.
TQzLogTreeNode* TQzLogTreeView::Place(TLogNodeData& entry) {
  TQzLogTreeNode* last = GetLastNode();
  if (!last) return AddChild(nullptr);
  const TQzLogIndent previous = last->GetNodeData() ? last->GetNodeData()->LogIndent : liNone;
  TQzLogTreeNode* parent = last->GetParentNode();

  if (entry.LogIndent != liLeave) {
    if (previous > liLeave) throw EInvalidOperation("No node created");
    return AddChild(previous == liEnter ? last : parent);
  }
  if (previous != liEnter) return AddChild(parent ? parent->GetParentNode() : nullptr);
  // Happens when GetLastNode stops at the top level: the opener still counts as last although it
  // has children.
  if (last->GetHasChildren()) return AddChild(parent);
  // A leave right after its enter adds no node. It takes over the opener's node as a plain entry,
  // so the next entry becomes a sibling instead of a child.
  entry.LogIndent = liNone;
  return last;
}

// Removes from the front, level by level along the path to the spared node, so that node and its
// ancestors stay even if the limit is exceeded. Take a limit of 3 and a first node with two
// children, followed by B and the new C: when all levels count, removing the first node takes the
// count from 5 to 2.
void TQzLogTreeView::Trim(QTreeWidgetItem* spared, int maxItems) {
  std::vector<QTreeWidgetItem*> path;
  for (QTreeWidgetItem* node = spared; node; node = node->parent()) path.insert(path.begin(), node);

  int count = FToolkit.TopLevelOnly ? topLevelItemCount() : CountDescendants(*invisibleRootItem());
  QTreeWidgetItem* parent = invisibleRootItem();
  for (QTreeWidgetItem* kept : path) {
    while (count > maxItems && parent->child(0) != kept) {
      const std::unique_ptr<QTreeWidgetItem> oldest(parent->takeChild(0));
      count -= 1 + (FToolkit.TopLevelOnly ? 0 : CountDescendants(*oldest));
    }
    parent = kept;
  }
}

void TQzLogTreeView::CopyToClipboard(const TLogNodeData& entry) const {
  const bool hasValue = !entry.LogValue.empty();
  QGuiApplication::clipboard()->setText(ToQString(hasValue ? entry.LogValue : entry.LogMessage));
  if (entry.LogLevel > llOff) return;
  const std::string_view notice = hasValue ? "The log value has been copied to the clipboard!"
                                           : "The log message has been copied to the clipboard!";
  const std::string text = entry.LogMessage + "\r\n\r\n" + std::string(notice);
  FToolkit.MsgBox(text, ButtonsFor(entry.LogLevel), 0, "");
}

void TQzLogTreeView::AskFileAndSave() {
  // The call to open() returns at once, so the dialog lives on the heap and deletes itself when it
  // is closed.
  auto* dialog = new QFileDialog(this, "Specify a logfilename.", {}, "Logfiles (*.log)");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix("log");
  connect(dialog, &QFileDialog::fileSelected, this,
          [this](const QString& fileName) { Guarded([&] { SaveToFile(fileName.toStdString()); }); });
  dialog->open();
}

}  // namespace qz
