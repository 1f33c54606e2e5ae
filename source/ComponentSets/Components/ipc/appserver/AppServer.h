#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Resources.h"
#include "Platform/rtl/Text.h"
#include "ipc/appserver/Resource.h"
#include "ipc/server/Module.h"
#include "ipc/uQzAppServerRtti.h"

namespace qz {

class TQzAppServer;

/// The resource `name` of `instance`, else of this library, else of the executable, decoded from `codePage` (0 reads
/// UTF-8); empty when none of them has it.
std::string GetStringResource(TModuleInstance instance, std::string_view name, TCodePage codePage = cpDefault);

/// A file that an include names and that exists nowhere.
QZ_EXCEPTION(EFileNotFoundException, EFOpenError);

/// (Exception, Response): after the error body is written; may change the response.
using TQzAppServerOnException = Event<const std::exception&, TQzHTTPServerResponse*>;
/// (Sender, Entry, Request, Permission): the last word on whether a request may proceed.
using TQzAppServerOnCheckPermission =
    Event<TQzAppServer*, TQzAppServerRequestEntry, TQzHTTPServerRequest*, TQzAppServerPermission&>;
/// (Sender, Entry, Request, UserName, Password): credentials for a request that brought none; false for none.
using TQzAppServerOnGetDefaultCredentials =
    Event<bool(TQzCustomHTTPServer*, TQzAppServerRequestEntry, TQzHTTPServerRequest*, std::string&, std::string&)>;

/// The response class of the application server. When UseSessionCookies is on, issuing the "X-Auth-Token" cookie also
/// issues "X-Session-Id" with "!" and the token, which names a temporary session.
class TQzAppServerResponse : public TQzHTTPServerResponse {
 public:
  using TQzHTTPServerResponse::TQzHTTPServerResponse;
  void AddCookie(std::string_view name, std::string_view value) override;
};

/// The application server: publishes the registered modules as SOAP, JSON, JSONP and REST services under its root
/// path, serves static files below WebServerRootDir and from ".rsc" archives, and attaches each call to a session of
/// its SessionManager.
///
/// The URL space under the root path of the first binding ("/localserver/" by default): "json/Module/Method",
/// "jsonp/...", "rest/Module/Method/path", "soap/Module" and "html/file". The first letter chooses: a segment of "a"
/// or "j" with four letters is JSON ("json", "jxyz"), with any other length JSONP ("jsonp", "api"); "so..." is SOAP,
/// "h..." files, "r..." REST. Sessions are looked up only for "soap", "json", "jsonp", "rest" and "doc". Any other
/// first segment is 400, but for the two cross-domain policy files below a segment of another letter
/// ("x/crossdomain.xml"); they are not served at the root.
///
/// Every answer echoes the request's Origin in "Access-Control-Allow-Origin" and allows credentials: any site may call
/// the services with the user's cookies and credentials. Guard what matters with permissions.
///
/// Logs and thread names never show a password or a session id, in whatever encoding the request carried it
/// (QzMaskSecrets); the answers of Authenticate and NewSession are logged as "***". A query with a "%" that starts no
/// escape of two hex digits is refused with 400 before any module runs.
///
/// What a client may notice: a "SOAPAction" header's enclosing quotes are stripped before the action is read; an
/// error's message is XML-escaped in the XML, HTML and SOAP answers, as it is JSON-escaped in the JSON one, with U+FFFD
/// for what no XML document may hold (control characters but tab and line breaks, invalid UTF-8); a file that
/// CacheGeneratedFiles copies from an archive is written under the path of the entry that the request resolved to;
/// a file without an extension is sent as "application/octet-stream". A session may have QzMaxWaitingPolls long
/// polls waiting; one more is answered 429 at once, so that one client cannot hold every response thread.
///
/// One server per process is expected; modules ask the latest one, AppServer(), for permissions.
class TQzAppServer : public TQzCustomAppServer {
 public:
  QZ_DECLARE_CLASS(TQzAppServer);

  explicit TQzAppServer(TComponent* owner = nullptr);
  /// Stops the server first, so that no request sees it half destroyed.
  ~TQzAppServer() override;

  void SetName(std::string_view name) override;
  /// Activation sets the service binding and root path from the first binding, loads the archives and then listens.
  /// Deactivation stops accepting, waits for the running requests, closes every session and frees the archives.
  void SetActive(bool value) override;

  const std::string& GetTargetNameSpace() const { return FTargetNameSpace; }
  void SetTargetNameSpace(std::string_view value) { FTargetNameSpace = value; }
  /// The name of the server's own module, at first "AppServer".
  std::string GetModuleName() const;
  void SetModuleName(std::string_view value);
  TQzAppServerCustomModule* GetAppServerModule() const { return FAppServerModule; }

  /// The folder of the static files, with a final "/". With CacheGeneratedFiles on it becomes the version folder
  /// ".V" + version below the folder given, and the other version folders there are deleted.
  const std::string& GetWebServerRootDir() const { return FWebServerRootDir; }
  void SetWebServerRootDir(std::string_view value);
  /// The folder searched for "*.rsc" archives at activation; empty when it does not exist.
  const std::string& GetResourceDir() const { return FResourceDir; }
  void SetResourceDir(std::string_view value);
  /// Whether files taken from archives are also written below the web root, to be served from there next time. Only
  /// once the file passed its permission check: one that the caller may not see never reaches the disk.
  bool GetCacheGeneratedFiles() const { return FCacheGeneratedFiles; }
  void SetCacheGeneratedFiles(bool value);
  /// The executable's folder, with a final "/".
  const std::string& GetAppRootDir() const { return FAppRootDir; }
  /// The application's version text, which names the cache folder. Set it before CacheGeneratedFiles.
  const std::string& GetVersion() const { return FVersion; }
  void SetVersion(std::string_view value) { FVersion = value; }

  /// The extension in the endpoints of a combined WSDL, ".asmx".
  const std::string& GetExtension() const { return FServicerExtension; }
  void SetExtension(std::string_view value) { FServicerExtension = value; }
  /// Known after activation: the first binding with a final "/", and its path.
  const std::string& GetServiceBinding() const { return FServiceBinding; }
  const std::string& GetServiceRootPath() const { return FServiceRootPath; }

  // Texts of the published API, for the description generators.
  const std::string& GetAppTitle() const { return FTitle; }
  void SetAppTitle(std::string_view value) { FTitle = value; }
  const std::string& GetAppDescription() const { return FAppDescription; }
  void SetAppDescription(std::string_view value) { FAppDescription = value; }
  const std::string& GetTermsOfServiceUrl() const { return FTermsOfServiceUrl; }
  void SetTermsOfServiceUrl(std::string_view value) { FTermsOfServiceUrl = value; }
  const std::string& GetContact() const { return FContact; }
  void SetContact(std::string_view value) { FContact = value; }
  const std::string& GetLicense() const { return FLicense; }
  void SetLicense(std::string_view value) { FLicense = value; }
  const std::string& GetLicenseUrl() const { return FLicenseUrl; }
  void SetLicenseUrl(std::string_view value) { FLicenseUrl = value; }

  /// Not owned; cleared when it is destroyed. Set it while the server is inactive.
  TQzAppServerSessionManager* GetSessionManager() const override { return FSessionManager; }
  void SetSessionManager(TQzAppServerSessionManager* value);
  /// Whether a temporary session's id is also sent as the cookie "X-Session-Id". The server never reads that cookie:
  /// a script copies it into the "X-Session-Id" header.
  bool GetUseSessionCookies() const override { return FUseSessionCookies; }
  void SetUseSessionCookies(bool value) { FUseSessionCookies = value; }

  /// The names of the registered modules, in registry order.
  std::vector<std::string> GetLoadedModules() const;
  /// A new description of the registered modules as they are now (all of them for an empty name).
  TQzAppServerRtti GetRtti(std::string_view moduleName = {}) const;
  /// Hands the configuration to the server's loggers and those of every registered module.
  void SetLoggerConfig(const IQzLogConfigurator& config);

  /// The content type of a file's extension: the table's (".jpg" is "image/jpg"), else /etc/mime.types', else
  /// "text/" + extension; "application/octet-stream" for a name without one. Each answer is kept for the extension.
  std::string GetFileMimeType(std::string_view fileName);

  /// Grants a request or raises: EQzHTTPAuthenticationFailure (401), EQzHTTPForbidden (403) or EQzHTTPException
  /// (402). With a response the verdict is worked out from its status and the entry, and `permission` is ignored;
  /// OnGetDefaultCredentials and OnCheckPermission then have their say. A static file follows the ".access" file of
  /// its folder; one taken from an archive follows the archive's ".access" entry beside it, read in place, and the
  /// file on disk only when the archive has none. An ".access" file itself is answered 404.
  void DoCheckPermission(TQzAppServerRequestEntry entry, TQzAppServerPermission permission,
                         TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) override;
  /// Checks a password against OnGetStoredPassword's hash and expiry. The stored hash is unsalted: the hex MD5 of
  /// "name:realm:password" (any case) or the upper-case hex SHA-1 of the password. On success the current request is
  /// logged on as authOther and `roleName` is the user's role; on failure it is empty. May raise EQzHTTPException
  /// (429).
  bool Authenticate(const std::string& userName, const std::string& password, std::string& roleName) override;

  /// (Exception, Response)
  TQzAppServerOnException OnException;
  TQzAppServerOnCheckPermission OnCheckPermission;
  TQzAppServerOnGetDefaultCredentials OnGetDefaultCredentials;
  /// Called first for every request, before the fixed headers are added.
  TQzHTTPServerOnResponse OnPrepareResponse;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void DoOnResponseRaw(TQzHTTPServerResponseThread& thread) override;
  std::unique_ptr<TStream> CreateFileStream(const std::string& path, const std::string& fileName) override;
  std::string GetIncludeRoot() const override { return FWebServerRootDir; }

 private:
  class TRoad;
  friend TRoad;
  friend class TQzAppServerHandlers;

  void HTTPServerResponse(TQzCustomHTTPServer* sender, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response);
  void AnswerError(const std::exception& error, TQzHTTPServerRequest& request, TQzHTTPServerResponse& response);
  void CheckAccessFile(TQzHTTPServerRequest& request, TQzHTTPServerResponse& response, TQzAppServerPermission& verdict);

  // Static files and archives.
  void LoadResources();
  void FreeResources();
  TQzAppServerResource* FindResource(const std::string& name);
  TQzAppServerResource* ModuleResource(const std::string& name);
  void HTTPServerHTMLResponse(TQzHTTPServerRequest& request, TQzHTTPServerResponse& response);
  void HTTPServerHTMLResponse_File(TQzHTTPServerRequest& request, TQzHTTPServerResponse& response,
                                   const std::string& requested);
  void CacheResponse(TQzHTTPServerResponse& response, const std::string& target);

  std::mutex FResourcesLock;
  std::map<std::string, std::unique_ptr<TQzAppServerResource>, TextLess> FResources;
  std::mutex FMimeTypesLock;
  std::map<std::string, std::string> FMimeTypes;

  std::string FTargetNameSpace;
  std::string FServiceBinding;
  std::string FWebServerRootDir;
  std::string FAppRootDir;
  std::string FResourceDir;
  bool FCacheGeneratedFiles = false;
  std::string FServiceRootPath;
  TQzAppServerSessionManager* FSessionManager = nullptr;
  TQzAppServerCustomModule* FAppServerModule = nullptr;
  std::string FServicerExtension = ".asmx";
  TQzLogger* FReqLogger = nullptr;
  TQzLogger* FResLogger = nullptr;
  std::string FVersion;
  std::string FLicenseUrl, FLicense, FTitle, FAppDescription, FContact, FTermsOfServiceUrl;
  bool FUseSessionCookies = false;
};

}  // namespace qz
