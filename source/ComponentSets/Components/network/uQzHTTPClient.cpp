#include "network/uQzHTTPClient.h"

#include <array>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

constexpr std::array<std::string_view, 7> MethodNames = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};

class TResponse : public TInterfacedObject, public virtual IQzHTTPResponse {
 public:
  explicit TResponse(THttpCallResult result)
      : FStatus{static_cast<uint16_t>(result.Status), std::move(result.Reason)},
        FHeaders(std::move(result.Headers)),
        FBody(result.Body ? std::move(result.Body) : std::make_unique<TMemoryStream>()) {}

  const TQzHTTPStatus& GetStatus() const override { return FStatus; }
  const TQzHTTPHeaders& GetHeaders() const override { return FHeaders; }
  void SaveToStream(TStream& destination) override { destination.CopyFrom(*FBody); }
  std::string AsString() override {
    FBody->SetPosition(0);
    return FBody->ReadToEnd();
  }

 private:
  TQzHTTPStatus FStatus;
  TQzHTTPHeaders FHeaders;
  std::unique_ptr<TStream> FBody;
};

class TRequest : public TInterfacedObject, public virtual IQzHTTPRequest {
 public:
  TRequest(std::shared_ptr<TQzHTTPSession> session, THttpCall call)
      : FSession(std::move(session)), FCall(std::move(call)) {}

  void AddHeader(std::string_view name, std::string_view value) override {
    FCall.Headers.push_back({std::string(name), std::string(value)});
  }
  Ref<IQzHTTPResponse> Send() override { return MakeRef<TResponse>(FSession->Perform(FCall)); }

 private:
  std::shared_ptr<TQzHTTPSession> FSession;
  THttpCall FCall;
};

THttpAuthScheme SchemeOf(TQzHTTPAuthentication authentication) {
  switch (authentication) {
    case authNone: return THttpAuthScheme::AsChallenged;
    case authBasic: return THttpAuthScheme::Basic;
    case authDigest: return THttpAuthScheme::Digest;
    default: throw ENotSupportedException("Only Basic and Digest authentication are supported!");
  }
}

bool IsLoopback(std::string_view host) { return SameText(host, "localhost") || host == "127.0.0.1" || host == "::1"; }

}  // namespace

void TQzHTTPRequestHeaders::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TQzHTTPRequestHeaders*>(&source);
  if (!other) return TPersistent::Assign(source);
  FAccept = other->FAccept;
  FAcceptEncoding = other->FAcceptEncoding;
  FCustomHeaders.Assign(other->FCustomHeaders);
}

TQzHTTPHeaders TQzHTTPRequestHeaders::ToHeaders() const {
  TQzHTTPHeaders headers = {{"Accept", FAccept}, {"Accept-Encoding", FAcceptEncoding}};
  for (int i = 0; i < FCustomHeaders.GetCount(); ++i) {
    headers.push_back({FCustomHeaders.GetName(i), FCustomHeaders.GetValueFromIndex(i)});
  }
  std::erase_if(headers, [](const TQzHTTPHeader& header) { return header.Value.empty(); });
  return headers;
}

void TQzHTTPSession::SetActive(bool value) {
  if (!value) FTransport.reset();
  if (value && !FTransport) FTransport.emplace();
}

THttpCallResult TQzHTTPSession::Perform(const THttpCall& call) {
  SetActive(true);
  return FTransport->Perform(call);
}

Ref<IQzHTTPResponse> TQzHTTPClientBase::Request(TQzHTTPMethod method, std::string_view url, std::string_view data,
                                                std::string_view contentType) {
  return Prepare(method, url, std::string(data), contentType)->Send();
}

Ref<IQzHTTPRequest> TQzHTTPClientBase::PrepareRequest(TQzHTTPMethod method, std::string_view url, TStream* body,
                                                      std::string_view contentType) {
  if (body) body->SetPosition(0);
  return Prepare(method, url, body ? body->ReadToEnd() : "", contentType);
}

Ref<IQzHTTPRequest> TQzHTTPClientBase::Prepare(TQzHTTPMethod method, std::string_view url, std::string body,
                                               std::string_view contentType) const {
  const auto parts = TQzURLData::Parse(std::string(url));
  if (!parts || !parts->IsHTTP()) throw EQzHTTPInvalidArgument("The URL is not a valid http or https URL!");
  THttpCall call{.Method = std::string(MethodNames.at(static_cast<size_t>(method))),
                 .Url = parts->URL,
                 .Headers = FRequestHeaders.ToHeaders(),
                 .Body = std::move(body),
                 .IsHttp11 = FHTTPVersion == HTTP1_1,
                 .TimeOuts = FTimeOuts,
                 .AuthScheme = SchemeOf(FAuthentication),
                 .Credentials = FCredentials,
                 .ProxyCredentials = FProxyCredentials,
                 .Direct = IsLoopback(parts->Hostname),
                 .TrustedCertificatesFile = FTrustedCertificatesFile,
                 .VerifyCertificate = !FSecurityFlags.Contains(secIgnoreUntrustedCertificate),
                 .VerifyHostName = !FSecurityFlags.Contains(secIgnoreWrongHostName)};
  if (!contentType.empty()) call.Headers.push_back({"Content-Type", std::string(contentType)});
  return MakeRef<TRequest>(FSession, std::move(call));
}

}  // namespace qz
