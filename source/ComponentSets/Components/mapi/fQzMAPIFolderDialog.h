#pragma once

#include <QDialog>
#include <QTreeWidgetItem>
#include <string>
#include <vector>

#include "Platform/mail/Session.h"
#include "Platform/ui/Control.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// The dialog in which the user picks a message store and a folder, and the object that a session hands out for it.
// Linking this package registers the object with the mail core.

namespace qz::vcl {

class TQzMAPIFolderDialogImpl;

/// A folder of the tree, with the store it belongs to.
class TQzDlgTreeNode : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;

  Ref<IQzMAPIMsgStore> MsgStore;
  Variant MsgStoreID = Variant::Null();
  std::string MsgStoreName;
  Variant FolderID = Variant::Null();
  std::string FolderName;
  /// Whether its child folders were added, which happens once.
  bool Loaded = false;
};

class TFrmQzMAPIFolderDialog : public TControl<QDialog> {
 public:
  /// Opens over the owner when that is a widget, else over the active window.
  explicit TFrmQzMAPIFolderDialog(TComponent* owner = nullptr);
  ~TFrmQzMAPIFolderDialog() override;

  /// Fills the stores that the dialog object allows and shows the form modally. True for OK. Raises "There are no
  /// valid messagestores!" when none is left, and what the session raises.
  bool Execute(TQzMAPIFolderDialogImpl& dialog);

  QLabel* const lblMsgStores;
  QComboBox* const CmbBxMsgStores;
  QTreeWidget* const tvFolders;
  QLabel* const lblFolder;
  QLineEdit* const EdtFolderName;
  QPushButton* const btnCancel;
  QPushButton* const btnOK;

  /// The picture of a folder type in the tree's images.
  static int ImageIndexOf(int folderType);

 private:
  void StoreChange();
  void Expanding(QTreeWidgetItem* item);
  void ParseFolder(const Ref<IQzMAPIMsgStore>& store, const Ref<IQzMAPIFolder>& folder, TQzDlgTreeNode& parent);
  void SelectionChange(QTreeWidgetItem* item);
  void ClearStores();

  TQzMAPIFolderDialogImpl* FDialog = nullptr;
  std::vector<Ref<IQzMAPIMsgStore>> FStores;  // one per combo item
};

/// What a session hands out as its folder dialog. Booleans are 16-bit.
class TQzMAPIFolderDialogImpl : public TQzMAPIWrapper, public IQzMAPIFolderDialog {
 public:
  explicit TQzMAPIFolderDialogImpl(TSession& session) : TQzMAPIWrapper(&session, 0) {}

  std::string Get_Caption() override { return FCaption; }
  void Set_Caption(std::string_view value) override { FCaption = value; }
  uint32_t Get_FolderTypes() override { return FFolderTypes; }
  void Set_FolderTypes(uint32_t value) override { FFolderTypes = value; }
  Variant Get_InitialMsgStore() override { return FInitialMsgStore; }
  void Set_InitialMsgStore(const Variant& value) override { FInitialMsgStore = value; }
  Variant Get_InitialFolder() override { return FInitialFolder; }
  void Set_InitialFolder(const Variant& value) override { FInitialFolder = value; }
  Variant Get_SelectedMsgStoreID() override { return FSelectedMsgStoreID; }
  void Set_SelectedMsgStoreID(const Variant& value) override { FSelectedMsgStoreID = value; }
  std::string Get_SelectedMsgStoreName() override { return FSelectedMsgStoreName; }
  void Set_SelectedMsgStoreName(std::string_view value) override { FSelectedMsgStoreName = value; }
  Variant Get_SelectedFolderID() override { return FSelectedFolderID; }
  void Set_SelectedFolderID(const Variant& value) override { FSelectedFolderID = value; }
  std::string Get_SelectedFolderName() override { return FSelectedFolderName; }
  void Set_SelectedFolderName(std::string_view value) override { FSelectedFolderName = value; }
  int16_t Get_AllowSelectMsgStore() override { return FAllowSelectMsgStore; }
  void Set_AllowSelectMsgStore(int16_t value) override { FAllowSelectMsgStore = value; }
  /// Needs an active session; raises otherwise.
  HRESULT Execute(int16_t& result) override;
  int Advise(Ref<IQzMAPIFolderDialogDEvents> sink) override;
  void Unadvise(int cookie) override;

  /// Ask every listener; each may veto.
  bool DoOnIsValidMsgStore(const Ref<IQzMAPIMsgStore>& store);
  bool DoOnIsValidFolder(const Ref<IQzMAPIFolder>& folder, bool isValid);

 private:
  std::string FCaption;
  uint32_t FFolderTypes = 0;
  Variant FInitialMsgStore = Variant::Null(), FInitialFolder = Variant::Null();
  Variant FSelectedMsgStoreID = Variant::Null(), FSelectedFolderID = Variant::Null();
  std::string FSelectedMsgStoreName, FSelectedFolderName;
  int16_t FAllowSelectMsgStore = -1;
  std::vector<std::pair<int, Ref<IQzMAPIFolderDialogDEvents>>> FSinks;
  int FNextCookie = 1;
};

}  // namespace qz::vcl
