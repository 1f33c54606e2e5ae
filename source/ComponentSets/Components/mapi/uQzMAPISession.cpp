#include "mapi/uQzMAPISession.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <mutex>

#include "Platform/rtl/Text.h"
#include "Platform/ui/Application.h"
#include "mapi/uQzMAPIOutlook.h"

namespace qz::vcl {
namespace {

constexpr int16_t Bool16(bool value) { return value ? -1 : 0; }
constexpr int32_t FlushNoWait = 0x20;

struct TSessionList {
  std::mutex Lock;
  std::vector<TQzMAPISession*> Items;
};

TSessionList& Sessions() {
  static TSessionList list;
  return list;
}

// The components that QzGetSingletonMAPISession makes live as long as their thread.
thread_local std::vector<std::unique_ptr<TQzMAPISession>> SingletonSessions;

const char* const VersionMismatchText =
    "%s.GetIntSession failed!\r\n"
    "\r\n"
    "The requested version of the Velmail COM Server (%s) does not match the returned version (%s)!\r\n"
    "Please install and register the correct COM Server to solve this problem!\r\n"
    "\r\n"
    "The Velmail COM Server is needed to use MAPI in a \"Cross-Bitness\" environment (=where the bitness of the MAPI "
    "dll is different than the bitness of the host application)!\r\n"
    "\r\n"
    "Please contact your software vendor, which can copy the required 'QzVelmail64.exe' and/or 'QzVelmail32.exe' to "
    "this system and register it by executing it once using administrative rights and '/regserver' (without quotes) "
    "as parameter.";

uintptr_t HandleOf(QWidget* widget) { return widget ? static_cast<uintptr_t>(widget->winId()) : 0; }

}  // namespace

// ---- logon and logoff options

Ref<IQzMAPILogonInfo> TQzMAPILogonInfo::Session() const { return FOwner.FIntLogonInfo; }

std::string TQzMAPILogonInfo::GetProfileName() const {
  const auto session = Session();
  return session ? session->GetProfileName() : FProfileName;
}

void TQzMAPILogonInfo::SetProfileName(std::string_view value) {
  FProfileName = value;
  if (const auto session = Session()) session->SetProfileName(value);
}

std::string TQzMAPILogonInfo::GetPassword() const {
  const auto session = Session();
  return session ? session->GetPassword() : FPassword;
}

void TQzMAPILogonInfo::SetPassword(std::string_view value) {
  FPassword = value;
  if (const auto session = Session()) session->SetPassword(value);
}

bool TQzMAPILogonInfo::Get(TOption option) const {
  const auto session = Session();
  return session ? session->GetOption(option) : FOptions[option];
}

void TQzMAPILogonInfo::Set(TOption option, bool value) {
  FOptions[option] = value;
  const auto session = Session();
  if (!session) return;
  switch (option) {
    case IQzMAPILogonInfo::UseExtendedMAPI:
    case IQzMAPILogonInfo::NTService:
    case IQzMAPILogonInfo::MultiThreadedNotifications:
      // These shape the session, which is built anew at the next use.
      if (session->GetOption(option) != value) FOwner.ReleaseIntSession();
      break;
    default: session->SetOption(option, value);
  }
}

void TQzMAPILogonInfo::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TQzMAPILogonInfo*>(&source);
  if (!other) return TPersistent::Assign(source);
  for (int option = 0; option <= IQzMAPILogonInfo::MultiThreadedNotifications; ++option) {
    Set(static_cast<TOption>(option), other->Get(static_cast<TOption>(option)));
  }
  SetProfileName(other->GetProfileName());
  SetPassword(other->GetPassword());
}

Ref<IQzMAPILogoffInfo> TQzMAPILogoffInfo::Session() const { return FOwner.FIntLogoffInfo; }

bool TQzMAPILogoffInfo::GetShared() const {
  const auto session = Session();
  return session ? session->GetShared() : FShared;
}

void TQzMAPILogoffInfo::SetShared(bool value) {
  FShared = value;
  if (const auto session = Session()) session->SetShared(value);
}

bool TQzMAPILogoffInfo::GetShowLogoffDialog() const {
  const auto session = Session();
  return session ? session->GetShowLogoffDialog() : FShowLogoffDialog;
}

void TQzMAPILogoffInfo::SetShowLogoffDialog(bool value) {
  FShowLogoffDialog = value;
  if (const auto session = Session()) session->SetShowLogoffDialog(value);
}

void TQzMAPILogoffInfo::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TQzMAPILogoffInfo*>(&source);
  if (!other) return TPersistent::Assign(source);
  SetShared(other->GetShared());
  SetShowLogoffDialog(other->GetShowLogoffDialog());
}

// ---- the component

TQzMAPISession::TQzMAPISession(TComponent* owner)
    : TQzMAPISessionProxy(owner), FThreadID(std::this_thread::get_id()), FMAPIInfo(new TQzMAPIInfo(this, 0)) {
  std::lock_guard lock(Sessions().Lock);
  Sessions().Items.push_back(this);
}

TQzMAPISession::~TQzMAPISession() {
  ReleaseIntSession();
  std::lock_guard lock(Sessions().Lock);
  std::erase(Sessions().Items, this);
}

std::string TQzMAPISession::GetVersion() { return Format("%d.%d.%d.%d 64-bit", 8, 2, 3, 21); }

std::string TQzMAPISession::GetMAPIClient() const { return FIntSession ? FIntSession->GetMAPIClient() : FMAPIClient; }

bool TQzMAPISession::SupportsExtendedMAPI(std::string_view client) {
  return SameText(client, "Microsoft Outlook") || SameText(client, "ExchangeMAPI");
}

void TQzMAPISession::SetMAPIClient(std::string_view value) {
  if (FIntSession && FIntSession->GetActive()) {
    throw CreateQzMAPIException(E_FAIL,
                                "%s.SetMAPIClient failed, because the session is already active. Please logoff "
                                "first!",
                                ClassName());
  }
  if (!value.empty()) {
    const std::string wanted = LowerCase(value);
    const std::string installed = "," + LowerCase(QzGetMAPIInfo().MAPIClients) + ",";
    if (installed.find("," + wanted + ",") == std::string::npos) {
      FMAPIClient.clear();
      throw CreateQzMAPIException(E_FAIL, "%s.SetMAPIClient failed. \"%s\" is not installed on this system!",
                                  ClassName(), value);
    }
  }
  if (FIntSession) {
    bool loaded = false;
    if (FIntSession->GetSimpleMAPILoaded()) {
      FIntSession->UnloadSimpleMAPI();
      loaded = true;
    }
    if (FIntSession->GetExtendedMAPILoaded()) {
      FIntSession->UnloadExtendedMAPI();
      loaded = true;
    }
    // A session made for another client would go on talking to that one.
    if (loaded || FIntSession->GetMAPIClient() != value) ReleaseIntSession();
  }
  FMAPIClient = value;
  if (!value.empty()) {
    FLogonInfo.SetUseExtendedMAPI(SupportsExtendedMAPI(value));
  } else if (const std::string fallback = FMAPIInfo->GetDefaultMAPIClient(); !fallback.empty()) {
    FLogonInfo.SetUseExtendedMAPI(SupportsExtendedMAPI(fallback));
  }
}

Ref<IQzMAPISession> TQzMAPISession::GetIntSession() {
  if (FIntSession) return FIntSession;

  // A client marked OtherBitness cannot be loaded here, so its session runs in the out-of-process server.
  const std::vector<TQzMAPIClient> clients = QzGetMAPIClients();
  const TQzMAPIClient* chosen = nullptr;
  const std::string_view first = FMAPIClient.empty() ? std::string_view("Microsoft Outlook") : FMAPIClient;
  auto find = [&](std::string_view name) {
    const auto found = std::find_if(clients.begin(), clients.end(), [&](const auto& c) { return c.Name == name; });
    return found == clients.end() ? nullptr : &*found;
  };
  chosen = find(first);
  if (!chosen) chosen = find("Microsoft Outlook");
  if (!chosen && FMAPIClient.empty() && !clients.empty()) chosen = &clients.front();
  if (!chosen) {
    if (FMAPIClient.empty()) {
      throw Exception("No valid MAPI client specified and no compatible MAPI client has been found!");
    }
    throw Exception(Format("No MAPI info found for %s!", FMAPIClient));
  }
  const bool outOfProcess = chosen->OtherBitness;

  std::string expected = GetVersion();
  if (outOfProcess) {
    expected = expected.substr(0, expected.find(' ')) + (sizeof(void*) == 8 ? " 32-bit" : " 64-bit");
  }

  Ref<IQzMAPISession> session = outOfProcess ? CoSessionCreate() : QzCreateInProcessSession();
  if (const std::string version = session->GetVersion(); version != expected) {
    // Dropped before raising: a session of another version must not be used by the next call.
    throw CreateQzMAPIException(MAPI_E_VERSION, VersionMismatchText, ClassName(), expected, version);
  }

  const Ref<IQzMAPILogonInfo> logon = session->GetLogonInfo();
  for (IQzMAPILogonInfo::TOption option :
       {IQzMAPILogonInfo::Shared, IQzMAPILogonInfo::ProfileRequired, IQzMAPILogonInfo::UseExtendedMAPI,
        IQzMAPILogonInfo::ForceDownload, IQzMAPILogonInfo::ShowLogonDialog, IQzMAPILogonInfo::NewSession,
        IQzMAPILogonInfo::NoMail, IQzMAPILogonInfo::NTService, IQzMAPILogonInfo::ShowPasswordDialog,
        IQzMAPILogonInfo::ShowServiceDialog, IQzMAPILogonInfo::ShortTimeOut,
        IQzMAPILogonInfo::MultiThreadedNotifications}) {
    logon->SetOption(option, FLogonInfo.FOptions[option]);
  }
  logon->SetProfileName(FLogonInfo.FProfileName);
  logon->SetPassword(FLogonInfo.FPassword);
  const Ref<IQzMAPILogoffInfo> logoff = session->GetLogoffInfo();
  logoff->SetShared(FLogoffInfo.GetShared());
  logoff->SetShowLogoffDialog(FLogoffInfo.GetShowLogoffDialog());
  session->SetMAPIClient(FMAPIClient);

  FEventCookie = session->Advise(this);
  if (outOfProcess) (void)session->GetLogonInfo();  // settles the server's proxies once
  FIntSession = session;
  FIntLogonInfo = logon;
  FIntLogoffInfo = logoff;
  return FIntSession;
}

void TQzMAPISession::ReleaseIntSession() noexcept {
  if (!FIntSession) return;
  const Ref<IQzMAPISession> session = std::exchange(FIntSession, nullptr);
  try {
    session->Unadvise(FEventCookie);
  } catch (...) {
  }
  try {
    if (session->GetActive()) session->Logoff();
  } catch (...) {
  }
  FEventCookie = 0;
  FIntLogonInfo = nullptr;
  FIntLogoffInfo = nullptr;
}

bool TQzMAPISession::GetActive() { return FIntSession && FIntSession->GetActive(); }

void TQzMAPISession::SetActive(bool value) { value ? Logon() : Logoff(); }

void TQzMAPISession::Logon() { OleCheck(Session()->Logon()); }

void TQzMAPISession::Logoff() {
  if (FIntSession) OleCheck(FIntSession->Logoff());
}

uint32_t TQzMAPISession::RegisterProp(std::string_view propName, const Variant& propID, uint32_t propType,
                                      uint16_t named, const TGUID& propSet) {
  if (!FLogonInfo.GetUseExtendedMAPI()) {
    throw CreateQzMAPIException(MAPI_E_NO_SUPPORT, "%s.%s is not supported by Simple MAPI!", ClassName(),
                                "RegisterProp");
  }
  uint32_t tag = 0;
  OleCheck(Session()->RegisterProp(propName, propID, propType, named, propSet, tag));
  return tag;
}

// The forwarding operations: each makes the session when needed and raises what it answers.
#define QZ_FORWARD_OBJECT(Type, Name)  \
  Type TQzMAPISession::Name() {        \
    Type result;                       \
    OleCheck(Session()->Name(result)); \
    return result;                     \
  }
QZ_FORWARD_OBJECT(Ref<IInterface>, GetSessionInfo)
QZ_FORWARD_OBJECT(Ref<IQzMAPITableBase>, GetMsgStoresTable)
QZ_FORWARD_OBJECT(Ref<IQzMAPITableBase>, GetStatusTable)
QZ_FORWARD_OBJECT(Ref<IInterface>, GetAdminServices)
QZ_FORWARD_OBJECT(Ref<IInterface>, GetProfileAdmin)
QZ_FORWARD_OBJECT(std::string, GetDefaultProfile)
QZ_FORWARD_OBJECT(Ref<IQzMAPIMsgStore>, OpenExchangeManageStore)
QZ_FORWARD_OBJECT(Ref<IInterface>, GetFormManager)
QZ_FORWARD_OBJECT(Ref<IInterface>, CreatePropList)
QZ_FORWARD_OBJECT(Ref<IInterface>, CreateEntryIDList)
QZ_FORWARD_OBJECT(Ref<IInterface>, CreatePropValueList)
QZ_FORWARD_OBJECT(Ref<IInterface>, CreateValueList)
QZ_FORWARD_OBJECT(Variant, GetDefaultMsgStoreID)
QZ_FORWARD_OBJECT(Variant, GetPublicFoldersMsgStoreID)
QZ_FORWARD_OBJECT(uintptr_t, GetParentWindowHandle)
#undef QZ_FORWARD_OBJECT

std::string TQzMAPISession::GetProfiles(std::string_view delimiter) {
  std::string result;
  OleCheck(Session()->GetProfiles(delimiter, result));
  return result;
}

bool TQzMAPISession::HasDefaultProfile() {
  int16_t result = 0;
  OleCheck(Session()->HasDefaultProfile(result));
  return result != 0;
}

Ref<IInterface> TQzMAPISession::OpenProfileSection(const Variant& profileUID, int32_t accessLevel) {
  Ref<IInterface> result;
  OleCheck(Session()->OpenProfileSection(profileUID, accessLevel, result));
  return result;
}

bool TQzMAPISession::CompareEntryIDs(const Variant& entryID1, const Variant& entryID2) {
  int16_t result = 0;
  OleCheck(Session()->CompareEntryIDs(entryID1, entryID2, result));
  return result != 0;
}

Ref<IInterface> TQzMAPISession::FindEntry(const Variant& entryID, int32_t& objType, int32_t accessLevel,
                                          bool forceOnline) {
  Ref<IInterface> result;
  OleCheck(Session()->FindEntry(entryID, objType, accessLevel, Bool16(forceOnline), result));
  return result;
}

Ref<IInterface> TQzMAPISession::OpenEntry(const Variant& entryID, const TGUID& interface, int32_t flags,
                                          int32_t& objType) {
  Ref<IInterface> result;
  OleCheck(Session()->OpenEntry(entryID, interface, flags, objType, result));
  return result;
}

Ref<IInterface> TQzMAPISession::OpenEntry(const Variant& entryID, int32_t& objType, int32_t accessLevel,
                                          bool forceOnline) {
  Ref<IInterface> result;
  OleCheck(Session()->OpenEntry(entryID, objType, accessLevel, Bool16(forceOnline), result));
  return result;
}

Ref<IQzMAPIMsgStore> TQzMAPISession::OpenMsgStore(const Variant& storeID, int32_t accessLevel, bool forceOnline,
                                                  bool temporary) {
  Ref<IQzMAPIMsgStore> result;
  OleCheck(Session()->OpenMsgStore(storeID, accessLevel, Bool16(forceOnline), Bool16(temporary), result));
  return result;
}

Ref<IQzMAPIMsgStore> TQzMAPISession::OpenDefaultMsgStore(int32_t accessLevel, bool forceOnline) {
  Ref<IQzMAPIMsgStore> result;
  OleCheck(Session()->OpenDefaultMsgStore(accessLevel, Bool16(forceOnline), result));
  return result;
}

Ref<IQzMAPIMsgStore> TQzMAPISession::OpenOtherUsersMsgStore(std::string_view userDN, int32_t accessLevel,
                                                            bool takeOwnership, bool useAdminPrivilege) {
  Ref<IQzMAPIMsgStore> result;
  OleCheck(
      Session()->OpenOtherUsersMsgStore(userDN, accessLevel, Bool16(takeOwnership), Bool16(useAdminPrivilege), result));
  return result;
}

Ref<IInterface> TQzMAPISession::OpenAddressBook(bool suppressDialogs) {
  Ref<IInterface> result;
  OleCheck(Session()->OpenAddressBook(Bool16(suppressDialogs), result));
  return result;
}

void TQzMAPISession::FlushQueues(int32_t flags) { OleCheck(Session()->FlushQueues(flags)); }

Ref<IInterface> TQzMAPISession::CreateMessage(int32_t folderType, bool value) {
  Ref<IInterface> result;
  OleCheck(Session()->CreateMessage(folderType, Bool16(value), result));
  return result;
}

void TQzMAPISession::CreateMsgFile(std::string_view fileName, std::string_view subject, Ref<IInterface>& message) {
  OleCheck(Session()->CreateMsgFile(fileName, subject, message));
}

void TQzMAPISession::OpenMsgFile(std::string_view fileName, Ref<IInterface>& message) {
  OleCheck(Session()->OpenMsgFile(fileName, message));
}

void TQzMAPISession::SetParentWindowHandle(uintptr_t value) { OleCheck(Session()->SetParentWindowHandle(value)); }

// ---- events of the session inside

HRESULT TQzMAPISession::BeforeLogon() {
  OnBeforeLogon(this);
  return S_OK;
}

HRESULT TQzMAPISession::AfterLogon() {
  OnAfterLogon(this);
  return S_OK;
}

HRESULT TQzMAPISession::BeforeLogoff() {
  OnBeforeLogoff(this);
  return S_OK;
}

HRESULT TQzMAPISession::AfterLogoff() {
  OnAfterLogoff(this);
  return S_OK;
}

HRESULT TQzMAPISession::GetProcessID(int32_t& serverValue, int32_t& processID) {
  serverValue = 5000;
  processID = static_cast<int32_t>(getpid());
  return S_OK;
}

HRESULT TQzMAPISession::GetAppHandle(uintptr_t& handle) {
  handle = HandleOf(GetMainForm());
  return S_OK;
}

HRESULT TQzMAPISession::GetParentWindow(uintptr_t& handle) {
  QWidget* active = QApplication::activeWindow();
  handle = HandleOf(active ? active : GetMainForm());
  return S_OK;
}

HRESULT TQzMAPISession::OutlookFlushQueues(const Ref<IQzMAPISession>& session, int32_t flags) {
  // What raises here reaches the caller of FlushQueues as its result and text.
  try {
    auto sync = std::make_unique<TQzOutlookSyncObjects>(session);
    if (flags & FlushNoWait) {
      sync->SetDestroyAfterSync(true);
      sync.release()->FlushQueues(false);  // frees itself, also when it raises
    } else {
      sync->FlushQueues(true);
    }
    return S_OK;
  } catch (const EOleSysError& error) {
    QzSetLastMAPIError(error.GetErrorCode(), error.GetMessage());
    return error.GetErrorCode();
  } catch (const std::exception& error) {
    QzSetLastMAPIError(E_FAIL, error.what());
    return E_FAIL;
  }
}

Ref<IQzMAPISession> QzGetSingletonMAPISession() {
  TQzMAPISession* found = nullptr;
  {
    std::lock_guard lock(Sessions().Lock);
    for (TQzMAPISession* session : Sessions().Items) {
      if (session->GetThreadID() == std::this_thread::get_id()) {
        found = session;
        break;
      }
    }
  }
  if (!found) found = SingletonSessions.emplace_back(std::make_unique<TQzMAPISession>()).get();
  return found->GetIntSession();
}

// ---- streams

TQzMAPIFileStream::TQzMAPIFileStream(std::string_view fileName, TFileMode mode)
    : TFileStream(fileName, mode), FAdapter(MakeRef<TQzMAPIStreamAdapter>(*this)) {}

TQzMAPIFileStream::TQzMAPIFileStream(std::string_view fileName, TFileMode mode, uint32_t rights)
    : TQzMAPIFileStream(fileName, mode) {
  if (mode == fmCreate && fchmod(GetHandle(), static_cast<mode_t>(rights)) != 0) {
    throw EFCreateError(Format("Cannot set the rights of \"%s\"", fileName));
  }
}

}  // namespace qz::vcl

namespace qz::startup {
void VCL_uQzMAPISession() { ModuleContainsClientExceptionHandler = true; }
}  // namespace qz::startup
