#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/rtl/Component.h"
#include "network/uQzHTTPClientInterfaces.h"

namespace qz {

enum class TQzHTTPVersion : uint8_t { HTTP1_0, HTTP1_1 };
using enum TQzHTTPVersion;

/// A client's open connections and its cookies. A request makes it active.
class TQzHTTPSession {
 public:
  bool GetActive() const { return FTransport.has_value(); }
  /// False closes the connections and forgets the cookies.
  void SetActive(bool value);

  THttpCallResult Perform(const THttpCall& call);

 private:
  std::optional<THttpTransport> FTransport;
};

/// An HTTP client that verifies https servers and follows redirects. One thread uses it at a time.
class TQzHTTPClientBase : public TComponent, public virtual IQzHTTPClient {
 public:
  /// One whole request. Raises as PrepareRequest and Send do.
  Ref<IQzHTTPResponse> Request(TQzHTTPMethod method, std::string_view url, std::string_view data = {},
                               std::string_view contentType = {});
  Ref<IQzHTTPRequest> PrepareRequest(TQzHTTPMethod method, std::string_view url, TStream* body,
                                     std::string_view contentType) override;

  TQzHTTPAuthentication GetAuthentication() const override { return FAuthentication; }
  void SetAuthentication(TQzHTTPAuthentication value) override { FAuthentication = value; }
  TQzHTTPCredentials& GetCredentials() override { return FCredentials; }
  TQzHTTPCredentials& GetProxyCredentials() override { return FProxyCredentials; }
  TQzHTTPRequestHeaders& GetRequestHeaders() override { return FRequestHeaders; }
  TQzHTTPSecurityFlags GetSecurityFlags() const override { return FSecurityFlags; }
  void SetSecurityFlags(TQzHTTPSecurityFlags value) override { FSecurityFlags = value; }

  /// A PEM file of the certificates to trust in place of the system's.
  const std::string& GetTrustedCertificatesFile() const { return FTrustedCertificatesFile; }
  void SetTrustedCertificatesFile(std::string_view value) { FTrustedCertificatesFile = value; }
  TQzHTTPVersion GetHTTPVersion() const { return FHTTPVersion; }
  void SetHTTPVersion(TQzHTTPVersion value) { FHTTPVersion = value; }
  TQzHTTPTimeOuts& GetTimeOuts() { return FTimeOuts; }
  TQzHTTPSession& GetSession() { return *FSession; }

 protected:
  explicit TQzHTTPClientBase(TComponent* owner) : TComponent(owner) {}

 private:
  Ref<IQzHTTPRequest> Prepare(TQzHTTPMethod method, std::string_view url, std::string body,
                              std::string_view contentType) const;

  TQzHTTPAuthentication FAuthentication = authNone;
  TQzHTTPCredentials FCredentials;
  TQzHTTPCredentials FProxyCredentials;
  TQzHTTPRequestHeaders FRequestHeaders;
  TQzHTTPSecurityFlags FSecurityFlags;
  std::string FTrustedCertificatesFile;
  TQzHTTPVersion FHTTPVersion = HTTP1_1;
  TQzHTTPTimeOuts FTimeOuts;
  const std::shared_ptr<TQzHTTPSession> FSession = std::make_shared<TQzHTTPSession>();
};

/// The client for services. Both clients stand on the same transport.
class TQzWinHTTPClient : public TQzHTTPClientBase {
 public:
  explicit TQzWinHTTPClient(TComponent* owner = nullptr) : TQzHTTPClientBase(owner) {}
};

/// The client for desktop applications.
class TQzWinINetClient : public TQzHTTPClientBase {
 public:
  explicit TQzWinINetClient(TComponent* owner = nullptr) : TQzHTTPClientBase(owner) {}

  /// The window over which the application wants errors shown. The client only keeps it: it raises, and shows nothing.
  uintptr_t GetErrorDlgParent() const { return FErrorDlgParent; }
  void SetErrorDlgParent(uintptr_t value) { FErrorDlgParent = value; }

 private:
  uintptr_t FErrorDlgParent = 0;
};

}  // namespace qz
