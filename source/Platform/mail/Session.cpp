/*
 * Holds the process-wide hooks that connect the mail core to a provider, a clock and the user
 * interface, and wraps a TStream as an IStream. The setters store into one mutex-guarded record
 * and the rest of the code reads copies from it, so a provider or hook must be installed before
 * the calls that need it. Session creation and Outlook access raise without a provider, while the
 * client queries give empty results. The stream adapter turns exceptions of its stream into result
 * codes, since its callers expect HRESULTs.
 */
#include "Platform/mail/Session.h"

#include <mutex>
#include <thread>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

struct THooks {
  std::mutex Lock;
  Ref<IQzMAPIProvider> Provider;
  Ref<IQzClock> Clock;
  std::function<void(IQzMAPITableBase&)> ShowFields;
  std::function<void(TQzMAPIProp&)> ShowProperties;
  std::function<Ref<IQzMAPIFolderDialog>(TSession&)> CreateFolderDialog;
};

// The record is built on the first call, so a setter that runs during static initialization of
// another source finds it ready.
THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

// Returns a copy, so the lock is released before the caller uses the hook. The mutex is not
// recursive: calling a hook while holding it would deadlock as soon as that hook read or set
// another one.
template <class T>
T Read(T THooks::*member) {
  std::lock_guard lock(Hooks().Lock);
  return Hooks().*member;
}

template <class T>
void Write(T THooks::*member, T value) {
  std::lock_guard lock(Hooks().Lock);
  Hooks().*member = std::move(value);
}

// Turns a missing provider into an exception, so the callers below can use the result without a
// null test.
Ref<IQzMAPIProvider> RequiredProvider() {
  if (auto provider = QzGetMAPIProvider()) return provider;
  throw CreateQzMAPIException(MAPI_E_NOT_FOUND, "No MAPI provider is installed in this application!");
}

class TSystemClock : public Counted<TObject>, public IQzClock {
 public:
  TDateTime Now() override { return qz::Now(); }
  void Sleep(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
};

}  // namespace

std::atomic<bool> ModuleContainsClientExceptionHandler = false;

void QzSetMAPIProvider(Ref<IQzMAPIProvider> provider) { Write(&THooks::Provider, std::move(provider)); }
Ref<IQzMAPIProvider> QzGetMAPIProvider() { return Read(&THooks::Provider); }

std::vector<TQzMAPIClient> QzGetMAPIClients() {
  const auto provider = QzGetMAPIProvider();
  return provider ? provider->GetClients() : std::vector<TQzMAPIClient>{};
}

TQzMAPIInfoRecord QzGetMAPIInfo() {
  TQzMAPIInfoRecord info;
  // One reference serves the whole function, so the list and the default come from the same
  // provider even if another is installed meanwhile. Clients "A" and "B" give "A,B".
  const auto provider = QzGetMAPIProvider();
  if (!provider) return info;
  for (const TQzMAPIClient& client : provider->GetClients()) {
    if (!info.MAPIClients.empty()) info.MAPIClients += ',';
    info.MAPIClients += client.Name;
  }
  info.DefaultMAPIClient = provider->GetDefaultClient();
  return info;
}

Ref<IQzMAPISession> CoSessionCreate() { return RequiredProvider()->CreateSession(true); }
Ref<IQzMAPISession> QzCreateInProcessSession() { return RequiredProvider()->CreateSession(false); }
Ref<IQzOutlook> QzGetOutlookApp(IQzMAPISession& session) { return RequiredProvider()->GetOutlookApp(session); }

// Reports a missing hook by result code and last error, where ShowFields and ShowProperties raise.
// In that case result is left untouched.
HRESULT TSession::CreateFolderDialog(Ref<IQzMAPIFolderDialog>& result) {
  const auto create = Read(&THooks::CreateFolderDialog);
  if (!create) {
    QzSetLastMAPIError(MAPI_E_NO_SUPPORT, "No folder dialog is registered; link the mail user-interface package.");
    return MAPI_E_NO_SUPPORT;
  }
  result = create(*this);
  return S_OK;
}

void TQzMAPIWrapper::CheckActive(std::string_view methodName, bool needActive) const {
  // A wrapper without a session counts as inactive: it passes when needActive is false and raises
  // when it is true.
  const bool active = FSession && FSession->GetActive();
  if (active == needActive) return;
  throw CreateQzMAPIException(E_FAIL,
                              needActive ? "%s.%s failed, because the session is not active!"
                                         : "%s.%s failed, because the session is already active!",
                              ClassName(), methodName);
}

void IQzMAPITableBase::ShowFields() {
  const auto show = Read(&THooks::ShowFields);
  if (!show) throw CreateQzMAPIException(MAPI_E_NO_SUPPORT, "No field viewer is registered!");
  show(*this);
}

void TQzMAPIProp::ShowProperties() {
  const auto show = Read(&THooks::ShowProperties);
  if (!show) throw CreateQzMAPIException(MAPI_E_NO_SUPPORT, "No property viewer is registered!");
  show(*this);
}

void SetShowFieldsProc(std::function<void(IQzMAPITableBase&)> proc) { Write(&THooks::ShowFields, std::move(proc)); }
void SetShowPropertiesProc(std::function<void(TQzMAPIProp&)> proc) { Write(&THooks::ShowProperties, std::move(proc)); }
void SetCreateFolderDialogProc(std::function<Ref<IQzMAPIFolderDialog>(TSession&)> proc) {
  Write(&THooks::CreateFolderDialog, std::move(proc));
}

IQzClock& QzClock() {
  static TSystemClock system;
  const auto clock = Read(&THooks::Clock);
  // The holder keeps the set clock alive until it is replaced, which a test does only between uses.
  return clock ? *clock : system;
}

void QzSetClock(Ref<IQzClock> clock) { Write(&THooks::Clock, std::move(clock)); }

// A definition that is not Named yields the default record. For a named one the text name wins
// over the ID, and an ID is written as eight hex digits, so 0x8102 becomes "00008102". With
// neither, NameOrID stays empty but PropSet is still filled.
TQzMAPIPropInfo GetPropInfo(const TQzMAPIPropDefinition& definition) {
  TQzMAPIPropInfo info;
  if (!definition.Named) return info;
  info.Named = true;
  if (!definition.Name.empty()) {
    info.NameOrID = definition.Name;
  } else if (definition.ID != 0) {
    info.NameOrID = Format("%.8X", definition.ID);
  }
  info.PropSet = GUIDToString(definition.PropSet);
  return info;
}

size_t QzVarArrayCount(const Variant& value) { return value.IsArray() ? value.GetCount() : 0; }

HRESULT TQzMAPIStreamAdapter::Read(void* buffer, uint32_t count, uint32_t* read) {
  try {
    const size_t done = FStream.ReadUpTo(buffer, count);
    if (read) *read = static_cast<uint32_t>(done);
    // A short read is a success code: asking for 10 bytes with 4 left sets *read to 4 and returns
    // S_FALSE.
    return done == count ? S_OK : S_FALSE;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

HRESULT TQzMAPIStreamAdapter::Write(const void* buffer, uint32_t count, uint32_t* written) {
  try {
    FStream.WriteBuffer(buffer, count);
    if (written) *written = count;
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

HRESULT TQzMAPIStreamAdapter::Seek(int64_t move, uint32_t origin, int64_t* newPosition) {
  // The cast below relies on TSeekOrigin numbering its values 0, 1 and 2 as origin does, so other
  // numbers must be refused first.
  if (origin > 2) return E_INVALIDARG;
  try {
    const int64_t position = FStream.Seek(move, static_cast<TSeekOrigin>(origin));
    if (newPosition) *newPosition = position;
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

HRESULT TQzMAPIStreamAdapter::SetSize(int64_t size) {
  try {
    FStream.SetSize(size);
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

// Copies in blocks until count bytes are read or the source ends; an early end is still S_OK, with
// the smaller total in *read. On failure neither *read nor *written is set, though earlier blocks
// have already been written.
HRESULT TQzMAPIStreamAdapter::CopyTo(IStream& destination, int64_t count, int64_t* read, int64_t* written) {
  char buffer[65536];
  int64_t total = 0, put = 0;
  while (total < count) {
    // The minimum is taken in 64 bits before narrowing, so a count beyond 32 bits is not cut off.
    // A count of 100000 is read as 65536 and then 34464.
    const uint32_t want = static_cast<uint32_t>(std::min<int64_t>(count - total, sizeof buffer));
    uint32_t got = 0, wrote = 0;
    if (Failed(Read(buffer, want, &got))) return E_FAIL;
    if (got == 0) break;
    total += got;
    if (const HRESULT result = destination.Write(buffer, got, &wrote); Failed(result)) return result;
    put += wrote;
  }
  if (read) *read = total;
  if (written) *written = put;
  return S_OK;
}

HRESULT TQzMAPIStreamAdapter::Stat(TStatStg& stat, uint32_t) {
  try {
    stat.Size = FStream.GetSize();
    return S_OK;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

}  // namespace qz
