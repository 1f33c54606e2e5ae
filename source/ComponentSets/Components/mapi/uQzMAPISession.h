#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "Platform/mail/Session.h"

// The component through which an application talks to a mail system. It chooses the client, runs the session in this
// process or in the out-of-process server, checks the server's version, hands over the logon and logoff options,
// fires the logon events and forwards every operation to the session it keeps inside.

namespace qz::vcl {

class TQzMAPISession;

/// The options of a logon. Read from the session once it exists, else from what was set here.
class TQzMAPILogonInfo : public TPersistent {
 public:
  explicit TQzMAPILogonInfo(TQzMAPISession& owner) : FOwner(owner) {}

  std::string GetProfileName() const;
  void SetProfileName(std::string_view value);
  /// Held in memory only, and never shown or journalled.
  std::string GetPassword() const;
  void SetPassword(std::string_view value);

  /// Changing this, NTService or MultiThreadedNotifications drops a session whose value differs: the next use builds
  /// a new one.
  bool GetUseExtendedMAPI() const { return Get(IQzMAPILogonInfo::UseExtendedMAPI); }
  void SetUseExtendedMAPI(bool value) { Set(IQzMAPILogonInfo::UseExtendedMAPI, value); }
  bool GetShared() const { return Get(IQzMAPILogonInfo::Shared); }
  void SetShared(bool value) { Set(IQzMAPILogonInfo::Shared, value); }
  bool GetProfileRequired() const { return Get(IQzMAPILogonInfo::ProfileRequired); }
  void SetProfileRequired(bool value) { Set(IQzMAPILogonInfo::ProfileRequired, value); }
  bool GetForceDownload() const { return Get(IQzMAPILogonInfo::ForceDownload); }
  void SetForceDownload(bool value) { Set(IQzMAPILogonInfo::ForceDownload, value); }
  bool GetShowLogonDialog() const { return Get(IQzMAPILogonInfo::ShowLogonDialog); }
  void SetShowLogonDialog(bool value) { Set(IQzMAPILogonInfo::ShowLogonDialog, value); }
  bool GetNewSession() const { return Get(IQzMAPILogonInfo::NewSession); }
  void SetNewSession(bool value) { Set(IQzMAPILogonInfo::NewSession, value); }
  bool GetNoMail() const { return Get(IQzMAPILogonInfo::NoMail); }
  void SetNoMail(bool value) { Set(IQzMAPILogonInfo::NoMail, value); }
  bool GetNTService() const { return Get(IQzMAPILogonInfo::NTService); }
  void SetNTService(bool value) { Set(IQzMAPILogonInfo::NTService, value); }
  bool GetShowPasswordDialog() const { return Get(IQzMAPILogonInfo::ShowPasswordDialog); }
  void SetShowPasswordDialog(bool value) { Set(IQzMAPILogonInfo::ShowPasswordDialog, value); }
  bool GetShowServiceDialog() const { return Get(IQzMAPILogonInfo::ShowServiceDialog); }
  void SetShowServiceDialog(bool value) { Set(IQzMAPILogonInfo::ShowServiceDialog, value); }
  bool GetShortTimeOut() const { return Get(IQzMAPILogonInfo::ShortTimeOut); }
  void SetShortTimeOut(bool value) { Set(IQzMAPILogonInfo::ShortTimeOut, value); }
  bool GetMultiThreadedNotifications() const { return Get(IQzMAPILogonInfo::MultiThreadedNotifications); }
  void SetMultiThreadedNotifications(bool value) { Set(IQzMAPILogonInfo::MultiThreadedNotifications, value); }

  /// Copies every option of another TQzMAPILogonInfo, the profile name and password last.
  void Assign(const TPersistent& source) override;

 private:
  friend class TQzMAPISession;
  using TOption = IQzMAPILogonInfo::TOption;

  bool Get(TOption option) const;
  void Set(TOption option, bool value);
  Ref<IQzMAPILogonInfo> Session() const;

  TQzMAPISession& FOwner;
  std::string FProfileName, FPassword;
  bool FOptions[IQzMAPILogonInfo::MultiThreadedNotifications + 1] = {};
};

class TQzMAPILogoffInfo : public TPersistent {
 public:
  explicit TQzMAPILogoffInfo(TQzMAPISession& owner) : FOwner(owner) {}

  bool GetShared() const;
  void SetShared(bool value);
  bool GetShowLogoffDialog() const;
  void SetShowLogoffDialog(bool value);

  void Assign(const TPersistent& source) override;

 private:
  Ref<IQzMAPILogoffInfo> Session() const;

  TQzMAPISession& FOwner;
  bool FShared = false, FShowLogoffDialog = false;
};

/// A mail session for the thread that creates it.
///
/// The session inside is made by the first operation that needs it, and dropped by SetMAPIClient, by a change of
/// UseExtendedMAPI, NTService or MultiThreadedNotifications, and by destruction. Failed results of the session raise
/// EOleSysError; the component's own refusals raise EQzMAPIException, and a client that cannot be found a plain
/// Exception.
class TQzMAPISession : public TQzMAPISessionProxy, public IQzMAPISessionDEvents {
 public:
  explicit TQzMAPISession(TComponent* owner = nullptr);
  ~TQzMAPISession() override;

  TNotifyEvent OnBeforeLogon, OnAfterLogon, OnBeforeLogoff, OnAfterLogoff;

  TQzMAPIInfo& GetMAPIInfo() const { return *FMAPIInfo; }
  /// "8.2.3.21 64-bit": what a session must report to be used.
  static std::string GetVersion();
  TQzMAPILogonInfo& GetLogonInfo() { return FLogonInfo; }
  void SetLogonInfo(const TQzMAPILogonInfo& value) { FLogonInfo.Assign(value); }
  TQzMAPILogoffInfo& GetLogoffInfo() { return FLogoffInfo; }
  void SetLogoffInfo(const TQzMAPILogoffInfo& value) { FLogoffInfo.Assign(value); }

  /// Empty chooses Outlook, else the first installed client. A name that is not installed falls back to Outlook when
  /// the session is made.
  std::string GetMAPIClient() const;
  /// Raises while logged on, and for a client that is not installed (which also clears the name). A session made for
  /// another client is dropped: the next use builds one for this client.
  void SetMAPIClient(std::string_view value);
  /// Whether the client's own library offers Extended MAPI: Outlook and Exchange.
  static bool SupportsExtendedMAPI(std::string_view client);

  bool HasIntSession() const override { return FIntSession != nullptr; }
  /// Raises when no client fits, when the session cannot be made or its version is wrong.
  Ref<IQzMAPISession> GetIntSession() override;
  bool GetActive() override;
  void SetActive(bool value) override;
  void Logon();
  void Logoff();

  /// Needs LogonInfo's UseExtendedMAPI. Returns the property's tag.
  uint32_t RegisterProp(std::string_view propName, const Variant& propID, uint32_t propType, uint16_t named,
                        const TGUID& propSet);

  Ref<IInterface> GetSessionInfo();
  Ref<IQzMAPITableBase> GetMsgStoresTable();
  Ref<IQzMAPITableBase> GetStatusTable();
  Ref<IInterface> GetAdminServices();
  Ref<IInterface> GetProfileAdmin();
  std::string GetProfiles(std::string_view delimiter);
  bool HasDefaultProfile();
  std::string GetDefaultProfile();
  Ref<IInterface> OpenProfileSection(const Variant& profileUID, int32_t accessLevel);
  bool CompareEntryIDs(const Variant& entryID1, const Variant& entryID2);
  Ref<IInterface> FindEntry(const Variant& entryID, int32_t& objType, int32_t accessLevel, bool forceOnline);
  Ref<IInterface> OpenEntry(const Variant& entryID, const TGUID& interface, int32_t flags, int32_t& objType);
  Ref<IInterface> OpenEntry(const Variant& entryID, int32_t& objType, int32_t accessLevel, bool forceOnline);
  Ref<IQzMAPIMsgStore> OpenMsgStore(const Variant& storeID, int32_t accessLevel, bool forceOnline, bool temporary);
  Ref<IQzMAPIMsgStore> OpenDefaultMsgStore(int32_t accessLevel, bool forceOnline);
  Ref<IQzMAPIMsgStore> OpenExchangeManageStore();
  Ref<IQzMAPIMsgStore> OpenOtherUsersMsgStore(std::string_view userDN, int32_t accessLevel, bool takeOwnership,
                                              bool useAdminPrivilege);
  Ref<IInterface> OpenAddressBook(bool suppressDialogs);
  /// With Outlook as client, runs Outlook's send/receive; flag 0x20 returns without waiting for it.
  void FlushQueues(int32_t flags);
  Ref<IInterface> CreateMessage(int32_t folderType, bool value);
  void CreateMsgFile(std::string_view fileName, std::string_view subject, Ref<IInterface>& message);
  void OpenMsgFile(std::string_view fileName, Ref<IInterface>& message);
  Ref<IInterface> GetFormManager();
  Ref<IInterface> CreatePropList();
  Ref<IInterface> CreateEntryIDList();
  Ref<IInterface> CreatePropValueList();
  Ref<IInterface> CreateValueList();
  Variant GetDefaultMsgStoreID();
  Variant GetPublicFoldersMsgStoreID();
  uintptr_t GetParentWindowHandle();
  void SetParentWindowHandle(uintptr_t value);

  // What the session inside calls back. Each answers success.
  HRESULT BeforeLogon() override;
  HRESULT AfterLogon() override;
  HRESULT BeforeLogoff() override;
  HRESULT AfterLogoff() override;
  /// 5000, which the server takes as this client's protocol level, and this process's id.
  HRESULT GetProcessID(int32_t& serverValue, int32_t& processID) override;
  HRESULT GetAppHandle(uintptr_t& handle) override;
  HRESULT GetParentWindow(uintptr_t& handle) override;
  HRESULT OutlookFlushQueues(const Ref<IQzMAPISession>& session, int32_t flags) override;

  std::thread::id GetThreadID() const { return FThreadID; }

 private:
  friend class TQzMAPILogonInfo;
  friend class TQzMAPILogoffInfo;

  void ReleaseIntSession() noexcept;
  Ref<IQzMAPISession> Session() { return GetIntSession(); }

  std::thread::id FThreadID;
  Ref<IQzMAPISession> FIntSession;
  Ref<IQzMAPILogonInfo> FIntLogonInfo;
  Ref<IQzMAPILogoffInfo> FIntLogoffInfo;
  std::string FMAPIClient;
  TQzMAPIInfo* FMAPIInfo;
  TQzMAPILogonInfo FLogonInfo{*this};
  TQzMAPILogoffInfo FLogoffInfo{*this};
  int FEventCookie = 0;
};

/// The calling thread's first session component, or a new one that lives as long as the thread. Its session exists.
Ref<IQzMAPISession> QzGetSingletonMAPISession();

/// Memory and file streams that the MAPI calls can take: GetIStream reads and writes this stream. Freed by their
/// owner, never by references to the IStream, which must not outlive them.
class TQzMAPIMemoryStream : public TMemoryStream {
 public:
  TQzMAPIMemoryStream() : FAdapter(MakeRef<TQzMAPIStreamAdapter>(*this)) {}
  Ref<IStream> GetIStream() const { return FAdapter; }

 private:
  Ref<TQzMAPIStreamAdapter> FAdapter;
};

class TQzMAPIFileStream : public TFileStream {
 public:
  TQzMAPIFileStream(std::string_view fileName, TFileMode mode);
  /// With fmCreate, a new file gets the permission bits `rights`, such as 0600.
  TQzMAPIFileStream(std::string_view fileName, TFileMode mode, uint32_t rights);
  Ref<IStream> GetIStream() const { return FAdapter; }

 private:
  Ref<TQzMAPIStreamAdapter> FAdapter;
};

}  // namespace qz::vcl
