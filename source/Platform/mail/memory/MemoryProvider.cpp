/*
 * Implements a mail provider whose stores, folders, tables and sessions live in memory, plus a
 * clock that is moved by hand. The provider owns the stores and a journal; sessions, with their
 * logon and logoff options, append to that journal, so the order of calls can be checked
 * afterwards. Store access needs a session that is logged on, and logging on and off fires the
 * advised event sinks before and after the change. Entry IDs are byte arrays that tie table rows
 * to the folders and stores they name. Tables are snapshots, so later changes to the tree do not
 * reach them.
 */
#include "Platform/mail/memory/MemoryProvider.h"

#include <algorithm>
#include <atomic>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// One atomic counter serves all kinds, so no two IDs made in a process run share a number: a store
// might get "store:1" and the next folder "folder:2". The ID is the bytes of that text.
Bytes NewEntryID(std::string_view kind) {
  static std::atomic<int> next = 1;
  const std::string text = Format("%s:%d", kind, next++);
  return Bytes(text.begin(), text.end());
}

bool SameID(const Variant& value, const Bytes& id) {
  // The type is tested first, so GetBytes is reached only for a byte array; a value of another
  // type simply does not match.
  return value.GetType() == (varArray | varByte) && value.GetBytes() == id;
}

// The interface returns booleans as 16-bit integers, where automation's true has all bits set and
// so is -1, not 1.
constexpr int16_t True16 = -1;

}  // namespace

// Byte arrays become two hex digits per byte, so the entry ID "root:1" reads 726F6F743A31. Empty
// and null values both give an empty text.
std::string QzMemoryValueText(const Variant& value) {
  if (value.GetType() != (varArray | varByte)) return value.IsEmpty() || value.IsNull() ? "" : value.ToString();
  std::string text;
  for (uint8_t byte : value.GetBytes()) text += Format("%.2X", byte);
  return text;
}

TQzMemoryFolder& TQzMemoryFolder::AddFolder(std::string name, int folderType) {
  Children.push_back(MakeRef<TQzMemoryFolder>(std::move(name), folderType, NewEntryID("folder")));
  // The reference is to the folder object that Children holds, not to the vector's element, so it
  // stays valid when more folders are added.
  return *Children.back();
}

Ref<IQzMAPITableBase> TQzMemoryFolder::GetHierarchyTable() {
  // Counts how often the table was asked for, whether or not there are children. The rows hold the
  // direct children only; deeper levels need the child's own table.
  ++HierarchyReads;
  std::vector<std::vector<Variant>> rows;
  for (const auto& child : Children) rows.push_back({child->EntryID, child->Name});
  return MakeRef<TQzMemoryTable>(
      std::vector<TQzMemoryTable::TColumn>{{PR_ENTRYID, "PR_ENTRYID"}, {PR_DISPLAY_NAME, "PR_DISPLAY_NAME"}},
      std::move(rows));
}

// A property exists exactly when GetPropValue gives a non-empty Variant, so a tag added there is
// reported here as well.
bool TQzMemoryFolder::HasProp(uint32_t tag) { return !GetPropValue(tag).IsEmpty(); }

Variant TQzMemoryFolder::GetPropValue(uint32_t tag) {
  switch (tag) {
    case PR_ENTRYID: return EntryID;
    case PR_DISPLAY_NAME: return Name;
    // With ReportsChildCount off the value is empty, so HasProp denies the property; that differs
    // from a reported count of 0.
    case PR_FOLDER_CHILD_COUNT: return ReportsChildCount ? Variant(static_cast<int32_t>(Children.size())) : Variant();
    default: return {};
  }
}

TQzMemoryStore::TQzMemoryStore(std::string name)
    : Name(std::move(name)), EntryID(NewEntryID("store")), Root(MakeRef<TQzMemoryFolder>("", 5, NewEntryID("root"))) {}

// Searches the tree with an explicit stack instead of recursion, starting at the root, so the
// root's own ID is found too. The result is null for an unknown ID and otherwise points to a
// folder that the tree owns.
TQzMemoryFolder* TQzMemoryStore::FindFolder(const Bytes& entryID) const {
  std::vector<TQzMemoryFolder*> open = {Root.get()};
  while (!open.empty()) {
    TQzMemoryFolder* folder = open.back();
    open.pop_back();
    if (folder->EntryID == entryID) return folder;
    for (const auto& child : folder->Children) open.push_back(child.get());
  }
  return nullptr;
}

// A value that is no byte array ends in the same not-found exception as an unknown ID.
Ref<IQzMAPIFolder> TQzMemoryStore::OpenFolder(const Variant& entryID, int) {
  if (entryID.GetType() == (varArray | varByte)) {
    if (TQzMemoryFolder* folder = FindFolder(entryID.GetBytes())) return folder;
  }
  throw CreateQzMAPIException(MAPI_E_NOT_FOUND, "The folder %s is not in the store \"%s\"", QzMemoryValueText(entryID),
                              Name);
}

Ref<IQzMAPIFolder> TQzMemoryStore::OpenRootFolder(uint32_t typeMask, int, int) {
  // The store has a single root, made with folder type 5, so the mask only decides whether that
  // root is returned or the call raises.
  if (QzInSet(Root->FolderType, typeMask)) return Root;
  throw CreateQzMAPIException(MAPI_E_NOT_FOUND, "The store \"%s\" has no such root folder", Name);
}

bool TQzMemoryStore::CompareEntryIDs(const Variant& entryID1, const Variant& entryID2) {
  // Both values must be byte arrays; two empty Variants therefore do not compare as equal.
  return entryID1.GetType() == (varArray | varByte) && SameID(entryID2, entryID1.GetBytes());
}

Variant TQzMemoryStore::GetPropValue(uint32_t tag) {
  switch (tag) {
    case PR_ENTRYID: return EntryID;
    case PR_DISPLAY_NAME: return Name;
    default: return {};
  }
}

// Narrows and reorders the table for good: columns left out are dropped from the rows and a later
// call cannot bring them back. With columns ID and name, asking for the name alone picks index 1,
// and each row shrinks to its name.
void TQzMemoryTable::SetColumns(const std::vector<uint32_t>& tags) {
  std::vector<size_t> picked;
  for (uint32_t tag : tags) {
    const auto found = std::find_if(FColumns.begin(), FColumns.end(), [&](const TColumn& c) { return c.Tag == tag; });
    // All tags are resolved before anything is changed, so an unknown one raises with the table
    // intact.
    if (found == FColumns.end()) throw CreateQzMAPIException(MAPI_E_NOT_FOUND, "No column %.8X", tag);
    picked.push_back(static_cast<size_t>(found - FColumns.begin()));
  }
  std::vector<TColumn> columns;
  for (size_t index : picked) columns.push_back(FColumns[index]);
  for (auto& row : FRows) {
    std::vector<Variant> values;
    // Values are copied, not moved, because a tag given twice picks the same index twice. A row
    // shorter than the column list is padded with empty values.
    for (size_t index : picked) values.push_back(index < row.size() ? row[index] : Variant());
    row = std::move(values);
  }
  FColumns = std::move(columns);
  // The cursor returns to the first row, so reading starts over after the columns change.
  FRow = 0;
}

std::string TQzMemoryTable::GetFieldName(int index) {
  CheckIndex(index, FColumns.size());
  return FColumns[static_cast<size_t>(index)].Name;
}

Variant TQzMemoryTable::GetFieldValue(int index) {
  CheckIndex(index, FColumns.size());
  // The index is checked before the position, so a bad index raises through CheckIndex even at the
  // end of the table.
  if (GetEof()) throw CreateQzMAPIException(MAPI_E_NOT_FOUND, "The table is at its end");
  const auto& row = FRows[FRow];
  return static_cast<size_t>(index) < row.size() ? row[static_cast<size_t>(index)] : Variant();
}

std::string TQzMemoryTable::GetFieldText(int index) { return QzMemoryValueText(GetFieldValue(index)); }

// The options are journalled as they arrive, so that a test can see their order.
class TQzMemorySession::TLogonInfo : public Counted<TObject>, public IQzMAPILogonInfo {
 public:
  // Keeps a reference to the journal, which must outlive this object; the session passes the
  // provider's.
  explicit TLogonInfo(std::vector<std::string>& journal) : FJournal(journal) {}

  std::string GetProfileName() override { return FProfileName; }
  void SetProfileName(std::string_view value) override {
    FProfileName = value;
    FJournal.push_back("ProfileName=" + FProfileName);
  }
  std::string GetPassword() override { return FPassword; }
  void SetPassword(std::string_view value) override {
    FPassword = value;
    FJournal.push_back("Password");  // never its text
  }
  bool GetOption(TOption option) override { return FOptions[option]; }
  void SetOption(TOption option, bool value) override {
    // Indexed by the option's value, so the order must follow TOption; a new option needs its name
    // here and FOptions must still reach it. Switching on the option with value 1 journals
    // "Shared=1".
    static constexpr const char* Names[] = {"UseExtendedMAPI",
                                            "Shared",
                                            "ProfileRequired",
                                            "ForceDownload",
                                            "ShowLogonDialog",
                                            "NewSession",
                                            "NoMail",
                                            "NTService",
                                            "ShowPasswordDialog",
                                            "ShowServiceDialog",
                                            "ShortTimeOut",
                                            "MultiThreadedNotifications"};
    FOptions[option] = value;
    FJournal.push_back(Format("%s=%d", Names[option], value ? 1 : 0));
  }

 private:
  std::vector<std::string>& FJournal;
  std::string FProfileName, FPassword;
  bool FOptions[MultiThreadedNotifications + 1] = {};
};

class TQzMemorySession::TLogoffInfo : public Counted<TObject>, public IQzMAPILogoffInfo {
 public:
  explicit TLogoffInfo(std::vector<std::string>& journal) : FJournal(journal) {}

  bool GetShared() override { return FShared; }
  void SetShared(bool value) override {
    FShared = value;
    FJournal.push_back(Format("Logoff.Shared=%d", value ? 1 : 0));
  }
  bool GetShowLogoffDialog() override { return FShowLogoffDialog; }
  void SetShowLogoffDialog(bool value) override {
    FShowLogoffDialog = value;
    FJournal.push_back(Format("Logoff.ShowLogoffDialog=%d", value ? 1 : 0));
  }

 private:
  std::vector<std::string>& FJournal;
  bool FShared = false, FShowLogoffDialog = false;
};

TQzMemorySession::TQzMemorySession(TQzMemoryMailProvider& provider, std::string version, bool outOfProcess)
    : FProvider(provider),
      FVersion(std::move(version)),
      FOutOfProcess(outOfProcess),
      FLogonInfo(MakeRef<TLogonInfo>(provider.Journal)),
      FLogoffInfo(MakeRef<TLogoffInfo>(provider.Journal)) {}

void TQzMemorySession::SetMAPIClient(std::string_view value) {
  FClient = value;
  FProvider.Journal.push_back("MAPIClient=" + FClient);
}

// Journals the event even when no sink is advised, then calls the sinks in the order they were
// advised and stops at the first failure, which becomes the result.
HRESULT TQzMemorySession::Fire(const char* name, HRESULT (IQzMAPISessionDEvents::*event)()) {
  FProvider.Journal.push_back(name);
  // The loop runs over a copy, so a sink may advise or unadvise during the event without upsetting
  // the iteration. A sink removed meanwhile is still called this once.
  for (const auto sinks = FSinks; const auto& [cookie, sink] : sinks) {
    if (const HRESULT result = ((*sink).*event)(); Failed(result)) return result;
  }
  return S_OK;
}

// Does nothing, not even fire an event, when already logged on. A full logon journals BeforeLogon,
// Logon and AfterLogon in that order.
HRESULT TQzMemorySession::Logon() {
  if (FActive) return S_OK;
  // Fires before the password is compared, so a sink can still fill it in; a failure from a sink
  // cancels the logon.
  if (const HRESULT result = Fire("BeforeLogon", &IQzMAPISessionDEvents::BeforeLogon); Failed(result)) return result;
  // An empty provider password accepts anything. A mismatch leaves the session inactive and
  // AfterLogon is not fired.
  if (!FProvider.Password.empty() && FLogonInfo->GetPassword() != FProvider.Password) {
    QzSetLastMAPIError(MAPI_E_LOGON_FAILED, "The logon failed: wrong password.");
    return MAPI_E_LOGON_FAILED;
  }
  // Set before AfterLogon, so sinks can already open stores. The UseExtendedMAPI option then
  // decides which of the two loaded flags is raised; Logoff leaves both alone, and only the unload
  // methods clear them.
  FActive = true;
  (FLogonInfo->GetOption(IQzMAPILogonInfo::UseExtendedMAPI) ? FExtendedLoaded : FSimpleLoaded) = true;
  FProvider.Journal.push_back("Logon");
  return Fire("AfterLogon", &IQzMAPISessionDEvents::AfterLogon);
}

HRESULT TQzMemorySession::Logoff() {
  if (!FActive) return S_OK;
  // A failing sink keeps the session logged on. Once past this point the session is inactive
  // before AfterLogoff fires, so sinks can no longer open stores there.
  if (const HRESULT result = Fire("BeforeLogoff", &IQzMAPISessionDEvents::BeforeLogoff); Failed(result)) return result;
  FActive = false;
  FProvider.Journal.push_back("Logoff");
  return Fire("AfterLogoff", &IQzMAPISessionDEvents::AfterLogoff);
}

void TQzMemorySession::UnloadSimpleMAPI() {
  FSimpleLoaded = false;
  FProvider.Journal.push_back("UnloadSimpleMAPI");
}

void TQzMemorySession::UnloadExtendedMAPI() {
  FExtendedLoaded = false;
  FProvider.Journal.push_back("UnloadExtendedMAPI");
}

int TQzMemorySession::Advise(Ref<IQzMAPISessionDEvents> sink) {
  if (!sink) throw CreateQzMAPIException(E_INVALIDARG, "No event sink given");
  FSinks.emplace_back(FNextCookie, std::move(sink));
  // Returns the cookie just stored and only then moves on, so numbers are not reused after
  // Unadvise.
  return FNextCookie++;
}

void TQzMemorySession::Unadvise(int cookie) {
  // An unknown cookie removes nothing and raises no error.
  std::erase_if(FSinks, [cookie](const auto& entry) { return entry.first == cookie; });
}

// Sets the last error along with the code, so the callers that need a logon can return it
// directly.
HRESULT TQzMemorySession::NotActive() {
  QzSetLastMAPIError(E_FAIL, "The session is not logged on.");
  return E_FAIL;
}

HRESULT TQzMemorySession::GetMsgStoresTable(Ref<IQzMAPITableBase>& result) {
  if (!FActive) return NotActive();
  std::vector<std::vector<Variant>> rows;
  // The ID in each row is what OpenMsgStore accepts. Without stores the table has its columns but
  // no rows, and the call still succeeds.
  for (const auto& store : FProvider.Stores) rows.push_back({store->EntryID, store->Name});
  result = MakeRef<TQzMemoryTable>(
      std::vector<TQzMemoryTable::TColumn>{{PR_ENTRYID, "PR_ENTRYID"}, {PR_DISPLAY_NAME, "PR_DISPLAY_NAME"}},
      std::move(rows));
  return S_OK;
}

HRESULT TQzMemorySession::GetProfiles(std::string_view delimiter, std::string& result) {
  result = Join(FProvider.Profiles, delimiter);
  return S_OK;
}

HRESULT TQzMemorySession::HasDefaultProfile(int16_t& result) {
  result = FProvider.Profiles.empty() ? 0 : True16;
  return S_OK;
}

HRESULT TQzMemorySession::GetDefaultProfile(std::string& result) {
  // The first profile is the default. Having none is no error here: the text is empty, and
  // HasDefaultProfile is the call that tells the difference.
  result = FProvider.Profiles.empty() ? "" : FProvider.Profiles.front();
  return S_OK;
}

HRESULT TQzMemorySession::CompareEntryIDs(const Variant& entryID1, const Variant& entryID2, int16_t& result) {
  result = entryID1.GetType() == (varArray | varByte) && SameID(entryID2, entryID1.GetBytes()) ? True16 : 0;
  return S_OK;
}

HRESULT TQzMemorySession::OpenMsgStore(const Variant& storeID, int32_t, int16_t, int16_t,
                                       Ref<IQzMAPIMsgStore>& result) {
  if (!FActive) return NotActive();
  for (const auto& store : FProvider.Stores) {
    if (SameID(storeID, store->EntryID)) {
      result = store;
      return S_OK;
    }
  }
  QzSetLastMAPIError(MAPI_E_NOT_FOUND, "No such message store.");
  return MAPI_E_NOT_FOUND;
}

HRESULT TQzMemorySession::OpenDefaultMsgStore(int32_t accessLevel, int16_t forceOnline, Ref<IQzMAPIMsgStore>& result) {
  Variant id;
  // Passes on the failure with the last error already set, whether the session is inactive or
  // there is no store.
  if (const HRESULT answer = GetDefaultMsgStoreID(id); Failed(answer)) return answer;
  return OpenMsgStore(id, accessLevel, forceOnline, 0, result);
}

HRESULT TQzMemorySession::GetDefaultMsgStoreID(Variant& result) {
  if (!FActive) return NotActive();
  if (FProvider.Stores.empty()) {
    QzSetLastMAPIError(MAPI_E_NOT_FOUND, "The profile has no message store.");
    return MAPI_E_NOT_FOUND;
  }
  // The first store added is the default one.
  result = FProvider.Stores.front()->EntryID;
  return S_OK;
}

HRESULT TQzMemorySession::FlushQueues(int32_t flags) {
  if (!FActive) return NotActive();
  FProvider.Journal.push_back(Format("FlushQueues=%d", flags));
  // A session without a client of its own falls back on the provider's default. For other clients
  // the flush is journalled and succeeds, but no sink is called.
  if (!SameText(FClient.empty() ? FProvider.DefaultClient : FClient, "Microsoft Outlook")) return S_OK;
  // Fire takes only events without arguments, so this one repeats its loop over a copy and its
  // stop at the first failure.
  for (const auto sinks = FSinks; const auto& [cookie, sink] : sinks) {
    if (const HRESULT result = sink->OutlookFlushQueues(this, flags); Failed(result)) return result;
  }
  return S_OK;
}

HRESULT TQzMemorySession::GetParentWindowHandle(uintptr_t& result) {
  result = FParentWindow;
  return S_OK;
}

HRESULT TQzMemorySession::SetParentWindowHandle(uintptr_t value) {
  FParentWindow = value;
  return S_OK;
}

HRESULT TQzMemorySession::RegisterProp(std::string_view name, const Variant&, uint32_t propType, uint16_t, const TGUID&,
                                       uint32_t& result) {
  // A property tag carries the ID in its high 16 bits and the type in its low 16, so ID 0x8000
  // with type 0x001E gives 0x8000001E. Every call uses up a new ID, also for a name registered
  // before.
  result = PROP_TAG(propType, FNextNamedID++);
  FProvider.Journal.push_back(Format("RegisterProp=%s", name));
  return S_OK;
}

TQzMemoryMailProvider::TQzMemoryMailProvider()
    : InProcessVersion(Format("8.2.3.21 %d-bit", sizeof(void*) * 8)),
      OutOfProcessVersion(Format("8.2.3.21 %d-bit", sizeof(void*) == 8 ? 32 : 64)) {}

TQzMemoryMailProvider::~TQzMemoryMailProvider() = default;

TQzMemoryStore& TQzMemoryMailProvider::AddStore(std::string name) {
  Stores.push_back(MakeRef<TQzMemoryStore>(std::move(name)));
  return *Stores.back();
}

// Both kinds of session run in this process; they differ in the version text, the flag and the
// journal entry. The session writes to this provider's journal, so the provider must outlive it.
Ref<IQzMAPISession> TQzMemoryMailProvider::CreateSession(bool outOfProcess) {
  auto session = MakeRef<TQzMemorySession>(*this, outOfProcess ? OutOfProcessVersion : InProcessVersion, outOfProcess);
  Journal.push_back(outOfProcess ? "CoSessionCreate" : "CreateSession");
  return session;
}

Ref<IQzOutlook> TQzMemoryMailProvider::GetOutlookApp(IQzMAPISession&) {
  if (!Outlook) throw CreateQzMAPIException(MAPI_E_NOT_FOUND, "Outlook is not available!");
  return Outlook;
}

// Runs the actions that fall due on the way, earliest first, each with the clock set to its own
// due time. Advance(1000) with an action due at 400 that calls After(300) also runs the new
// action, at 700, and then ends at 1000.
void TQzManualClock::Advance(int64_t milliseconds) {
  const double end = FNow.Days + static_cast<double>(milliseconds) / 86400000.0;
  while (!FDue.empty() && FDue.begin()->first <= end) {
    // The entry is taken out before it runs, so the action can schedule more through After and is
    // not found again by the loop.
    auto node = FDue.extract(FDue.begin());
    FNow = TDateTime(node.key());
    node.mapped()();
  }
  FNow = TDateTime(end);
}

void TQzManualClock::After(int64_t milliseconds, std::function<void()> action) {
  // Times are kept in days, hence the division by the 86400000 milliseconds of a day. Even with a
  // delay of 0 the action waits for the next Advance and is not run here.
  FDue.emplace(FNow.Days + static_cast<double>(milliseconds) / 86400000.0, std::move(action));
}

}  // namespace qz
