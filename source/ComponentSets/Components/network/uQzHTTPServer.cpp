#include "network/uQzHTTPServer.h"

#include <map>

#include "Platform/http/RequestQueue.h"
#include "Platform/rtl/Rtti.h"
#include "common/uQzEncodings.h"
#include "network/server/Authenticator.h"

namespace qz {
namespace {

thread_local const TQzCustomHTTPServer* AnsweringServer = nullptr;

TQzURLData ParseBinding(const std::string& binding) {
  const auto url = TQzURLData::Parse(binding);
  if (!url || !url->IsHTTP()) {
    throw EQzHTTPInvalidArgument(Format("\"%s\" is not a valid binding!", binding));
  }
  return *url;
}

}  // namespace

QZ_DESCRIBE_CLASS(TQzCustomHTTPServer) { t.Name("uQzHTTPServer.TQzCustomHTTPServer"); }

TQzCustomHTTPServer::TQzCustomHTTPServer(TComponent* owner)
    : TComponent(owner), FAuthenticator(std::make_unique<TQzHTTPAuthenticator>(*this)) {}

TQzCustomHTTPServer::~TQzCustomHTTPServer() { FQueue.reset(); }

void TQzCustomHTTPServer::SetName(std::string_view name) {
  TComponent::SetName(name);
  FLogger = Logger().GetLogger(name);
}

int TQzCustomHTTPServer::GetPort(int binding) const {
  CheckIndex(binding, FPorts.size());
  return FPorts[binding];
}

void TQzCustomHTTPServer::SetActive(bool value) {
  if (AnsweringServer == this) {
    if (value) return;
    throw EInvalidOperation("A server cannot be stopped from one of its own requests!");
  }
  const std::lock_guard lock(FActivationLock);
  if (value == FActive) return;
  if (value) return Start();
  StopAcceptingRequests();
  FQueue.reset();
  FActive = false;
}

void TQzCustomHTTPServer::Start() {
  if (FBindings.GetCount() == 0) throw EQzHTTPInvalidArgument("The server has no bindings!");
  auto queue = std::make_unique<THttpRequestQueue>(FLimits, [this](THttpRequest& message) { return Answer(message); });
  std::shared_ptr<const TTlsContext> tls;
  // Bindings that differ only in their path share a listener.
  std::map<std::string, int> portOfOrigin;
  FPorts.clear();
  FSSLModes = {};
  for (const std::string& binding : FBindings) {
    const TQzURLData url = ParseBinding(binding);
    const bool secure = url.Scheme == "https";
    if (secure) FSSLModes.Include(url.Port == 443 ? ssmDefaultSSL : ssmCustomSSL);
    if (secure && !tls) tls = std::make_shared<TTlsContext>(FCertificateFile, FPrivateKeyFile);
    int& port = portOfOrigin[url.Origin];
    if (port == 0) port = queue->AddListener(url.Hostname, url.Port, secure ? tls : nullptr);
    FPorts.push_back(port);
  }
  FAcceptRequests = true;
  queue->Start();
  FQueue = std::move(queue);
  FActive = true;
}

THttpReply TQzCustomHTTPServer::Answer(THttpRequest& message) {
  AnsweringServer = this;
  THttpReply refusal;
  refusal.Status = 503;
  refusal.CloseConnection = true;
  if (!FAcceptRequests) return refusal;
  try {
    TQzHTTPServerResponseThread thread{TQzHTTPServerRequest(message)};
    DoOnResponseRaw(thread);
    return std::move(thread.Reply);
  } catch (const EQzHTTPException& error) {
    refusal.Status = error.GetHTTPStatus().Code;
  } catch (const std::exception& error) {
    FLogger->WriteException(error);
    refusal.Status = 500;
  }
  return refusal;
}

void TQzCustomHTTPServer::DoOnResponseRaw(TQzHTTPServerResponseThread& thread) {
  if (OnResponseRaw) {
    OnResponseRaw(this, thread);
  } else if (OnResponse) {
    DoOnResponse(thread, OnResponse);
  } else {
    thread.Reply.Status = 501;
  }
}

std::string TQzCustomHTTPServer::CalculatePasswordHash(std::string_view userName, std::string_view password) const {
  return MD5Hash(Format("%s:%s:%s", userName, FAuthenticationRealm, password));
}

bool TQzCustomHTTPServer::GetStoredPassword(TQzCustomHTTPServer* sender, TQzHTTPAuthentication authType,
                                            const std::string& userName, std::string& passwordHash,
                                            std::string& roleName, std::string& salt, TDateTime& expiresOn) {
  passwordHash = roleName = salt = "";
  expiresOn = {};
  return OnGetStoredPassword(sender, authType, userName, passwordHash, roleName, salt, expiresOn);
}

bool TQzCustomHTTPServer::CheckPassword(TQzHTTPAuthentication authType, const std::string& userName,
                                        std::string_view password, std::string& roleName) {
  const auto logon = FAuthenticator->CheckPassword(authType, userName, password);
  roleName = logon ? logon->RoleName : "";
  if (logon && HTTPRequest()) logon->ApplyTo(*HTTPRequest());
  return logon.has_value();
}

void TQzCustomHTTPServer::DoOnAuthenticate(const std::string& userName, bool success) {
  TQzHTTPServerRequest* request = HTTPRequest();
  if (!success && request && FAuthenticator->CountFailure(*request, userName)) {
    FLogger->Warn("Too many authentication failures from %s. IP: %s", userName, request->RemoteIp);
    throw EQzHTTPException("Too many authentication failures!", 429);
  }
  OnAuthenticate(this, userName, success);
}

std::unique_ptr<TStream> TQzCustomHTTPServer::CreateFileStream(const std::string& path, const std::string& fileName) {
  const std::shared_lock lock(FFileSystemLock);
  return std::make_unique<TFileStream>(path + fileName);
}

}  // namespace qz
