#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/http/Message.h"
#include "common/uQzException.h"

// What the HTTP server and the HTTP clients share.

namespace qz {

enum class TQzHTTPAuthentication : uint8_t {
  authNone,
  authBasic,
  authDigest,
  authNTLM,
  authNEGIOTIATE,
  authPassport,
  authOAuth2,
  authOther
};
using enum TQzHTTPAuthentication;

using TQzHTTPHeader = THttpHeader;
using TQzHTTPHeaders = THttpHeaders;

struct TQzHTTPStatus {
  uint16_t Code = 0;
  std::string Text;
};

/// The parts of "http://me:secret@host:8080/shop/img/a%20b.png?size=2#top".
struct TQzURLData {
  /// Nothing for a text that is not an absolute URL, and for a path that holds NUL. The host may be "*" or "+".
  static std::optional<TQzURLData> Parse(std::string url);

  bool IsHTTP() const { return Scheme == "http" || Scheme == "https"; }

  /// The whole text, unchanged.
  std::string URL;
  /// "http", in lower case.
  std::string Scheme;
  std::string Username;
  std::string Password;
  /// "host"; an IPv6 address has no brackets.
  std::string Hostname;
  /// 8080; without one, 443 for https and otherwise 80.
  int Port = 0;
  /// "http://host:8080"
  std::string Origin;
  /// "/shop/img/a%20b.png?size=2"
  std::string Resource;
  /// "/shop/img/a b.png": already decoded, so do not decode it again, but not normalised, so it may hold "..".
  std::string FilePath;
  /// "shop/img"
  std::string SubPath;
  /// "a b.png"
  std::string Document;
  /// "http://host:8080/shop/img/a%20b.png"
  std::string DocumentUri;
  /// "size=2", not decoded.
  std::string QueryString;
  std::string Fragment;
};

/// Replaces each %XX by its byte. Anything else stays, "+" too.
std::string QzPercentDecode(std::string_view text);

inline std::string QzIPAddrToStr(const TSocketAddress& address) { return address.ToString(); }

/// A failure whose code is the HTTP status to answer with.
class EQzHTTPException : public EQzException {
 public:
  using EQzException::EQzException;

  /// The code, or 500 when that is below 1, and the message.
  TQzHTTPStatus GetHTTPStatus() const { return {static_cast<uint16_t>(GetCode() < 1 ? 500 : GetCode()), GetMessage()}; }
};

QZ_EXCEPTION(EQzHTTPNotFound, EQzHTTPException);
QZ_EXCEPTION(EQzHTTPForbidden, EQzHTTPException);

/// The server answers it with its status and, when that is 401, a challenge.
class EQzHTTPAuthenticationFailure : public EQzHTTPException {
 public:
  using EQzHTTPException::EQzHTTPException;
  EQzHTTPAuthenticationFailure(TQzHTTPAuthentication authType, std::string message, int status)
      : EQzHTTPException(std::move(message), status), FAuthType(authType) {}

  TQzHTTPAuthentication GetAuthType() const { return FAuthType; }

 private:
  TQzHTTPAuthentication FAuthType = authNone;
};

/// The server withdraws the request's token and answers 401 with a fresh challenge, so that a browser forgets its
/// credentials.
QZ_EXCEPTION(EQzHTTPLogoff, EQzHTTPAuthenticationFailure);

/// The connection of a request in progress failed. The server answers 503, unless the code is a status, and closes it.
QZ_EXCEPTION(EQzHTTPConnection, EQzException);
QZ_EXCEPTION(EQzHTTPInvalidArgument, Exception);

}  // namespace qz
