#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "Platform/http/RequestParser.h"
#include "Platform/rtl/Component.h"
#include "Platform/rtl/StringList.h"
#include "common/uQzLogger.h"
#include "network/server/Request.h"
#include "network/server/Response.h"

namespace qz {

class THttpRequestQueue;
class TQzHTTPAuthenticator;

/// An https binding on port 443, and one on another port.
enum class TQzHTTPServerSSLMode : uint8_t { ssmDefaultSSL, ssmCustomSSL };
using enum TQzHTTPServerSSLMode;

/// A response thread's work in hand: the request it read, and the reply it will send.
struct TQzHTTPServerResponseThread {
  TQzHTTPServerRequest Request;
  THttpReply Reply;
};

using TQzHTTPServerOnResponse = Event<TQzCustomHTTPServer*, TQzHTTPServerRequest*, TQzHTTPServerResponse*>;
/// (Sender, AuthType, UserName, PasswordHash, RoleName, Salt, ExpiresOn): whether the user is known.
using TQzHTTPServerOnGetStoredPassword = Event<bool(TQzCustomHTTPServer*, TQzHTTPAuthentication, const std::string&,
                                                    std::string&, std::string&, std::string&, TDateTime&)>;

/// The request and the response that the calling thread is working on; null outside a request.
TQzHTTPServerRequest* HTTPRequest();
TQzHTTPServerResponse* HTTPResponse();
/// Clears both for the calling thread.
void InitHTTPThreadVars();

/// An HTTP/1.1 server. Its events fire on its response threads, many at a time, so assign them and the properties
/// while it is inactive.
///
/// A handler runs on the thread of the event loop that read its request, one loop for each usable processor. It may
/// block (WaitForEvents, a slow call): after a millisecond its loop goes on on another thread. GetLimits() bounds the
/// handlers running at once to MaxResponseThreads, 128 unless changed; a request beyond that gets 503.
///
/// A text answer (text/*, JSON, JavaScript or XML) of 1 KiB or more is deflated when the request accepts gzip or
/// deflate, and carries "Vary: Accept-Encoding"; a file asked for by byte range, and other types, are sent as they
/// are. Request bodies beyond GetLimits().MaxBodySize, 32 MiB unless raised, are refused with 413.
///
/// A descendant's destructor must call SetActive(false) first, or a request could reach its destroyed members.
class TQzCustomHTTPServer : public TComponent {
 public:
  QZ_DECLARE_CLASS(TQzCustomHTTPServer);

  explicit TQzCustomHTTPServer(TComponent* owner = nullptr);
  ~TQzCustomHTTPServer() override;

  /// Also takes the logger of that name.
  void SetName(std::string_view name) override;

  /// The URLs to listen on; at first "http://127.0.0.1:8080/localserver/". The host "+" or "*" is every interface and
  /// the port 0 a free one. Neither host name nor path filters requests: that is up to the handler.
  TStrings& GetBindings() { return FBindings; }
  const TStrings& GetBindings() const { return FBindings; }
  void SetBindings(const TStrings& value) { FBindings.Assign(value); }
  /// The port on which a binding of an active server listens.
  int GetPort(int binding = 0) const;

  /// The PEM files for https bindings. The certificate may be followed by its chain; the key has no password.
  const std::string& GetCertificateFile() const { return FCertificateFile; }
  void SetCertificateFile(std::string_view value) { FCertificateFile = value; }
  const std::string& GetPrivateKeyFile() const { return FPrivateKeyFile; }
  void SetPrivateKeyFile(std::string_view value) { FPrivateKeyFile = value; }
  Set<TQzHTTPServerSSLMode> GetSSLModes() const { return FSSLModes; }

  /// The "Server" header; empty sends none.
  const std::string& GetServerVersion() const { return FServerVersion; }
  void SetServerVersion(std::string_view value) { FServerVersion = value; }
  /// It is part of every hash from CalculatePasswordHash, so changing it invalidates the stored ones.
  const std::string& GetAuthenticationRealm() const { return FAuthenticationRealm; }
  void SetAuthenticationRealm(std::string_view value) { FAuthenticationRealm = value; }
  THttpLimits& GetLimits() { return FLimits; }

  bool GetActive() const { return FActive; }
  /// Starting raises EQzHTTPInvalidArgument for a bad binding, and ESocketError for a port or certificate that cannot
  /// be used. Stopping ends every WaitForEvents, waits for the running handlers and closes all connections; a handler
  /// that tries it gets EInvalidOperation.
  virtual void SetActive(bool value);
  /// Until the next activation, requests get 503 and reach no handler.
  void StopAcceptingRequests() { FAcceptRequests = false; }

  /// The hash to store for a user: the hex MD5 of "name:realm:password", which serves both Basic and Digest.
  virtual std::string CalculatePasswordHash(std::string_view userName, std::string_view password) const;
  /// Reports a check of a password. On a request thread a failure is counted for the client's address and the user
  /// name, for five minutes; from the seventh it raises EQzHTTPException (429). Then it fires OnAuthenticate.
  virtual void DoOnAuthenticate(const std::string& userName, bool success);

  /// Answers a request. It also fires for one whose credentials were refused: the status is then 401 or 429 already,
  /// and the request is anonymous. An EQzHTTPException that it raises is answered with its status, any other with 500.
  TQzHTTPServerOnResponse OnResponse;
  /// Fills in the reply itself, in place of the whole pipeline: no authentication, includes or ranges.
  Event<TQzCustomHTTPServer*, TQzHTTPServerResponseThread&> OnResponseRaw;
  /// (Sender, UserName, Success)
  Event<TQzCustomHTTPServer*, const std::string&, bool> OnAuthenticate;
  /// The hash is that of CalculatePasswordHash, or the password's SHA-1 in upper-case hex, which Digest cannot use.
  /// ExpiresOn is a local time, 0 for never. Salt is not used.
  TQzHTTPServerOnGetStoredPassword OnGetStoredPassword;

 protected:
  /// A response thread's entry for one request. When nothing answers, the reply is 501.
  virtual void DoOnResponseRaw(TQzHTTPServerResponseThread& thread);
  /// The pipeline: makes the response, authenticates, calls the handler, expands includes and fills in the reply.
  virtual void DoOnResponse(TQzHTTPServerResponseThread& thread, const TQzHTTPServerOnResponse& handler);

  virtual bool GetStoredPassword(TQzCustomHTTPServer* sender, TQzHTTPAuthentication authType,
                                 const std::string& userName, std::string& passwordHash, std::string& roleName,
                                 std::string& salt, TDateTime& expiresOn);
  /// Checks a password as Basic does: against either form of stored hash, not expired, and not while the client has too
  /// many failures. On success the current request is logged on. The caller reports the result to DoOnAuthenticate.
  bool CheckPassword(TQzHTTPAuthentication authType, const std::string& userName, std::string_view password,
                     std::string& roleName);

  /// Opens a file that a page includes. `path` is its folder, with a final "/". Raises when there is no such file.
  virtual std::unique_ptr<TStream> CreateFileStream(const std::string& path, const std::string& fileName);
  /// The folder that includes cannot leave, and in which `virtual="/..."` starts. Empty means the page's own folder.
  virtual std::string GetIncludeRoot() const { return {}; }

  IQzLogger* FLogger = Logger().GetLogger("HTTPServer");
  Set<TQzHTTPServerSSLMode> FSSLModes;
  /// Held shared while a file is opened for sending; whoever writes such files holds it exclusively.
  std::shared_mutex FFileSystemLock;
  TQzHTTPServerResponseClass FResponseClass = ResponseClassOf<TQzHTTPServerResponse>;

 private:
  friend TQzHTTPAuthenticator;

  void Start();
  THttpReply Answer(THttpRequest& message);
  void Authenticate(TQzHTTPServerResponse& response);
  void AnswerFailure(TQzHTTPServerResponse& response);
  bool LoadFile(TQzHTTPServerResponse& response);

  TStringList FBindings{"http://127.0.0.1:8080/localserver/"};
  std::string FCertificateFile;
  std::string FPrivateKeyFile;
  std::string FServerVersion = "QzHTTPServer";
  std::string FAuthenticationRealm = "localserver";
  THttpLimits FLimits;
  const std::unique_ptr<TQzHTTPAuthenticator> FAuthenticator;

  std::mutex FActivationLock;
  std::vector<int> FPorts;
  std::atomic<bool> FActive = false;
  std::atomic<bool> FAcceptRequests = false;
  std::unique_ptr<THttpRequestQueue> FQueue;
};

}  // namespace qz
