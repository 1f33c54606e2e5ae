#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/mail/Session.h"

// A mail system that lives in memory: stores of folders, sessions that log on at once, and a manual clock. For tests,
// examples and demonstrations; install it with QzSetMAPIProvider.

namespace qz {

class TQzMemoryFolder : public Counted<TObject>, public IQzMAPIFolder {
 public:
  TQzMemoryFolder(std::string name, int folderType, Bytes entryID)
      : Name(std::move(name)), FolderType(folderType), EntryID(std::move(entryID)) {}

  std::string Name;
  int FolderType;
  Bytes EntryID;
  std::vector<Ref<TQzMemoryFolder>> Children;
  /// Whether the folder tells PR_FOLDER_CHILD_COUNT; without it a viewer must look.
  bool ReportsChildCount = true;
  /// How often its children were listed.
  int HierarchyReads = 0;

  /// Adds a child with a fresh entry id and returns it.
  TQzMemoryFolder& AddFolder(std::string name, int folderType);

  Ref<IQzMAPITableBase> GetHierarchyTable() override;
  int GetFolderType() override { return FolderType; }
  bool HasProp(uint32_t tag) override;
  Variant GetPropValue(uint32_t tag) override;
};

class TQzMemoryStore : public Counted<TObject>, public IQzMAPIMsgStore {
 public:
  explicit TQzMemoryStore(std::string name);

  std::string Name;
  Bytes EntryID;
  /// The root of the folders that a user sees, of type 5.
  Ref<TQzMemoryFolder> Root;

  /// Searches the whole tree; null when the id is unknown.
  TQzMemoryFolder* FindFolder(const Bytes& entryID) const;

  Ref<IQzMAPIFolder> OpenFolder(const Variant& entryID, int accessLevel) override;
  Ref<IQzMAPIFolder> OpenRootFolder(uint32_t typeMask, int flags, int accessLevel) override;
  bool CompareEntryIDs(const Variant& entryID1, const Variant& entryID2) override;
  Variant GetPropValue(uint32_t tag) override;
};

/// A table of rows of Variants.
class TQzMemoryTable : public Counted<TObject>, public IQzMAPITableBase {
 public:
  struct TColumn {
    uint32_t Tag = 0;
    std::string Name;
  };
  TQzMemoryTable(std::vector<TColumn> columns, std::vector<std::vector<Variant>> rows)
      : FColumns(std::move(columns)), FRows(std::move(rows)) {}

  void SetColumns(const std::vector<uint32_t>& tags) override;
  int GetFieldCount() override { return static_cast<int>(FColumns.size()); }
  std::string GetFieldName(int index) override;
  Variant GetFieldValue(int index) override;
  std::string GetFieldText(int index) override;
  void First() override { FRow = 0; }
  void Next() override { ++FRow; }
  bool GetEof() override { return FRow >= FRows.size(); }

 private:
  std::vector<TColumn> FColumns;
  std::vector<std::vector<Variant>> FRows;
  size_t FRow = 0;
};

/// A value as a table or viewer shows it: Bytes as hexadecimal.
std::string QzMemoryValueText(const Variant& value);

class TQzMemoryMailProvider;

class TQzMemorySession : public TSession {
 public:
  TQzMemorySession(TQzMemoryMailProvider& provider, std::string version, bool outOfProcess);

  bool GetOutOfProcess() const { return FOutOfProcess; }

  std::string GetVersion() override { return FVersion; }
  std::string GetMAPIClient() override { return FClient; }
  void SetMAPIClient(std::string_view value) override;
  bool GetActive() override { return FActive; }
  HRESULT Logon() override;
  HRESULT Logoff() override;
  Ref<IQzMAPILogonInfo> GetLogonInfo() override { return FLogonInfo; }
  Ref<IQzMAPILogoffInfo> GetLogoffInfo() override { return FLogoffInfo; }
  bool GetSimpleMAPILoaded() override { return FSimpleLoaded; }
  void UnloadSimpleMAPI() override;
  bool GetExtendedMAPILoaded() override { return FExtendedLoaded; }
  void UnloadExtendedMAPI() override;
  int Advise(Ref<IQzMAPISessionDEvents> sink) override;
  void Unadvise(int cookie) override;

  HRESULT GetMsgStoresTable(Ref<IQzMAPITableBase>& result) override;
  HRESULT GetProfiles(std::string_view delimiter, std::string& result) override;
  HRESULT HasDefaultProfile(int16_t& result) override;
  HRESULT GetDefaultProfile(std::string& result) override;
  HRESULT CompareEntryIDs(const Variant& entryID1, const Variant& entryID2, int16_t& result) override;
  HRESULT OpenMsgStore(const Variant& storeID, int32_t accessLevel, int16_t forceOnline, int16_t temporary,
                       Ref<IQzMAPIMsgStore>& result) override;
  HRESULT OpenDefaultMsgStore(int32_t accessLevel, int16_t forceOnline, Ref<IQzMAPIMsgStore>& result) override;
  HRESULT GetDefaultMsgStoreID(Variant& result) override;
  HRESULT FlushQueues(int32_t flags) override;
  HRESULT GetParentWindowHandle(uintptr_t& result) override;
  HRESULT SetParentWindowHandle(uintptr_t value) override;
  HRESULT RegisterProp(std::string_view name, const Variant& propID, uint32_t propType, uint16_t named,
                       const TGUID& propSet, uint32_t& result) override;

 private:
  class TLogonInfo;
  class TLogoffInfo;

  HRESULT Fire(const char* name, HRESULT (IQzMAPISessionDEvents::*event)());
  HRESULT NotActive();

  TQzMemoryMailProvider& FProvider;
  std::string FVersion;
  bool FOutOfProcess;
  std::string FClient;
  bool FActive = false, FSimpleLoaded = false, FExtendedLoaded = false;
  uintptr_t FParentWindow = 0;
  uint32_t FNextNamedID = 0x8000;
  Ref<IQzMAPILogonInfo> FLogonInfo;
  Ref<IQzMAPILogoffInfo> FLogoffInfo;
  std::vector<std::pair<int, Ref<IQzMAPISessionDEvents>>> FSinks;
  int FNextCookie = 1;
};

class TQzMemoryMailProvider : public Counted<TObject>, public IQzMAPIProvider {
 public:
  std::vector<TQzMAPIClient> Clients = {{"Microsoft Outlook", false}};
  std::string DefaultClient = "Microsoft Outlook";
  /// What the sessions of either road report; change one to see a version refused.
  std::string InProcessVersion;
  std::string OutOfProcessVersion;
  std::vector<Ref<TQzMemoryStore>> Stores;
  std::vector<std::string> Profiles = {"Outlook"};
  /// The password a logon needs; empty for any.
  std::string Password;
  Ref<IQzOutlook> Outlook;
  /// What the sessions did and were told, in order: "Logon", "Shared=1", "BeforeLogon", ...
  std::vector<std::string> Journal;
  TQzMemoryMailProvider();
  ~TQzMemoryMailProvider() override;

  TQzMemoryStore& AddStore(std::string name);

  std::vector<TQzMAPIClient> GetClients() override { return Clients; }
  std::string GetDefaultClient() override { return DefaultClient; }
  Ref<IQzMAPISession> CreateSession(bool outOfProcess) override;
  Ref<IQzOutlook> GetOutlookApp(IQzMAPISession& session) override;
};

/// A clock that stands until it is advanced. Sleep advances it, and actions fall due as it passes their time.
class TQzManualClock : public Counted<TObject>, public IQzClock {
 public:
  TDateTime Now() override { return FNow; }
  void Sleep(int milliseconds) override { Advance(milliseconds); }

  /// Runs the actions that fall due, in their order, each at its own time.
  void Advance(int64_t milliseconds);
  /// Runs the action once the clock has moved on by `milliseconds`.
  void After(int64_t milliseconds, std::function<void()> action);
  /// Forgets the actions not yet run.
  void Cancel() { FDue.clear(); }

 private:
  TDateTime FNow = EncodeDateTime(2026, 1, 5, 9, 0, 0);
  std::multimap<double, std::function<void()>> FDue;
};

}  // namespace qz
