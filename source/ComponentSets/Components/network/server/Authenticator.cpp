#include "network/server/Authenticator.h"

#include "Platform/rtl/Digest.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "network/uQzHTTPServer.h"

namespace qz {
namespace {

constexpr std::string_view TokenCookie = "X-Auth-Token";

[[noreturn]] void Refuse(TQzHTTPAuthentication type) {
  throw EQzHTTPAuthenticationFailure(type, "401 Unauthorized.", 401);
}

bool HasPassed(TDateTime expiry) { return expiry != TDateTime() && expiry <= Now(); }

// Hashed, so that a long name costs no more; in lower case, because the application's look-up may ignore case.
std::string FailureKey(const TQzHTTPServerRequest& request, std::string_view userName) {
  return QzHashString(request.RemoteIp + ' ' + UnicodeLowerCase(userName));
}

}  // namespace

void TQzHTTPAuthenticator::TLogon::ApplyTo(TQzHTTPServerRequest& request) const {
  request.AuthenticationType = Type;
  request.LogonName = UserName;
  request.RoleName = RoleName;
  request.PasswordExp = PasswordExp;
}

void TQzHTTPAuthenticator::Authenticate(TQzHTTPServerResponse& response) {
  TQzHTTPServerRequest& request = *response.GetRequest();
  const std::string_view header = request.GetKnownHeaderValue(HttpHeaderAuthorization);
  const std::string_view scheme = header.substr(0, header.find(' '));
  const std::string_view parameters = header.substr(scheme.size());
  if (SameText(scheme, "Basic")) {
    IssueToken(CheckBasic(parameters), response);
  } else if (SameText(scheme, "Digest")) {
    IssueToken(CheckDigest(parameters, response), response);
  } else if (const std::string_view token = request.GetCookie(TokenCookie); !token.empty()) {
    const std::lock_guard lock(FLock);
    UseToken(std::string(token), request);
  }
}

auto TQzHTTPAuthenticator::FindUser(TQzHTTPAuthentication type, const std::string& userName) -> std::optional<TLogon> {
  if (const TQzHTTPServerRequest* request = HTTPRequest()) {
    // The right password must fail too, or the guessing could just go on.
    const std::string key = FailureKey(*request, userName);
    const std::lock_guard lock(FLock);
    const int* failures = FFailures.Find(key, GetTickCount64());
    if (failures && *failures > MaxFailures) return std::nullopt;
  }
  TLogon logon{type, userName};
  std::string salt;
  const bool known =
      FServer.GetStoredPassword(&FServer, type, userName, logon.PasswordHash, logon.RoleName, salt, logon.PasswordExp);
  if (!known || logon.PasswordHash.empty() || HasPassed(logon.PasswordExp)) return std::nullopt;
  return logon;
}

auto TQzHTTPAuthenticator::CheckPassword(TQzHTTPAuthentication type, const std::string& userName,
                                         std::string_view password) -> std::optional<TLogon> {
  auto logon = FindUser(type, userName);
  if (!logon) return std::nullopt;
  const std::string& stored = logon->PasswordHash;
  const bool right = SameSecret(LowerCase(stored), LowerCase(FServer.CalculatePasswordHash(userName, password))) ||
                     SameSecret(stored, QzHashString(password, beHex));
  return right ? logon : std::nullopt;
}

auto TQzHTTPAuthenticator::CheckBasic(std::string_view parameters) -> TLogon {
  std::string pair;
  try {
    pair = TQzNetEncoding::Base64Ex().Decode(parameters);
  } catch (const EConvertError&) {
    Refuse(authBasic);
  }
  const size_t colon = pair.find(':');
  if (colon == pair.npos) Refuse(authBasic);
  const std::string userName = pair.substr(0, colon);
  return Report(userName, CheckPassword(authBasic, userName, pair.substr(colon + 1)));
}

auto TQzHTTPAuthenticator::CheckDigest(std::string_view parameters, TQzHTTPServerResponse& response) -> TLogon {
  const THttpRequest& message = *response.GetRequest()->HTTP_REQUEST;
  const auto credentials = TQzDigestCredentials::Parse(parameters);
  if (!credentials || credentials->Uri != message.Target) Refuse(authDigest);

  const auto logon = FindUser(authDigest, credentials->UserName);
  if (!logon || !credentials->Proves(logon->PasswordHash, message.Method)) return Report(credentials->UserName, {});

  std::unique_lock lock(FLock);
  const bool fresh = FNonces.Use(credentials->Nonce, credentials->Count, GetTickCount64());
  lock.unlock();
  if (fresh) return Report(credentials->UserName, logon);
  Challenge(response, true);
  Refuse(authDigest);
}

auto TQzHTTPAuthenticator::Report(const std::string& userName, std::optional<TLogon> logon) -> TLogon {
  FServer.DoOnAuthenticate(userName, logon.has_value());
  if (!logon) Refuse(authNone);
  return std::move(*logon);
}

bool TQzHTTPAuthenticator::CountFailure(TQzHTTPServerRequest& request, std::string_view userName) {
  const std::string key = FailureKey(request, userName);
  const std::lock_guard lock(FLock);
  request.AuthAttempt = ++FFailures.Get(key, GetTickCount64());
  return request.AuthAttempt > MaxFailures;
}

void TQzHTTPAuthenticator::Challenge(TQzHTTPServerResponse& response, bool stale) {
  const std::string realm = ReplaceAll(ReplaceAll(FServer.GetAuthenticationRealm(), "\\", "\\\\"), "\"", "\\\"");
  response.SetWwwAuthenticate(
      Format("Digest realm=\"%s\", qop=\"auth\", algorithm=MD5, nonce=\"%s\", opaque=\"%s\"%s\n"
             "Basic realm=\"%s\", charset=\"UTF-8\"",
             realm, FNonces.Issue(GetTickCount64()), QzRandomToken(), stale ? ", stale=true" : "", realm));
}

// Needs the lock.
bool TQzHTTPAuthenticator::UseToken(const std::string& id, TQzHTTPServerRequest& request) {
  const std::optional<TToken>* entry = FTokens.Find(id, GetTickCount64());
  if (!entry || !*entry || HasPassed((*entry)->Logon.PasswordExp)) return false;
  (*entry)->Logon.ApplyTo(request);
  request.AuthTokenName = TokenCookie;
  request.AuthTokenId = id;
  request.AuthTokenExp = (*entry)->ExpiresOn;
  return true;
}

void TQzHTTPAuthenticator::IssueToken(const TLogon& logon, TQzHTTPServerResponse& response) {
  TQzHTTPServerRequest& request = *response.GetRequest();
  // Whatever changes about the account makes it another client, with a token of its own.
  const std::string client = Format("%s %d %.8f %s\n%s\n%s", request.RemoteIp, static_cast<int>(logon.Type),
                                    logon.PasswordExp.Days, logon.PasswordHash, logon.RoleName, logon.UserName);
  {
    const std::lock_guard lock(FLock);
    const int64_t now = GetTickCount64();
    std::string& id = FTokenOfClient.Get(client, now);
    if (!UseToken(id, request)) {
      id = QzRandomToken();
      FTokens.Get(id, now) = TToken{logon, IncMilliSecond(Now(), TokenLifetime)};
      if (!UseToken(id, request)) Refuse(logon.Type);
    }
  }
  if (request.GetCookie(TokenCookie) == request.AuthTokenId) return;
  response.AddCookie(TokenCookie, request.AuthTokenId + (request.Secure ? "; Secure" : "") + "; Path=/; HttpOnly");
}

void TQzHTTPAuthenticator::Logoff(TQzHTTPServerResponse& response) {
  response.AddCookie(TokenCookie, "deleted; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT");
  Challenge(response);
}

void TQzHTTPAuthenticator::WithdrawDeletedToken(const TQzHTTPServerResponse& response) {
  if (!response.GetCookie(TokenCookie).starts_with("deleted")) return;
  const TQzHTTPServerRequest& request = *response.GetRequest();
  const std::lock_guard lock(FLock);
  for (const std::string& id : {request.AuthTokenId, std::string(request.GetCookie(TokenCookie))}) {
    if (std::optional<TToken>* entry = FTokens.Find(id, GetTickCount64())) entry->reset();
  }
}

}  // namespace qz
