#pragma once

#include <memory>
#include <string>

#include "Platform/http/Message.h"

namespace qz {

/// A request got no answer, or not all of it.
QZ_EXCEPTION(EHttpTransportError, Exception);

/// In milliseconds; 0 is no limit. Sending and receiving may take any time, as long as they never stall for so long.
struct THttpTimeOuts {
  int ConnectTimeOut = 60'000;
  int SendTimeOut = 30'000;
  int ReceiveTimeOut = 30'000;
};

struct THttpCredentials {
  std::string UserName;
  std::string Password;
};

enum class THttpAuthScheme { AsChallenged, Basic, Digest };

struct THttpCall {
  std::string Method;
  std::string Url;
  THttpHeaders Headers;
  std::string Body;
  bool IsHttp11 = true;
  THttpTimeOuts TimeOuts;

  THttpAuthScheme AuthScheme = THttpAuthScheme::AsChallenged;
  THttpCredentials Credentials;
  THttpCredentials ProxyCredentials;
  /// Whether to ignore the proxy that the environment names.
  bool Direct = false;

  /// Empty for the system's authorities.
  std::string TrustedCertificatesFile;
  bool VerifyCertificate = true;
  bool VerifyHostName = true;

  /// Whether to follow the redirects that an answer asks for.
  bool FollowRedirects = true;
  /// "host:port:address": the address that the URL's host name stands for in this call, so that no later lookup can
  /// send it elsewhere. Empty to look the name up.
  std::string PinnedAddress;
};

struct THttpCallResult {
  int Status = 0;
  std::string Reason;
  THttpHeaders Headers;
  /// Already inflated; null when there are no bytes.
  std::unique_ptr<TStream> Body;
};

/// The client's side of HTTP. It keeps connections and cookies between calls, follows up to ten redirects unless told
/// not to, and speaks
/// nothing but http and https, whatever a redirect says. Not synchronised.
class THttpTransport {
 public:
  THttpTransport();

  /// Any status is a result. Raises EHttpTransportError.
  THttpCallResult Perform(const THttpCall& call);

 private:
  std::shared_ptr<void> FCookies;
  /// Holds the open connections.
  std::shared_ptr<void> FMulti;
};

}  // namespace qz
