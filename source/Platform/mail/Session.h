#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/mail/Interfaces.h"
#include "Platform/rtl/Component.h"
#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Stream.h"

// The mail core: where a provider plugs in, the session classes the components build on, and the hooks through which
// the user-interface package shows tables, properties and the folder dialog. The suite itself talks to no mail
// system: until an application installs a provider, no client is found and logging on fails.

namespace qz {

/// An installed mail client. OtherBitness: its library cannot be loaded into this process, so its sessions run in the
/// out-of-process server.
struct TQzMAPIClient {
  std::string Name;
  bool OtherBitness = false;
};

class IQzMAPIProvider : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5C1E29A0-4F47-4C0B-8B55-6A0E2E4D7A10}";

  virtual std::vector<TQzMAPIClient> GetClients() = 0;
  /// The client the system uses by default; empty for none.
  virtual std::string GetDefaultClient() = 0;
  /// A new session, in this process or in the out-of-process server.
  virtual Ref<IQzMAPISession> CreateSession(bool outOfProcess) = 0;
  /// Raises when the session's client is no Outlook that can be automated.
  virtual Ref<IQzOutlook> GetOutlookApp(IQzMAPISession& session) = 0;
};

/// Installs the provider that the functions below reach; null removes it. The provider is held until then.
void QzSetMAPIProvider(Ref<IQzMAPIProvider> provider);
Ref<IQzMAPIProvider> QzGetMAPIProvider();

/// The installed clients; none without a provider.
std::vector<TQzMAPIClient> QzGetMAPIClients();

struct TQzMAPIInfoRecord {
  std::string MAPIClients;  ///< The names of the installed clients, joined by commas.
  std::string DefaultMAPIClient;
};
TQzMAPIInfoRecord QzGetMAPIInfo();

/// A session in the out-of-process server. Raises EQzMAPIException without a provider.
Ref<IQzMAPISession> CoSessionCreate();
/// A session in this process. Raises EQzMAPIException without a provider.
Ref<IQzMAPISession> QzCreateInProcessSession();

/// The Outlook behind a session. Raises EQzMAPIException without a provider, or as the provider does.
Ref<IQzOutlook> QzGetOutlookApp(IQzMAPISession& session);

/// Whether an application links a handler that reports a client's exceptions; the session package sets it.
extern std::atomic<bool> ModuleContainsClientExceptionHandler;

/// What a component shows of the installed clients, read when asked.
class TQzMAPIInfo : public TComponent {
 public:
  /// Frees itself with its owner. keepAlive is how many extra references hold it; only 0 is meaningful here.
  TQzMAPIInfo(TComponent* owner, int keepAlive) : TComponent(owner), FKeepAlive(keepAlive) {}

  std::string GetMAPIClients() const { return QzGetMAPIInfo().MAPIClients; }
  std::string GetDefaultMAPIClient() const { return QzGetMAPIInfo().DefaultMAPIClient; }
  int GetKeepAlive() const { return FKeepAlive; }

 private:
  int FKeepAlive;
};

/// The base of session components: it hands out the session it keeps inside.
class TQzMAPISessionProxy : public TComponent {
 public:
  using TComponent::TComponent;

  virtual bool HasIntSession() const = 0;
  /// Makes the session when there is none yet.
  virtual Ref<IQzMAPISession> GetIntSession() = 0;
  virtual bool GetActive() = 0;
  virtual void SetActive(bool value) = 0;
};

/// The base of in-process sessions, which a provider derives from.
class TSession : public TInterfacedObject, public IQzMAPISession {
 public:
  /// Whether the session is logged on and can load properties.
  virtual bool GetReady() { return GetActive(); }

  /// Through the hook that the user-interface package registers; MAPI_E_NO_SUPPORT without one.
  HRESULT CreateFolderDialog(Ref<IQzMAPIFolderDialog>& result) override;
};

/// The base of the objects a session hands out.
class TQzMAPIWrapper : public TInterfacedObject {
 public:
  TQzMAPIWrapper(TSession* session, int keepAlive) : FSession(session), FKeepAlive(keepAlive) {}

  TSession* GetSession() const { return FSession.get(); }
  /// The MAPI object behind the wrapper; the session by default.
  virtual Ref<IInterface> GetMAPIObject() const { return FSession; }
  /// Raises EQzMAPIException unless the session's Active equals `needActive`.
  void CheckActive(std::string_view methodName, bool needActive = true) const;

 private:
  Ref<TSession> FSession;
  int FKeepAlive;
};

/// A stream in the form that the MAPI calls take. The results are result codes.
class IStream : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0000000C-0000-0000-C000-000000000046}";

  struct TStatStg {
    int64_t Size = 0;
  };

  virtual HRESULT Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  virtual HRESULT Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
  /// origin: 0 from the start, 1 from the position, 2 from the end.
  virtual HRESULT Seek(int64_t move, uint32_t origin, int64_t* newPosition) = 0;
  virtual HRESULT SetSize(int64_t size) = 0;
  virtual HRESULT CopyTo(IStream& destination, int64_t count, int64_t* read, int64_t* written) = 0;
  virtual HRESULT Commit(uint32_t flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(int64_t offset, int64_t count, uint32_t lockType) = 0;
  virtual HRESULT UnlockRegion(int64_t offset, int64_t count, uint32_t lockType) = 0;
  virtual HRESULT Stat(TStatStg& stat, uint32_t flags) = 0;
  virtual HRESULT Clone(Ref<IStream>& result) = 0;
};

/// IStream over a stream that it does not own, which must outlive it.
class TQzMAPIStreamAdapter : public TInterfacedObject, public IStream {
 public:
  explicit TQzMAPIStreamAdapter(TStream& stream) : FStream(stream) {}

  HRESULT Read(void* buffer, uint32_t count, uint32_t* read) override;
  HRESULT Write(const void* buffer, uint32_t count, uint32_t* written) override;
  HRESULT Seek(int64_t move, uint32_t origin, int64_t* newPosition) override;
  HRESULT SetSize(int64_t size) override;
  HRESULT CopyTo(IStream& destination, int64_t count, int64_t* read, int64_t* written) override;
  HRESULT Commit(uint32_t) override { return S_OK; }
  HRESULT Revert() override { return MAPI_E_NO_SUPPORT; }
  HRESULT LockRegion(int64_t, int64_t, uint32_t) override { return MAPI_E_NO_SUPPORT; }
  HRESULT UnlockRegion(int64_t, int64_t, uint32_t) override { return MAPI_E_NO_SUPPORT; }
  HRESULT Stat(TStatStg& stat, uint32_t flags) override;
  HRESULT Clone(Ref<IStream>&) override { return MAPI_E_NO_SUPPORT; }

 private:
  TStream& FStream;
};

/// The hooks of the user-interface package. Each is set once, when that package loads; an empty one removes it.
void SetShowFieldsProc(std::function<void(IQzMAPITableBase&)> proc);
void SetShowPropertiesProc(std::function<void(TQzMAPIProp&)> proc);
void SetCreateFolderDialogProc(std::function<Ref<IQzMAPIFolderDialog>(TSession&)> proc);

/// The time and the waiting of the send/receive; the system's unless an application or a test sets another.
class IQzClock : public virtual IInterface {
 public:
  virtual TDateTime Now() = 0;
  virtual void Sleep(int milliseconds) = 0;
};
IQzClock& QzClock();
/// Null restores the system's clock. The clock is held until it is replaced.
void QzSetClock(Ref<IQzClock> clock);

}  // namespace qz
