#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/mail/Errors.h"
#include "Platform/rtl/Guid.h"
#include "Platform/rtl/Object.h"
#include "Platform/rtl/Ref.h"
#include "Platform/rtl/Variant.h"

// What a mail provider offers: sessions, their tables, stores and folders. Entry ids are Variants that hold Bytes, or
// Null for none. Every operation of a session answers a result code; the components turn failures into exceptions.

namespace qz {

inline constexpr uint32_t PT_LONG = 3;
inline constexpr uint32_t PT_ERROR = 10;
inline constexpr uint32_t PT_BOOLEAN = 11;
inline constexpr uint32_t PT_UNICODE = 31;
inline constexpr uint32_t PT_BINARY = 258;

constexpr uint32_t PROP_TAG(uint32_t type, uint32_t id) { return id << 16 | type; }
constexpr uint32_t PROP_TYPE(uint32_t tag) { return tag & 0xFFFF; }
constexpr uint32_t PROP_ID(uint32_t tag) { return tag >> 16; }

inline constexpr uint32_t PR_ENTRYID = PROP_TAG(PT_BINARY, 0x0FFF);
inline constexpr uint32_t PR_DISPLAY_NAME = PROP_TAG(PT_UNICODE, 0x3001);
inline constexpr uint32_t PR_FOLDER_CHILD_COUNT = PROP_TAG(PT_LONG, 0x6638);

/// A table: its columns are fields, read for the row at the cursor.
class IQzMAPITableBase : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A01}";

  /// Restricts the columns to these tags, in this order.
  virtual void SetColumns(const std::vector<uint32_t>& tags) = 0;
  virtual int GetFieldCount() = 0;
  virtual std::string GetFieldName(int index) = 0;
  /// Of the current row. Reading past the end raises.
  virtual Variant GetFieldValue(int index) = 0;
  virtual std::string GetFieldText(int index) = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool GetEof() = 0;

  /// Shows the table in the viewer that the user-interface package registers; raises when none is.
  void ShowFields();
};

/// A folder of a store. Its type is a bit index of the folder-type mask: 1 << GetFolderType().
class IQzMAPIFolder : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A02}";

  /// The child folders, one row each, with at least the column PR_ENTRYID.
  virtual Ref<IQzMAPITableBase> GetHierarchyTable() = 0;
  virtual int GetFolderType() = 0;
  virtual bool HasProp(uint32_t tag) = 0;
  /// Empty when the folder has no such property.
  virtual Variant GetPropValue(uint32_t tag) = 0;
};

/// A message store, which is also a folder's way to its siblings.
class IQzMAPIMsgStore : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A03}";

  /// Raises when the store has no folder of that id.
  virtual Ref<IQzMAPIFolder> OpenFolder(const Variant& entryID, int accessLevel) = 0;
  /// The first folder whose type is in the mask; the flags narrow the search and 0 takes any.
  virtual Ref<IQzMAPIFolder> OpenRootFolder(uint32_t typeMask, int flags, int accessLevel) = 0;
  /// False when either id is Null.
  virtual bool CompareEntryIDs(const Variant& entryID1, const Variant& entryID2) = 0;
  virtual Variant GetPropValue(uint32_t tag) = 0;
};

/// How a named property is known: by a text or a number, in a property set.
struct TQzMAPIPropDefinition {
  bool Named = false;
  TGUID PropSet;
  std::string Name;  ///< Empty for one named by number.
  uint32_t ID = 0;
};

struct TQzMAPIPropInfo {
  bool Named = false;
  std::string NameOrID;  ///< The name, or the number as 8 hexadecimal digits; empty for 0.
  std::string PropSet;   ///< The set's GUID as text.
};

/// The identity of a named property as text; all empty for another property.
TQzMAPIPropInfo GetPropInfo(const TQzMAPIPropDefinition& definition);

struct TQzMAPIProperty {
  uint32_t Tag = 0;
  std::string Name;
  std::string ValueText;
  Variant Value;
  TQzMAPIPropDefinition Definition;

  uint32_t GetType() const { return PROP_TYPE(Tag); }
};

class TSession;

/// A MAPI object seen as its properties. A provider fills the collection, at once or in GetPropValues.
class TQzMAPIProp : public TInterfacedObject {
 public:
  explicit TQzMAPIProp(TSession* session = nullptr) : FSession(session) {}

  /// The session that the object came from; may be null.
  TSession* GetSession() const { return FSession; }
  /// Loads the values of these tags, or with null of every property. Does nothing unless a provider overrides it.
  virtual void GetPropValues(const std::vector<uint32_t>* tags = nullptr) { (void)tags; }
  std::vector<TQzMAPIProperty>& GetProps() { return FProps; }

  /// Shows the object in the viewer that the user-interface package registers; raises when none is.
  void ShowProperties();

 private:
  TSession* FSession;
  std::vector<TQzMAPIProperty> FProps;
};

class IQzMAPILogonInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A04}";

  virtual std::string GetProfileName() = 0;
  virtual void SetProfileName(std::string_view value) = 0;
  virtual std::string GetPassword() = 0;
  virtual void SetPassword(std::string_view value) = 0;

  enum TOption {
    UseExtendedMAPI,
    Shared,
    ProfileRequired,
    ForceDownload,
    ShowLogonDialog,
    NewSession,
    NoMail,
    NTService,
    ShowPasswordDialog,
    ShowServiceDialog,
    ShortTimeOut,
    MultiThreadedNotifications
  };
  virtual bool GetOption(TOption option) = 0;
  virtual void SetOption(TOption option, bool value) = 0;
};

class IQzMAPILogoffInfo : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A05}";

  virtual bool GetShared() = 0;
  virtual void SetShared(bool value) = 0;
  virtual bool GetShowLogoffDialog() = 0;
  virtual void SetShowLogoffDialog(bool value) = 0;
};

/// What a folder dialog asks its listeners. Setting IsValid to 0 hides the store or folder.
class IQzMAPIFolderDialogDEvents : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{16A79EEE-04D3-48E0-91E4-A365F02C9571}";

  virtual HRESULT IsValidMessageStore(IInterface* dialog, const Ref<IQzMAPIMsgStore>& store, int16_t& isValid) = 0;
  virtual HRESULT IsValidFolder(IInterface* dialog, const Ref<IQzMAPIFolder>& folder, int16_t& isValid) = 0;
};

/// A dialog in which the user picks a store and a folder. Booleans are 16-bit: -1 true, 0 false.
class IQzMAPIFolderDialog : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A06}";

  virtual std::string Get_Caption() = 0;
  virtual void Set_Caption(std::string_view value) = 0;
  virtual uint32_t Get_FolderTypes() = 0;
  virtual void Set_FolderTypes(uint32_t value) = 0;
  virtual Variant Get_InitialMsgStore() = 0;
  virtual void Set_InitialMsgStore(const Variant& value) = 0;
  virtual Variant Get_InitialFolder() = 0;
  virtual void Set_InitialFolder(const Variant& value) = 0;
  virtual Variant Get_SelectedMsgStoreID() = 0;
  virtual void Set_SelectedMsgStoreID(const Variant& value) = 0;
  virtual std::string Get_SelectedMsgStoreName() = 0;
  virtual void Set_SelectedMsgStoreName(std::string_view value) = 0;
  virtual Variant Get_SelectedFolderID() = 0;
  virtual void Set_SelectedFolderID(const Variant& value) = 0;
  virtual std::string Get_SelectedFolderName() = 0;
  virtual void Set_SelectedFolderName(std::string_view value) = 0;
  virtual int16_t Get_AllowSelectMsgStore() = 0;
  virtual void Set_AllowSelectMsgStore(int16_t value) = 0;
  /// Shows the dialog modally; result is -1 when the user chose OK.
  virtual HRESULT Execute(int16_t& result) = 0;

  /// Listeners: the cookie leaves again through Unadvise.
  virtual int Advise(Ref<IQzMAPIFolderDialogDEvents> sink) = 0;
  virtual void Unadvise(int cookie) = 0;
};

class IQzMAPISession;

/// What a session asks of the component that owns it.
class IQzMAPISessionDEvents : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A07}";

  virtual HRESULT BeforeLogon() = 0;
  virtual HRESULT AfterLogon() = 0;
  virtual HRESULT BeforeLogoff() = 0;
  virtual HRESULT AfterLogoff() = 0;
  virtual HRESULT GetProcessID(int32_t& serverValue, int32_t& processID) = 0;
  virtual HRESULT GetAppHandle(uintptr_t& handle) = 0;
  virtual HRESULT GetParentWindow(uintptr_t& handle) = 0;
  /// Asked when the session's client is Outlook and queued mail should go: Outlook's send/receive.
  virtual HRESULT OutlookFlushQueues(const Ref<IQzMAPISession>& session, int32_t flags) = 0;
};

/// A session with a mail system. The operations that a provider does not override answer MAPI_E_NO_SUPPORT; objects
/// the layer does not describe further come back as plain interfaces.
class IQzMAPISession : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A08}";

  /// Such as "8.2.3.21 64-bit": the components refuse a session of another.
  virtual std::string GetVersion() = 0;
  virtual std::string GetMAPIClient() = 0;
  virtual void SetMAPIClient(std::string_view value) = 0;
  virtual bool GetActive() = 0;
  virtual HRESULT Logon() = 0;
  virtual HRESULT Logoff() = 0;
  virtual Ref<IQzMAPILogonInfo> GetLogonInfo() = 0;
  virtual Ref<IQzMAPILogoffInfo> GetLogoffInfo() = 0;

  /// The two libraries a session loads, and their unloading.
  virtual bool GetSimpleMAPILoaded() = 0;
  virtual void UnloadSimpleMAPI() = 0;
  virtual bool GetExtendedMAPILoaded() = 0;
  virtual void UnloadExtendedMAPI() = 0;

  /// Connects the owner's events; the cookie leaves again through Unadvise. Raises when it cannot.
  virtual int Advise(Ref<IQzMAPISessionDEvents> sink) = 0;
  virtual void Unadvise(int cookie) = 0;

  virtual HRESULT CreateFolderDialog(Ref<IQzMAPIFolderDialog>& result) = 0;

  // The Booleans are 16-bit: -1 true, 0 false.
  virtual HRESULT GetSessionInfo(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetMsgStoresTable(Ref<IQzMAPITableBase>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetStatusTable(Ref<IQzMAPITableBase>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetAdminServices(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetProfileAdmin(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetProfiles(std::string_view /*delimiter*/, std::string&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT HasDefaultProfile(int16_t&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetDefaultProfile(std::string&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT OpenProfileSection(const Variant& /*profileUID*/, int32_t /*accessLevel*/, Ref<IInterface>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT CompareEntryIDs(const Variant&, const Variant&, int16_t&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT FindEntry(const Variant& /*entryID*/, int32_t& /*objType*/, int32_t /*accessLevel*/,
                            int16_t /*forceOnline*/, Ref<IInterface>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT OpenEntry(const Variant& /*entryID*/, const TGUID& /*interface*/, int32_t /*flags*/,
                            int32_t& /*objType*/, Ref<IInterface>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT OpenEntry(const Variant& /*entryID*/, int32_t& /*objType*/, int32_t /*accessLevel*/,
                            int16_t /*forceOnline*/, Ref<IInterface>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT OpenMsgStore(const Variant& /*storeID*/, int32_t /*accessLevel*/, int16_t /*forceOnline*/,
                               int16_t /*temporary*/, Ref<IQzMAPIMsgStore>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT OpenDefaultMsgStore(int32_t /*accessLevel*/, int16_t /*forceOnline*/, Ref<IQzMAPIMsgStore>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT OpenExchangeManageStore(Ref<IQzMAPIMsgStore>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT OpenOtherUsersMsgStore(std::string_view /*userDN*/, int32_t /*accessLevel*/,
                                         int16_t /*takeOwnership*/, int16_t /*useAdminPrivilege*/,
                                         Ref<IQzMAPIMsgStore>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT OpenAddressBook(int16_t /*suppressDialogs*/, Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT FlushQueues(int32_t /*flags*/) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT CreateMessage(int32_t /*folderType*/, int16_t /*value*/, Ref<IInterface>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT CreateMsgFile(std::string_view /*fileName*/, std::string_view /*subject*/, Ref<IInterface>&) {
    return MAPI_E_NO_SUPPORT;
  }
  virtual HRESULT OpenMsgFile(std::string_view /*fileName*/, Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetFormManager(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT CreatePropList(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT CreateEntryIDList(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT CreatePropValueList(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT CreateValueList(Ref<IInterface>&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetDefaultMsgStoreID(Variant&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetPublicFoldersMsgStoreID(Variant&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT GetParentWindowHandle(uintptr_t&) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT SetParentWindowHandle(uintptr_t) { return MAPI_E_NO_SUPPORT; }
  virtual HRESULT RegisterProp(std::string_view /*name*/, const Variant& /*propID*/, uint32_t /*propType*/,
                               uint16_t /*named*/, const TGUID& /*propSet*/, uint32_t&) {
    return MAPI_E_NO_SUPPORT;
  }
};

/// Outlook, as far as the send/receive needs it.
class IQzOutlook : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A09}";

  /// Outlook's name space, a late-bound object.
  virtual Variant GetNameSpace() = 0;
};

inline bool QzInSet(int element, uint32_t mask) { return element >= 0 && element < 32 && (mask >> element & 1) != 0; }
/// The number of items of an array Variant; 0 for anything else.
size_t QzVarArrayCount(const Variant& value);
inline bool SameGuid(const TGUID& a, const TGUID& b) { return a == b; }

}  // namespace qz
