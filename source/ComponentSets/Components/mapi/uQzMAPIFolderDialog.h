#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Set.h"
#include "mapi/uQzMAPISession.h"

namespace qz::vcl {

/// Folder types; bit n of a folder-type mask is the type of ordinal n.
enum class TQzMAPIDisplayFolderType {
  dftUnknown,
  dftInbox,
  dftOutbox,
  dftDeleted,
  dftSentItems,
  dftIPMRoot,
  dftSearch,
  dftCommon,
  dftPersonal,
  dftContact,
  dftAppointment,
  dftJournal,
  dftStickyNote,
  dftTask,
  dftDraft,
  dftSyncIssues,
  dftJunkFolder
};
using enum TQzMAPIDisplayFolderType;
using TQzMAPIDisplayFolderTypes = Set<TQzMAPIDisplayFolderType>;

class TQzMAPIFolderDialog;
using TQzIsValidMessageStore = Event<TQzMAPIFolderDialog*, IQzMAPIFolderDialog*, const Ref<IQzMAPIMsgStore>&, bool&>;
using TQzIsValidFolder = Event<TQzMAPIFolderDialog*, IQzMAPIFolderDialog*, const Ref<IQzMAPIFolder>&, bool&>;

/// Lets the user pick a message store of a session and a folder in it.
class TQzMAPIFolderDialog : public TComponent, public IQzMAPIFolderDialogDEvents {
 public:
  explicit TQzMAPIFolderDialog(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TQzMAPIFolderDialog() override { SetMAPISession(nullptr); }

  /// Set IsValid to false to leave a store out, or a folder with everything below it.
  TQzIsValidMessageStore OnIsValidMessageStore;
  TQzIsValidFolder OnIsValidFolder;

  /// False lists only the initial store.
  bool GetAllowSelectMsgStore() const { return FAllowSelectMsgStore; }
  void SetAllowSelectMsgStore(bool value) { FAllowSelectMsgStore = value; }
  /// Forgotten when that component is destroyed.
  TQzMAPISession* GetMAPISession() const { return FMAPISession; }
  void SetMAPISession(TQzMAPISession* value);
  /// By default every type but dftInbox: the inbox is not offered unless asked for.
  TQzMAPIDisplayFolderTypes GetDisplayFolderTypes() const { return FDisplayFolderTypes; }
  void SetDisplayFolderTypes(TQzMAPIDisplayFolderTypes value) { FDisplayFolderTypes = value; }
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(std::string_view value) { FCaption = value; }

  /// Entry ids (Bytes), or Null for none.
  Variant InitialMsgStoreID = Variant::Null();
  Variant InitialFolderID = Variant::Null();

  /// What the user chose, set when Execute answers true.
  const Variant& GetMsgStoreID() const { return FMsgStoreID; }
  const std::string& GetMsgStoreName() const { return FMsgStoreName; }
  const Variant& GetFolderID() const { return FFolderID; }
  const std::string& GetFolderName() const { return FFolderName; }

  /// Shows the dialog modally: true for OK. Raises without MAPISession, when its session is not logged on, and when
  /// it has no store to offer.
  bool Execute();

  HRESULT IsValidMessageStore(IInterface* dialog, const Ref<IQzMAPIMsgStore>& store, int16_t& isValid) override;
  HRESULT IsValidFolder(IInterface* dialog, const Ref<IQzMAPIFolder>& folder, int16_t& isValid) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool FAllowSelectMsgStore = true;
  TQzMAPISession* FMAPISession = nullptr;
  TQzMAPIDisplayFolderTypes FDisplayFolderTypes = TQzMAPIDisplayFolderTypes::FromMask(0x1FFFD);
  std::string FCaption = "Select a folder..";
  Variant FMsgStoreID = Variant::Null(), FFolderID = Variant::Null();
  std::string FMsgStoreName, FFolderName;
};

}  // namespace qz::vcl
