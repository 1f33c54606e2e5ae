#include "mapi/uQzMAPIFolderDialog.h"

namespace qz::vcl {

void TQzMAPIFolderDialog::SetMAPISession(TQzMAPISession* value) {
  if (value == FMAPISession) return;
  if (FMAPISession) FMAPISession->RemoveFreeNotification(this);
  FMAPISession = value;
  if (FMAPISession) FMAPISession->FreeNotification(this);
}

void TQzMAPIFolderDialog::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FMAPISession) FMAPISession = nullptr;
}

bool TQzMAPIFolderDialog::Execute() {
  if (!FMAPISession) throw CreateQzMAPIException(E_FAIL, "No session specified!");
  Ref<IQzMAPIFolderDialog> dialog;
  OleCheck(FMAPISession->GetIntSession()->CreateFolderDialog(dialog));
  const int cookie = dialog->Advise(this);
  const ScopeExit disconnect([&] { dialog->Unadvise(cookie); });

  dialog->Set_Caption(FCaption);
  dialog->Set_InitialMsgStore(InitialMsgStoreID);
  dialog->Set_InitialFolder(InitialFolderID);
  dialog->Set_AllowSelectMsgStore(FAllowSelectMsgStore ? -1 : 0);
  dialog->Set_FolderTypes(static_cast<uint32_t>(FDisplayFolderTypes.Mask()));
  int16_t chosen = 0;
  OleCheck(dialog->Execute(chosen));
  if (chosen) {
    FMsgStoreID = dialog->Get_SelectedMsgStoreID();
    FMsgStoreName = dialog->Get_SelectedMsgStoreName();
    FFolderID = dialog->Get_SelectedFolderID();
    FFolderName = dialog->Get_SelectedFolderName();
  }
  return chosen != 0;
}

HRESULT TQzMAPIFolderDialog::IsValidMessageStore(IInterface* dialog, const Ref<IQzMAPIMsgStore>& store,
                                                 int16_t& isValid) {
  if (OnIsValidMessageStore) {
    bool valid = isValid != 0;
    OnIsValidMessageStore(this, dynamic_cast<IQzMAPIFolderDialog*>(dialog), store, valid);
    isValid = valid ? -1 : 0;
  }
  return S_OK;
}

HRESULT TQzMAPIFolderDialog::IsValidFolder(IInterface* dialog, const Ref<IQzMAPIFolder>& folder, int16_t& isValid) {
  if (OnIsValidFolder) {
    bool valid = isValid != 0;
    OnIsValidFolder(this, dynamic_cast<IQzMAPIFolderDialog*>(dialog), folder, valid);
    isValid = valid ? -1 : 0;
  }
  return S_OK;
}

}  // namespace qz::vcl
