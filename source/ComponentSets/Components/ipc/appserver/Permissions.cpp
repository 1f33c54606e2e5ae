// Who may pass, and how TQzAppServer answers a request that failed.

#include <filesystem>

#include "Platform/http/IniFile.h"
#include "Platform/rtl/Format.h"
#include "ipc/appserver/Handlers.h"
#include "ipc/appserver/Road.h"
#include "ipc/server/SessionManager.h"
#include "ipc/soap/Envelope.h"
#include "xml/uQzJSON.h"

namespace qz {
namespace {

// The placeholders are fault string, actor, error code and message, in that order. Format inserts
// them as they are, so each value must be XML-escaped beforehand.
constexpr std::string_view SoapFault =
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
    "<faultcode>soap:Server</faultcode><faultstring>%s</faultstring><faultActor>%s</faultActor><detail>"
    "<faultdetails><errorcode>%s</errorcode><message>%s</message></faultdetails></detail></soap:Fault></soap:Body>"
    "</soap:Envelope>";

// "EQzHTTPNotFound" is shown as "HTTPNotFound", "EAccessViolation" as "AccessViolation".
std::string HeadingName(std::string_view className) {
  // Starting at 1 in an empty text would raise out_of_range, hence the test.
  std::string_view name = className.substr(className.empty() ? 0 : 1);
  if (name.starts_with("Qz")) name.remove_prefix(2);
  return std::string(name);
}

// The code is sent as a string because it may come from GetErrorCode and need not be a number.
std::string ErrorObject(const std::string& className, const std::string& code, const std::string& message) {
  return Format("{\"className\":\"%s\",\"errorCode\":\"%s\",\"errorMessage\":\"%s\"}", QzStrToJSON(className),
                QzStrToJSON(code), QzStrToJSON(message));
}

}  // namespace

// Finds a verdict in steps, each of which can change the one before, and raises unless it ends as
// permOK. With a response, its status code replaces the permission passed in; without one, that
// permission is the start.
void TQzAppServer::DoCheckPermission(TQzAppServerRequestEntry entry, TQzAppServerPermission permission,
                                     TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
  // 1. The first verdict.
  TQzAppServerPermission verdict = permission;
  if (response) {
    switch (response->GetStatusCode()) {
      case 401:
        // A caller with a session is already logged on, so asking for a logon again would not
        // help: the 401 becomes a 403.
        if (Session()) response->SetStatusCode(403);
        verdict = Session() ? permForbidden : permUnauthorized;
        break;
      case 402: verdict = permUnlicensed; break;
      case 403: verdict = permForbidden; break;
      default:
        // Any other status starts as allowed. Then the ".access" rules apply to HTML files, and
        // documentation and WSDL need HTTP authentication; a missing request counts as not
        // authenticated.
        verdict = permOK;
        if (entry == reqHTML && request) CheckAccessFile(*request, *response, verdict);
        if ((entry == reqDOC || entry == reqWSDL) && (!request || request->AuthenticationType == authNone)) {
          verdict = permUnauthorized;
        }
    }
  }
  // 2. Credentials that the application supplies for a request without any.
  if (verdict == permUnauthorized && OnGetDefaultCredentials && request &&
      request->GetKnownHeaderValue(HttpHeaderAuthorization).empty()) {
    std::string userName, password;
    if (OnGetDefaultCredentials(this, entry, request, userName, password)) {
      // These entries only have the password checked. The others log on through the session
      // manager, which reports a refusal by raising, so reaching the next statement means success.
      if (entry == reqHTML || entry == reqDOC || entry == reqWSDL) {
        std::string roleName;
        if (Authenticate(userName, password, roleName)) verdict = permOK;
      } else if (FSessionManager) {
        try {
          FSessionManager->Authenticate(userName, password);
          verdict = permOK;
        } catch (const Exception&) {
          // The verdict stays.
        }
      }
    }
  }
  // 3. The application's last word.
  OnCheckPermission(this, entry, request, verdict);
  // 4.
  switch (verdict) {
    case permOK: return;
    case permUnauthorized:
      // HTTPServerResponse lets this type pass instead of handing it to AnswerError, so no error
      // body is written for it there.
      throw EQzHTTPAuthenticationFailure(authNone, "You must log on to access the requested resource!", 401);
    case permForbidden: throw EQzHTTPForbidden("You are not allowed to access the requested resource!", 403);
    case permUnlicensed: throw EQzHTTPException("A license is required to access the requested resource!", 402);
  }
}

// The ".access" file of the folder of the file being served: in the archive beside the entry, or on disk beside it.
void TQzAppServer::CheckAccessFile(TQzHTTPServerRequest& request, TQzHTTPServerResponse& response,
                                   TQzAppServerPermission& verdict) {
  // Set per thread for the request being served. While it is empty there is no folder to look in,
  // and the verdict stays as it came.
  const std::string& file = appserver::CurrentFile;
  if (file.empty()) return;
  if (appserver::IsAccessFile(file)) {
    // Never served, whether it exists or not.
    const std::string name = file.substr(file.find_last_of('/') + 1);
    // The refusal is written into the response and the verdict is left alone, so no exception
    // follows from here. The code that serves the file has to notice the 404 status.
    response.SetStatusCode(404);
    response.SetStatusDescription(Format("The requested file %s does not exist!", name));
    response.SetResponseType(rtText);
    response.SetContentType("text/html");
    response.SetResponseText("");
    return;
  }
  std::optional<TIniFile> rules;
  if (TQzAppServerResource* archive = ThreadResource()) {
    // The archive's reader is not thread-safe, so the lock covers both the search and the read.
    // The rules are parsed into an object of their own before it is released.
    const auto lock = archive->Lock();
    if (const int index = archive->IndexOf(ThreadResourcePath() + ".access"); index >= 0) {
      rules = TIniFile::Parse(archive->Read(index)->ReadToEnd());
    }
  }
  if (!rules) {
    // Reached only when the archive gave no rules. For "web/img/a.png" this is "web/img/.access";
    // folders further up are not searched.
    const std::string onDisk = file.substr(0, file.find_last_of('/') + 1) + ".access";
    // With an error code the test does not raise: a path that can't be examined counts as having
    // no rules.
    std::error_code error;
    if (std::filesystem::is_regular_file(onDisk, error)) {
      // Readers share this lock and wait only for a thread that holds it exclusively.
      const std::shared_lock reading(FFileSystemLock);
      rules = TIniFile::Load(onDisk);
    }
  }
  if (!rules) return;
  const std::string require = rules->ReadString("Authentication", "Require");
  const bool authenticated = request.AuthenticationType != authNone;
  // "valid-user" admits anyone who is authenticated. "list" also wants the logon name as a key in
  // the Users section. Someone unknown gets a 401, someone known but not listed a 403.
  if (SameText(require, "valid-user")) {
    if (!authenticated) verdict = permUnauthorized;
  } else if (SameText(require, "list")) {
    if (!authenticated) {
      verdict = permUnauthorized;
    } else if (!rules->KeyExists("Users", request.LogonName)) {
      verdict = permForbidden;
    }
  }
}

bool TQzAppServer::Authenticate(const std::string& userName, const std::string& password, std::string& roleName) {
  // Cleared first, so that a failed check does not leave the caller with the role of an earlier
  // one.
  roleName.clear();
  const bool success = CheckPassword(authOther, userName, password, roleName);
  DoOnAuthenticate(userName, success);
  return success;
}

// Turns an exception into a response. The shape of the body follows the content type that was set
// before the failure, or the protocol for SOAP, so that clients can read errors with the parser
// they use for results.
void TQzAppServer::AnswerError(const std::exception& error, TQzHTTPServerRequest& request,
                               TQzHTTPServerResponse& response) {
  const std::string className = QzExceptionClassName(error);
  const std::string message = error.what();
  // An HTTP exception is an expected outcome: it brings its own status and is logged as a warning.
  // Anything else is logged as an exception and answered with 500.
  if (const auto* http = dynamic_cast<const EQzHTTPException*>(&error)) {
    FLogger->Warn(message);
    response.SetStatusCode(http->GetHTTPStatus().Code);
    response.SetStatusDescription(appserver::HTTPEncode(message));
  } else {
    FLogger->WriteException(error);
    response.SetStatusCode(500);
    response.SetStatusDescription(appserver::HTTPEncode(Format("Internal Server Error (%s)", className)));
  }
  // The status is the fallback. An application error code wins over it, and so does the number of
  // an EQzException.
  std::string code = std::to_string(response.GetStatusCode());
  if (const auto* own = dynamic_cast<const EQzAppServerHTTPException*>(&error)) {
    code = own->GetErrorCode();
  } else if (const auto* coded = dynamic_cast<const EQzException*>(&error)) {
    code = std::to_string(coded->GetCode());
  }

  const std::string type = response.GetContentType();
  std::string body;
  // Only the first 16 characters are compared, the length of "application/json", so a charset
  // after it does not matter. The prefixes below work in the same way.
  if (type.substr(0, 16) == "application/json") {
    body = ErrorObject(className, code, message);
  } else if (SameText(appserver::CurrentProtocol, "soap")) {
    const TQzSOAPVersion version = QzSOAPVersionOf(request.GetKnownHeaderValue(HttpHeaderContentType));
    const std::string text = appserver::XMLEscape(message);
    body = version == soap12 ? QzSOAP12FaultText(message, appserver::Remainder(), className)
                             : Format(SoapFault, text, appserver::XMLEscape(appserver::Remainder()),
                                      appserver::XMLEscape(className), text);
    response.SetContentType(QzSOAPContentType(version));
  } else if (type.substr(0, 8) == "text/xml") {
    body = Format("<Error><ClassName>%s</ClassName><ErrorCode>%s</ErrorCode><ErrorMessage>%s</ErrorMessage></Error>",
                  appserver::XMLEscape(className), appserver::XMLEscape(code), appserver::XMLEscape(message));
  } else if (type.substr(0, 9) == "text/html") {
    body = "<html><body><h2>Error: " + appserver::XMLEscape(HeadingName(className)) + "</h2><div>" +
           appserver::XMLEscape(message) + "</div></body></html>";
  } else if (type.substr(0, 22) == "application/javascript") {
    std::string callback;
    try {
      // The road's parameters are not passed to this method, so the query is parsed again. "error"
      // names the callback directly; otherwise success=done gives "doneError".
      const TQzAppServerQueryParams params(request.UrlData.QueryString);
      callback = params.ValueOfField("error");
      if (const std::string success = params.ValueOfField("success"); callback.empty() && !success.empty()) {
        callback = success + "Error";
      }
    } catch (const std::exception&) {
      // A query that cannot be read names no callback.
    }
    // The name becomes script in the caller's page.
    if (!appserver::IsSafeCallback(callback)) callback = "onError";
    body = callback + "(" + ErrorObject(className, code, message) + ")";
  } else {
    body = message;
    // Labelled with what it is, not with whatever the client accepted.
    response.SetContentType("text/plain; charset=utf-8");
  }
  response.SetResponseType(rtText);
  response.SetResponseText(std::move(body));
  // Called last, so that the application's handler finds the finished response.
  OnException(error, &response);
}

}  // namespace qz
