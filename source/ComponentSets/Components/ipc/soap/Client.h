#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/StringList.h"
#include "ipc/soap/Response.h"
#include "network/uQzHTTPClient.h"

namespace qz {

class TQzSOAPClient;
class TQzSOAPClientRequest;

using TQzOnSOAPRequest = Event<TComponent*, IQzSOAPRequest*>;
using TQzOnSOAPResponse = Event<TComponent*, IQzSOAPResponse*>;

/// Calls SOAP services over HTTP/1.1. Set it up with InitSOAPEnv, then make each call with CreateRequest, fill its
/// arguments and Post it. One thread uses a client and its requests at a time.
///
/// The HTTP work goes through the client in `HTTPClient`. Without one, the first call makes its own, owned by this
/// client: a TQzWinHTTPClient when NTService is set, else a TQzWinINetClient. The forwarding properties (Credentials,
/// RequestHeaders, ...) reach that client, and so make it too.
class TQzSOAPClient : public TComponent, public virtual IQzSOAPClient, public virtual IQzHTTPClient {
 public:
  explicit TQzSOAPClient(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TQzSOAPClient() override;

  void InitSOAPEnv(std::string_view serviceLocation, std::string_view soapAlias,
                   std::initializer_list<std::string_view> namespaces,
                   TQzSOAPEncodingVersion encoding = encNone) override;
  Ref<IQzSOAPRequest> CreateRequest(std::string_view qualifiedRequestName,
                                    std::string_view qualifiedResponseName = {}) override;

  bool GetNTService() const { return FNTService; }
  void SetNTService(bool value) { FNTService = value; }
  const std::string& GetServiceLocation() const { return FServiceLocation; }

  /// Null while there is none yet.
  TComponent* GetHTTPClient() const { return FHTTPClient; }
  /// The component must implement IQzHTTPClient, else Exception is raised. One that this client made is freed.
  void SetHTTPClient(TComponent* value);
  /// The HTTP client, made when there is none; null only for a client in a designer.
  IQzHTTPClient* GetHTTPClientIntf();

  // IQzHTTPClient, forwarded. These raise EInvalidOperation in a designer.
  TQzHTTPAuthentication GetAuthentication() const override;
  void SetAuthentication(TQzHTTPAuthentication value) override;
  TQzHTTPCredentials& GetCredentials() override;
  void SetCredentials(const TQzHTTPCredentials& value) { GetCredentials() = value; }
  TQzHTTPCredentials& GetProxyCredentials() override;
  void SetProxyCredentials(const TQzHTTPCredentials& value) { GetProxyCredentials() = value; }
  TQzHTTPRequestHeaders& GetRequestHeaders() override;
  void SetRequestHeaders(const TQzHTTPRequestHeaders& value) { GetRequestHeaders().Assign(value); }
  TQzHTTPSecurityFlags GetSecurityFlags() const override;
  void SetSecurityFlags(TQzHTTPSecurityFlags value) override;
  Ref<IQzHTTPRequest> PrepareRequest(TQzHTTPMethod method, std::string_view url, TStream* body,
                                     std::string_view contentType) override;

  /// Only a TQzWinINetClient keeps it; with another HTTP client it reads 0 and setting it does nothing.
  uintptr_t GetErrorDlgParent() const;
  void SetErrorDlgParent(uintptr_t value);

  /// Before a request is sent.
  TQzOnSOAPRequest OnRequest;
  /// After an answer without fault.
  TQzOnSOAPResponse OnResponse;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TQzSOAPClientRequest;

  IQzHTTPClient& HTTP() const;

  TComponent* FHTTPClient = nullptr;
  bool FNTService = false;
  std::string FServiceLocation;
  /// prefix=URI, an empty prefix for the default namespace.
  TStringList FNamespaces;
  std::string FSOAPAlias = "soap";
  std::string FSOAPNamespace;
  TQzSOAPEncodingVersion FSOAPEncoding = encNone;
};

/// One call: a DOM document that starts as an envelope with the method element in its body. Saved as XML, it can be
/// loaded into another request.
class TQzSOAPClientRequest : public TQzDOMDocument, public virtual IQzSOAPRequest, public virtual IQzSOAPRequestEx {
 public:
  /// Use TQzSOAPClient::CreateRequest.
  TQzSOAPClientRequest(TQzSOAPClient* client, std::string_view qualifiedRequestName,
                       std::string_view qualifiedResponseName);
  ~TQzSOAPClientRequest() override;

  TQzDOMElement* GetEnvelope() const override { return GetRootNode(); }
  TQzDOMElement* GetHeader() override;
  TQzDOMElement* GetBody() const override;
  IQzSOAPClient* GetClient() const override { return FSOAPClient; }
  TQzDOMElement* GetRequest() const override;
  TQzDOMElement* GetArgument(std::string_view name) override;
  const std::string& GetResponseElmName() const override { return FResponseElmName; }
  const std::string& GetContentType() const override { return FContentType; }
  void SetContentType(std::string_view value) override { FContentType = value; }
  void AddHttpHeader(std::string_view name, std::string_view value) override;
  TQzDOMElement* AddHeader(std::string_view qualifiedName, std::string_view namespaceURI) override;
  void AddUsernameToken(TQzSOAPWSSeVersion version, std::string_view userName, std::string_view password,
                        bool addTimeStamp, TQzSOAPWSSePasswordType passwordType,
                        TQzTimeZoneFormat format = tzfNone) override;
  std::string AddAddressing(TQzSOAPWSAVersion version, std::string_view action, std::string_view to,
                            std::string_view replyTo = {}) override;
  using IQzSOAPRequest::Post;
  Ref<IQzSOAPResponse> Post(std::string_view soapAction, TQzSOAPCallType callType = ctSync,
                            TQzSOAPResponseClass responseClass = nullptr) override;

  /// Always empty: the answer's headers are not kept.
  TStringList& GetResponseHTTPHeaders() { return FResponseHTTPHeaders; }
  const TQzHTTPOnResponseProc& GetOnHTTPResponseProc() const override { return FOnHTTPResponseProc; }
  void SetOnHTTPResponseProc(TQzHTTPOnResponseProc value) override { FOnHTTPResponseProc = std::move(value); }

 protected:
  /// The body is the root's child "body", in any case; the method element is its first element. Raises EQzDomNotFound
  /// when there is no body.
  void DoXMLLoaded() override;

 private:
  class TNotify;

  std::unique_ptr<TNotify> FNotifyCmp;
  TQzSOAPClient* FSOAPClient;
  std::string FResponseElmName;
  TQzHTTPHeaders FRequestHTTPHeaders;
  TStringList FResponseHTTPHeaders;
  std::string FContentType = "text/xml";
  TQzHTTPOnResponseProc FOnHTTPResponseProc;
};

}  // namespace qz
