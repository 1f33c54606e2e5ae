#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "network/server/Digest.h"
#include "network/server/ExpiringTable.h"
#include "network/server/Response.h"

namespace qz {

/// A server's Basic, Digest and token authentication, and its count of failures. Any thread may call it.
class TQzHTTPAuthenticator {
 public:
  struct TLogon {
    void ApplyTo(TQzHTTPServerRequest& request) const;

    TQzHTTPAuthentication Type = authNone;
    std::string UserName;
    std::string RoleName;
    std::string PasswordHash;
    TDateTime PasswordExp;
  };

  explicit TQzHTTPAuthenticator(TQzCustomHTTPServer& server) : FServer(server) {}

  /// Logs the response's request on, if it has credentials. Raises EQzHTTPException (401 or 429) for bad ones.
  void Authenticate(TQzHTTPServerResponse& response);
  std::optional<TLogon> CheckPassword(TQzHTTPAuthentication type, const std::string& userName,
                                      std::string_view password);
  /// Tells whether the client now has too many failures.
  bool CountFailure(TQzHTTPServerRequest& request, std::string_view userName);

  /// Offers Digest and Basic. `stale` tells a client to try again with the password it has.
  void Challenge(TQzHTTPServerResponse& response, bool stale = false);
  /// Deletes the token cookie and challenges afresh.
  void Logoff(TQzHTTPServerResponse& response);
  /// Makes the request's token worthless when the response deletes its cookie.
  void WithdrawDeletedToken(const TQzHTTPServerResponse& response);

 private:
  static constexpr int MaxFailures = 6;
  static constexpr int64_t FailureLifetime = 5 * 60 * 1000;
  static constexpr int64_t TokenLifetime = 30 * 60 * 1000;

  struct TToken {
    TLogon Logon;
    TDateTime ExpiresOn;
  };

  std::optional<TLogon> FindUser(TQzHTTPAuthentication type, const std::string& userName);
  TLogon CheckBasic(std::string_view parameters);
  TLogon CheckDigest(std::string_view parameters, TQzHTTPServerResponse& response);
  TLogon Report(const std::string& userName, std::optional<TLogon> logon);

  bool UseToken(const std::string& id, TQzHTTPServerRequest& request);
  void IssueToken(const TLogon& logon, TQzHTTPServerResponse& response);

  TQzCustomHTTPServer& FServer;

  std::mutex FLock;
  TQzDigestNonces FNonces;
  TQzExpiringTable<int> FFailures{FailureLifetime};
  /// A withdrawn token is empty until it expires.
  TQzExpiringTable<std::optional<TToken>> FTokens{TokenLifetime};
  /// A client that ignores cookies is given the same token again, so that it cannot fill the table.
  TQzExpiringTable<std::string> FTokenOfClient{TokenLifetime};
};

}  // namespace qz
