#include "mapi/fQzMAPIFolderDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"

namespace qz::vcl {
namespace {

constexpr int16_t True16 = -1;
constexpr int AccessLevel = 2;
constexpr uint32_t IPMRootMask = 32;

// The pictures of the tree, by index: appointment, (spare), contact, folder, inbox, journal, note, outbox, store,
// sent items, task, deleted items.
QIcon FolderPicture(int index) {
  static const QColor colours[] = {"#d9534f", "#999999", "#5cb85c", "#e8b84a", "#3c78d8", "#8e6bbf",
                                   "#f0d24a", "#e67e22", "#607d8b", "#2a9d8f", "#16a085", "#7f8c8d"};
  static const char* glyphs[] = {"31",     "",       "@", "",       "\u2193", "J",
                                 "\u270e", "\u2191", "",  "\u2192", "\u2713", "\u00d7"};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = colours[index];
  if (index == 8) {
    // A store: a drum.
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    painter.setPen(Qt::white);
    painter.drawLine(QPointF(4, 7), QPointF(12, 7));
  } else {
    painter.setPen(colour.darker(150));
    painter.setBrush(colour.lighter(120));
    painter.drawRect(QRectF(1.5, 3.5, 6, 3));
    painter.setBrush(colour);
    painter.drawRect(QRectF(1.5, 5.5, 13, 9));
    if (*glyphs[index]) {
      QFont font = painter.font();
      font.setPixelSize(8);
      font.setBold(true);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(QRectF(1.5, 5.5, 13, 9), Qt::AlignCenter, QString::fromUtf8(glyphs[index]));
    }
  }
  return QIcon(pixmap);
}

class TWaitCursor {
 public:
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

int TFrmQzMAPIFolderDialog::ImageIndexOf(int folderType) {
  static constexpr int images[] = {3, 4, 7, 11, 9, 8, 3, 3, 3, 2, 0, 5, 6, 10, 3, 3, 3};
  return folderType >= 0 && folderType < 17 ? images[folderType] : 3;
}

TFrmQzMAPIFolderDialog::TFrmQzMAPIFolderDialog(TComponent* owner)
    : TControl(owner),
      lblMsgStores(new QLabel("Messagestores")),
      CmbBxMsgStores(new QComboBox),
      tvFolders(new QTreeWidget),
      lblFolder(new QLabel("Folder")),
      EdtFolderName(new QLineEdit),
      btnCancel(new QPushButton("Cancel")),
      btnOK(new QPushButton("OK")) {
  QWidget* parent = dynamic_cast<QWidget*>(owner);
  setParent(parent ? parent : QApplication::activeWindow(), Qt::Dialog);
  setWindowTitle("Select a folder...");
  resize(437, 355);

  CmbBxMsgStores->setObjectName("CmbBxMsgStores");
  tvFolders->setObjectName("tvFolders");
  EdtFolderName->setObjectName("EdtFolderName");
  CmbBxMsgStores->setFixedWidth(345);
  tvFolders->setHeaderHidden(true);
  tvFolders->setIndentation(24);
  tvFolders->setIconSize({16, 16});
  tvFolders->setRootIsDecorated(true);
  EdtFolderName->setReadOnly(true);
  lblMsgStores->setBuddy(CmbBxMsgStores);
  lblFolder->setBuddy(EdtFolderName);

  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(lblMsgStores);
  top->addStretch();
  top->addWidget(CmbBxMsgStores);
  column->addLayout(top);
  column->addWidget(tvFolders, 1);
  auto* folder = new QHBoxLayout;
  folder->addWidget(lblFolder);
  folder->addWidget(EdtFolderName, 1);
  column->addLayout(folder);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnOK);
  column->addLayout(buttons);
  btnOK->setDefault(true);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CmbBxMsgStores, &QComboBox::currentIndexChanged, this, Guard([this] { StoreChange(); }));
  connect(tvFolders, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { Guarded([&] { Expanding(item); }); });
  connect(tvFolders, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { Guarded([&] { SelectionChange(item); }); });
}

TFrmQzMAPIFolderDialog::~TFrmQzMAPIFolderDialog() { ClearStores(); }

void TFrmQzMAPIFolderDialog::ClearStores() {
  const QSignalBlocker quiet(CmbBxMsgStores);
  const QSignalBlocker still(tvFolders);
  CmbBxMsgStores->clear();
  FStores.clear();
  tvFolders->clear();
}

bool TFrmQzMAPIFolderDialog::Execute(TQzMAPIFolderDialogImpl& dialog) {
  FDialog = &dialog;
  const ScopeExit forget([this] { FDialog = nullptr; });
  TSession& session = *dialog.GetSession();
  ClearStores();
  setWindowTitle(ToQString(dialog.Get_Caption()));

  Ref<IQzMAPITableBase> table;
  OleCheck(session.GetMsgStoresTable(table));
  table->SetColumns({PR_ENTRYID, PR_DISPLAY_NAME});
  const bool allowSelect = dialog.Get_AllowSelectMsgStore() != 0;
  int selected = -1;
  {
    const QSignalBlocker quiet(CmbBxMsgStores);
    for (table->First(); !table->GetEof(); table->Next()) {
      const Variant id = table->GetFieldValue(0);
      int16_t same = 0;
      OleCheck(session.CompareEntryIDs(id, dialog.Get_InitialMsgStore(), same));
      const bool initial = same != 0;
      if (!allowSelect && !initial) continue;
      Ref<IQzMAPIMsgStore> store;
      OleCheck(session.OpenMsgStore(id, AccessLevel, 0, 0, store));
      if (!dialog.DoOnIsValidMsgStore(store)) continue;
      CmbBxMsgStores->addItem(ToQString(table->GetFieldText(1)));
      FStores.push_back(store);
      if (initial) selected = CmbBxMsgStores->count() - 1;
    }
    if (FStores.empty()) throw Exception("There are no valid messagestores!");
    CmbBxMsgStores->setCurrentIndex(std::max(selected, 0));
  }
  CmbBxMsgStores->setEnabled(allowSelect);
  StoreChange();
  return exec() == Accepted;
}

void TFrmQzMAPIFolderDialog::StoreChange() {
  const int index = CmbBxMsgStores->currentIndex();
  if (!FDialog || index < 0) return;
  const Ref<IQzMAPIMsgStore>& store = FStores[static_cast<size_t>(index)];
  const std::string name = CmbBxMsgStores->currentText().toStdString();

  // The tree and the choice belong to the store that was shown before.
  {
    const QSignalBlocker still(tvFolders);
    tvFolders->clear();
  }
  EdtFolderName->clear();
  FDialog->Set_SelectedMsgStoreID(store->GetPropValue(PR_ENTRYID));
  FDialog->Set_SelectedMsgStoreName(name);
  FDialog->Set_SelectedFolderID(Variant::Null());
  FDialog->Set_SelectedFolderName("");

  const TWaitCursor wait;
  const Ref<IQzMAPIFolder> root = store->OpenRootFolder(IPMRootMask, 0, 0);
  auto* node = new TQzDlgTreeNode(tvFolders, {CmbBxMsgStores->currentText()});
  node->setIcon(0, FolderPicture(8));
  node->MsgStore = store;
  node->MsgStoreID = store->GetPropValue(PR_ENTRYID);
  node->MsgStoreName = name;
  node->FolderID = root->GetPropValue(PR_ENTRYID);
  node->FolderName = name;
  node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  node->setExpanded(true);
}

void TFrmQzMAPIFolderDialog::Expanding(QTreeWidgetItem* item) {
  auto* node = dynamic_cast<TQzDlgTreeNode*>(item);
  if (!node || node->Loaded) return;
  node->Loaded = true;
  ParseFolder(node->MsgStore, node->MsgStore->OpenFolder(node->FolderID, AccessLevel), *node);
  if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TFrmQzMAPIFolderDialog::ParseFolder(const Ref<IQzMAPIMsgStore>& store, const Ref<IQzMAPIFolder>& folder,
                                         TQzDlgTreeNode& parent) {
  const TWaitCursor wait;
  const Ref<IQzMAPITableBase> table = folder->GetHierarchyTable();
  table->SetColumns({PR_ENTRYID});
  for (table->First(); !table->GetEof(); table->Next()) {
    const Variant id = table->GetFieldValue(0);
    const Ref<IQzMAPIFolder> child = store->OpenFolder(id, AccessLevel);
    const int type = child->GetFolderType();
    if (!FDialog->DoOnIsValidFolder(child, QzInSet(type, FDialog->Get_FolderTypes()))) continue;

    const Variant nameValue = child->GetPropValue(PR_DISPLAY_NAME);
    const std::string name = nameValue.IsEmpty() ? "" : nameValue.ToString();
    auto* node = new TQzDlgTreeNode(&parent, {ToQString(name)});
    node->MsgStore = store;
    node->MsgStoreID = store->GetPropValue(PR_ENTRYID);
    node->MsgStoreName = store->GetPropValue(PR_DISPLAY_NAME).ToString();
    node->FolderID = child->GetPropValue(PR_ENTRYID);
    node->FolderName = name;
    node->setIcon(0, FolderPicture(ImageIndexOf(type)));
    const Variant count = child->GetPropValue(PR_FOLDER_CHILD_COUNT);
    const bool hasChildren = !child->HasProp(PR_FOLDER_CHILD_COUNT) || count.ToInteger<int>() > 0;
    node->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (store->CompareEntryIDs(node->FolderID, FDialog->Get_InitialFolder())) tvFolders->setCurrentItem(node);
  }
}

void TFrmQzMAPIFolderDialog::SelectionChange(QTreeWidgetItem* item) {
  auto* node = dynamic_cast<TQzDlgTreeNode*>(item);
  if (!node || !FDialog) return;
  EdtFolderName->setText(ToQString(node->FolderName));
  FDialog->Set_SelectedMsgStoreID(node->MsgStoreID);
  FDialog->Set_SelectedMsgStoreName(node->MsgStoreName);
  FDialog->Set_SelectedFolderID(node->FolderID);
  FDialog->Set_SelectedFolderName(node->FolderName);
}

HRESULT TQzMAPIFolderDialogImpl::Execute(int16_t& result) {
  CheckActive("Execute");
  TFrmQzMAPIFolderDialog form;
  result = form.Execute(*this) ? True16 : 0;
  return S_OK;
}

int TQzMAPIFolderDialogImpl::Advise(Ref<IQzMAPIFolderDialogDEvents> sink) {
  FSinks.emplace_back(FNextCookie, std::move(sink));
  return FNextCookie++;
}

void TQzMAPIFolderDialogImpl::Unadvise(int cookie) {
  std::erase_if(FSinks, [cookie](const auto& entry) { return entry.first == cookie; });
}

bool TQzMAPIFolderDialogImpl::DoOnIsValidMsgStore(const Ref<IQzMAPIMsgStore>& store) {
  int16_t valid = True16;
  for (const auto sinks = FSinks; const auto& [cookie, sink] : sinks)
    OleCheck(sink->IsValidMessageStore(this, store, valid));
  return valid != 0;
}

bool TQzMAPIFolderDialogImpl::DoOnIsValidFolder(const Ref<IQzMAPIFolder>& folder, bool isValid) {
  int16_t valid = isValid ? True16 : 0;
  for (const auto sinks = FSinks; const auto& [cookie, sink] : sinks)
    OleCheck(sink->IsValidFolder(this, folder, valid));
  return valid != 0;
}

}  // namespace qz::vcl

namespace qz::startup {
void VCL_fQzMAPIFolderDialog() {
  SetCreateFolderDialogProc(
      [](TSession& session) -> Ref<IQzMAPIFolderDialog> { return MakeRef<qz::vcl::TQzMAPIFolderDialogImpl>(session); });
}
}  // namespace qz::startup
