#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/http/Transport.h"
#include "Platform/rtl/StringList.h"
#include "network/uQzHTTPBase.h"

namespace qz {

enum class TQzHTTPMethod : uint8_t { httpGET, httpHEAD, httpPOST, httpPUT, httpDELETE, httpOPTIONS, httpPATCH };
using enum TQzHTTPMethod;

/// The checks of an https server that a client may waive. Either lets somebody in between read and change everything.
enum class TQzHTTPSecurityFlag : uint8_t { secIgnoreUntrustedCertificate, secIgnoreWrongHostName };
using enum TQzHTTPSecurityFlag;
using TQzHTTPSecurityFlags = Set<TQzHTTPSecurityFlag>;

using TQzHTTPCredentials = THttpCredentials;
using TQzHTTPTimeOuts = THttpTimeOuts;

/// The headers that a client sends with every request. An empty one is left to the transport.
class TQzHTTPRequestHeaders : public TPersistent {
 public:
  void Assign(const TPersistent& source) override;

  const std::string& GetAccept() const { return FAccept; }
  void SetAccept(std::string_view value) { FAccept = value; }
  const std::string& GetAcceptEncoding() const { return FAcceptEncoding; }
  void SetAcceptEncoding(std::string_view value) { FAcceptEncoding = value; }
  /// Lines of the form name=value.
  TStrings& GetCustomHeaders() { return FCustomHeaders; }

  TQzHTTPHeaders ToHeaders() const;

 private:
  std::string FAccept;
  std::string FAcceptEncoding;
  TStringList FCustomHeaders;
};

class IQzHTTPResponse : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{7C35E0B8-94D1-4A6F-8B22-D1F6093A5E74}";

  virtual const TQzHTTPStatus& GetStatus() const = 0;
  virtual const TQzHTTPHeaders& GetHeaders() const = 0;
  /// Writes the whole content, inflated, at the stream's position.
  virtual void SaveToStream(TStream& destination) = 0;
  /// The same bytes, not converted.
  virtual std::string AsString() = 0;
};

/// A prepared request. It has the settings that its client had when it was prepared, and may outlive that client.
class IQzHTTPRequest : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{E1A6483F-2C70-4D95-9F5B-38B7C0D264A1}";

  virtual void AddHeader(std::string_view name, std::string_view value) = 0;
  /// Any status is an answer. Raises EHttpTransportError when there is none.
  virtual Ref<IQzHTTPResponse> Send() = 0;
};

class IQzHTTPClient : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{58D09B27-F64E-41C3-A7E0-B52C9D813F6A}";

  /// How the credentials are sent: authBasic at once, authDigest, or with authNone whichever of the two the server
  /// asks for. Preparing a request raises ENotSupportedException for any other.
  virtual TQzHTTPAuthentication GetAuthentication() const = 0;
  virtual void SetAuthentication(TQzHTTPAuthentication value) = 0;
  virtual TQzHTTPCredentials& GetCredentials() = 0;
  /// For the proxy that `http_proxy` or `https_proxy` names. A loopback host is always reached directly.
  virtual TQzHTTPCredentials& GetProxyCredentials() = 0;
  virtual TQzHTTPRequestHeaders& GetRequestHeaders() = 0;
  virtual TQzHTTPSecurityFlags GetSecurityFlags() const = 0;
  virtual void SetSecurityFlags(TQzHTTPSecurityFlags value) = 0;

  /// Reads the whole of `body`, which may be null, at once. Raises EQzHTTPInvalidArgument unless the URL is http or
  /// https.
  virtual Ref<IQzHTTPRequest> PrepareRequest(TQzHTTPMethod method, std::string_view url, TStream* body,
                                             std::string_view contentType) = 0;
};

}  // namespace qz
