// The road of one request through TQzAppServer: logging, fixed headers, routing, and the session of the call.

#include "ipc/appserver/Road.h"

#include <array>

#include "Platform/http/Handle.h"
#include "Platform/rtl/Format.h"
#include "common/uQzThreads.h"
#include "ipc/appserver/AppServer.h"
#include "ipc/appserver/Handlers.h"
#include "ipc/server/Registry.h"
#include "ipc/server/SessionManager.h"
#include "xml/uQzJSON.h"

namespace qz {
namespace appserver {

// These three describe the request that the thread is serving. HTTPServerResponse clears them,
// TRoad::Run sets protocol and remainder, and the handlers and AnswerError read them. They hold
// only within that thread and that request.
thread_local std::string CurrentFile;
thread_local std::string CurrentProtocol;
thread_local std::string CurrentRemainder;

}  // namespace appserver

namespace {

// Pairs of a file name and the document sent for it. TRoad::Run looks here when the first
// characters of the protocol match no handler.
constexpr std::string_view CrossDomainPolicies[][2] = {
    {"clientaccesspolicy.xml",
     "<?xml version=\"1.0\" encoding=\"utf-8\" ?>  <access-policy>    <cross-domain-access>      <policy>        "
     "<allow-from http-request-headers=\"*\">          <domain uri=\"*\" />        </allow-from>        <grant-to>"
     "          <resource path=\"/\" include-subpaths=\"true\"/>        </grant-to>      </policy>    "
     "</cross-domain-access>  </access-policy>"},
    {"crossdomain.xml",
     "<?xml version=\"1.0\"?><!DOCTYPE cross-domain-policy SYSTEM "
     "\"http://www.adobe.com/xml/dtds/cross-domain-policy.dtd\"><cross-domain-policy>  "
     "<allow-http-request-headers-from domain=\"*\" headers=\"SOAPAction,Content-Type\"/></cross-domain-policy>"}};

// Every request names its thread with it, so it is written by hand, into the caller's digits.
std::string_view Hex16(uint64_t value, std::array<char, 16>& digits) {
  // Filled from the last digit backwards and padded with zeros: 255 gives "00000000000000FF". The
  // result only points into the caller's array, which must live as long as it is used.
  for (int i = 15; i >= 0; --i, value >>= 4) digits[i] = "0123456789ABCDEF"[value & 15];
  return {digits.data(), digits.size()};
}

// The request id, the path text and the thread's id, in one piece.
std::string ThreadName(std::string_view requestId, std::string_view pathText) {
  const std::string threadId = std::to_string(QzGetCurrentThreadId());
  std::string name;
  // The 2 is for the underscores, so the name is built with a single allocation.
  name.reserve(requestId.size() + pathText.size() + threadId.size() + 2);
  return name.append(requestId).append(1, '_').append(pathText).append(1, '_').append(threadId);
}

// The path without its first "/", made fit for a thread name and a log line.
std::string PathText(std::string filePath) {
  // A table, since every request passes each of its characters through it.
  static constexpr auto replaced = [] {
    // Marks control characters and those that file names on Windows can't hold. As "/" is among
    // them, "/json/Shop:1" becomes "json-Shop-1".
    std::array<bool, 256> table{};
    for (int c = 0; c < 32; ++c) table[c] = true;
    // The cast matters where char is signed: a byte of a UTF-8 sequence would otherwise be a
    // negative index.
    for (const char c : std::string_view("\"*/:<>?\\|")) table[static_cast<unsigned char>(c)] = true;
    return table;
  }();
  if (!filePath.empty()) filePath.erase(0, 1);
  for (char& c : filePath) {
    if (replaced[static_cast<unsigned char>(c)]) c = '-';
  }
  return filePath;
}

// When both loggers have the same level, at llTrace or below it, request and response are logged
// as one block between Enter and Leave. Otherwise each gets a line of its own, joined by the
// request id.
bool IsDetailed(const TQzLogger& request, const TQzLogger& response) {
  return request.GetLevel() == response.GetLevel() && request.GetLevel() <= llTrace;
}

// Formats objects only; text that does not start with "{" is returned unchanged. Text that can't
// be parsed is still logged as it is, but the level rises to a warning for the caller's log entry.
std::string ReformatJSON(std::string_view text, TQzLogLevel& level) {
  if (!text.starts_with('{')) return std::string(text);
  try {
    return QzFormatJSON(text);
  } catch (const std::exception&) {
    level = llWarn;
    return std::string(text);
  }
}

// Logs a body according to its type: binary data by its size alone, JSON formatted, forms in full
// and other texts shortened. Texts go through QzMaskSecrets before they reach the logger.
void LogRequestBody(TQzLogger& logger, TQzHTTPServerRequest& request) {
  const Ref<IQzBodyContent> body = request.GetBody();
  if (!body) return;
  const std::string& type = body->GetContentType();
  TQzLogLevel level = llTrace;
  if (type.starts_with("application/octet-stream")) {
    logger.Write(level, Format("Binary Body (Size= %d)", body->GetSize()));
  } else if (type.substr(0, 16) == "application/json") {
    const std::string text = ReformatJSON(QzMaskSecrets(body->AsString()), level);
    logger.WriteWithText(level, "Body (" + type + ")", text);
  } else if (!type.starts_with("application/x-www-form-urlencoded") && body->GetSize() > 1021) {
    // A text of 5000 bytes is logged as its first 1021 followed by "...", and the heading gives
    // the full size.
    const std::string text = QzMaskSecrets(body->AsString().substr(0, 1021)) + "...";
    logger.WriteWithText(level, Format("Body (%s; Size: %d)", type, body->GetSize()), text);
  } else {
    logger.WriteWithText(level, "Body (" + type + ")", QzMaskSecrets(body->AsString()));
  }
}

// The response as a log shows it; empty for a file or buffer.
std::string ResponseLogText(TQzHTTPServerResponse& response, TQzLogLevel& level) {
  const bool json = response.GetContentType().starts_with("application/json");
  if (response.GetResponseType() == rtText) {
    return json ? ReformatJSON(response.GetResponseText(), level) : response.GetResponseText();
  }
  if (response.GetResponseType() == rtStream && json && response.GetResponseStream()) {
    TStream& stream = *response.GetResponseStream();
    // Reading for the log moves the stream that is still to be sent. Without going back to this
    // position the client would get nothing of what was logged.
    const int64_t position = stream.GetPosition();
    const std::string text = stream.ReadToEnd();
    stream.SetPosition(position);
    return ReformatJSON(text, level);
  }
  return {};
}

}  // namespace

void TQzAppServer::DoOnResponseRaw(TQzHTTPServerResponseThread& thread) {
  // The thread's variables are reset before the request and, through the scope exit, after it,
  // also when it raises. The next request on this thread thus finds nothing of this one.
  InitThreadVars();
  const ScopeExit clear = InitThreadVars;
  DoOnResponse(thread,
               [this](auto* sender, auto* request, auto* response) { HTTPServerResponse(sender, request, response); });
}

// Takes one request from a clean thread state to a filled response. The application's handler
// comes first, then routing or the preflight answer, then the log; the scope exit tidies up on
// every way out.
void TQzAppServer::HTTPServerResponse(TQzCustomHTTPServer* sender, TQzHTTPServerRequest* request,
                                      TQzHTTPServerResponse* response) {
  // 1. Start clean.
  const int64_t started = GetTickCount64();
  SetSession(nullptr);
  ThreadResource() = nullptr;
  ThreadResourcePath().clear();
  appserver::CurrentFile.clear();
  appserver::CurrentProtocol.clear();
  appserver::CurrentRemainder.clear();

  // 2. The thread is named for the request.
  const TQzURLData& url = request->UrlData;
  std::array<char, 16> requestIdDigits;
  const std::string_view requestId = Hex16(request->HTTP_REQUEST->RequestId, requestIdDigits);
  // Masked at the source, because this text ends up in the thread's name and in several log lines.
  const std::string pathText = PathText(QzMaskSecrets(url.FilePath));
  const std::string verbName(QzHTTPVerbName(request->HttpVerb));
  QzSetThreadName(ThreadName(requestId, pathText));

  // 3. The request's log.
  const bool detailed = IsDetailed(*FReqLogger, *FResLogger);
  // Masking costs time on every request, so it is done only if one of the two log forms below will
  // use the query.
  const std::string query = detailed || FReqLogger->IsEnabled(llTrace) ? QzMaskSecrets(url.QueryString) : "";
  if (detailed) {
    FReqLogger->Enter(query.empty() ? verbName + pathText : verbName + pathText + "?" + query);
    LogRequestBody(*FReqLogger, *request);
  } else if (FReqLogger->IsEnabled(llTrace)) {
    FReqLogger->Trace("REQ: %s; %s %s", requestId, verbName, pathText + "?" + query);
  }

  // Filled by TRoad::Run but owned here, so that it lasts until the scope exit releases it.
  std::unique_ptr<TQzAppServerQueryParams> params;
  const ScopeExit finish = [&] {
    // 10. Always, last.
    params.reset();
    // The idle time of the session starts anew when its request ends. This has to come before the
    // session is taken off the thread, since Session() finds nothing afterwards.
    if (TQzAppServerSession* session = Session()) session->ResetSessionTimer();
    SetSession(nullptr);
    ThreadResource() = nullptr;
    ThreadResourcePath().clear();
    if (detailed) FReqLogger->Leave(verbName + pathText);
  };

  // 4, 5. The application's turn, then the fixed headers.
  OnPrepareResponse(sender, request, response);
  const std::string_view origin = request->GetUnknownHeaderValue("Origin");
  response->AddUnknownHeader("X-UA-Compatible", "IE=edge");
  response->AddUnknownHeader("Access-Control-Allow-Origin", origin.empty() ? "*" : appserver::WithoutControls(origin));
  response->AddUnknownHeader("Access-Control-Allow-Headers",
                             "Authorization, Origin, x-csrftoken, x-requested-with, Content-Type, Accept");
  response->AddUnknownHeader("Access-Control-Allow-Credentials", "true");
  response->AddUnknownHeader("Cache-Control", "no-cache, no-store");

  if (request->HttpVerb == HttpVerbOPTIONS) {
    // 6. A preflight.
    response->SetStatusCode(200);
    response->SetContentType("text/html");
    response->SetResponseType(rtText);
    response->SetResponseText("");
    // In seconds: browsers may reuse the preflight's answer for that long.
    response->AddUnknownHeader("Access-Control-Max-Age", "1000");
    response->AddUnknownHeader("Access-Control-Allow-Methods", "POST, GET, PUT, DELETE, PATCH, OPTIONS, HEAD");
  } else if (response->GetStatusCode() == 200) {
    // 7. The call.
    try {
      // Reached only while the status is 200. A handler of OnPrepareResponse that sets another
      // status has answered the request itself, and its response is kept.
      TRoad(*this, *request, *response, params).Run();
    } catch (...) {
      // Raised again only to sort it by type. Connection and authentication errors go up to the
      // HTTP server, and other standard exceptions become a response. The specific types must stay
      // ahead of std::exception.
      try {
        throw;
      } catch (const EQzHTTPConnection&) {
        throw;
      } catch (const EQzHTTPAuthenticationFailure&) {
        throw;
      } catch (const std::exception& error) {
        AnswerError(error, *request, *response);
      }
    }
  }

  // 9. The response's log.
  if (!FResLogger->IsEnabled(llTrace)) return;
  // The response is complete by now, so a failure while logging is itself logged and does not cost
  // the client its answer.
  try {
    TQzLogLevel level = llTrace;
    std::string text = QzMaskSecrets(ResponseLogText(*response, level));
    // Calls that return a secret are logged as "***" altogether. The content type is examined as
    // well, because SOAP 1.2 names its action there.
    if (appserver::ReturnsSecret(appserver::Remainder()) ||
        appserver::ReturnsSecret(request->GetUnknownHeaderValue("SOAPAction")) ||
        appserver::ReturnsSecret(request->GetKnownHeaderValue(HttpHeaderContentType))) {
      text = "***";
    }
    // The request's logger is still inside the block opened by Enter, so the response is written
    // to it and lands next to its request. Leave follows in the scope exit.
    if (detailed) {
      if (!text.empty()) {
        if (TQzAppServerSession* session = Session()) {
          text = "SessionId: " + session->GetSessionHash() + "\r\nLogonName: " + session->GetLogonName() + "\r\n\r\n" +
                 text;
        }
        FReqLogger->WriteWithText(level, "Response", text);
      }
    } else {
      // The same request id as in the "REQ:" line ties the two together when requests overlap in
      // the log.
      FResLogger->WriteWithText(level, Format("RES: %s (%d msec); %s", requestId, GetTickCount64() - started, pathText),
                                text);
    }
  } catch (const std::exception& error) {
    FResLogger->Error("HTTPServerResponse %s: %s", QzExceptionClassName(error), error.what());
  }
}

TQzAppServer::TRoad::TRoad(TQzAppServer& server, TQzHTTPServerRequest& request, TQzHTTPServerResponse& response,
                           std::unique_ptr<TQzAppServerQueryParams>& params)
    : FServer(server), FRequest(request), FResponse(response), FParams(params) {}

// Splits the path into protocol and remainder, finds the session and calls the handler. The steps
// build on one another: the session search reads the parameters, and the handlers read the session
// and the content type set here.
void TQzAppServer::TRoad::Run() {
  const std::string& filePath = FRequest.UrlData.FilePath;
  const std::string& root = FServer.FServiceRootPath;
  // a, b. The root path, and the protocol segment after it.
  if (filePath.compare(0, root.size(), root) != 0) {
    throw EQzHTTPException("The request cannot be fulfilled due to bad syntax!", 400);
  }
  // With a root of "/app/", the path "/app/json/Shop/Buy" gives the protocol "json" and the
  // remainder "Shop/Buy". "/app/index" has no further slash, so the protocol is empty and "index"
  // is the remainder.
  const std::string rest = filePath.substr(root.size());
  const size_t slash = rest.find('/');
  std::string& protocol = appserver::CurrentProtocol;
  protocol = slash == rest.npos ? "" : rest.substr(0, slash);
  appserver::CurrentRemainder = slash == rest.npos ? rest : rest.substr(slash + 1);

  // c, d, e.
  FParams = std::make_unique<TQzAppServerQueryParams>(FRequest.UrlData.QueryString);
  // Only these protocols, spelled exactly so, search for a session. The parameters must exist by
  // now, because FindSession looks into them.
  if (FServer.FSessionManager &&
      (protocol == "soap" || protocol == "json" || protocol == "jsonp" || protocol == "rest" || protocol == "doc")) {
    FindSession(protocol);
  }
  // Also makes the access to the first character below valid.
  if (protocol.empty()) throw EQzHTTPException("The specified request url does not contain a valid protocol!", 400);

  // f. Dispatch on the first character.
  const char first = protocol[0];
  if (first == 'h') {
    FResponse.AddUnknownHeader("Access-Control-Allow-Methods", "GET, OPTIONS, HEAD");
    FServer.HTTPServerHTMLResponse(FRequest, FResponse);
  } else if ((first == 'a' || first == 'j') && protocol.size() == 4) {
    // Four letters, as in "json", mean plain JSON. The branch after this one takes the other
    // lengths, such as "jsonp", as JSONP.
    FResponse.AddUnknownHeader("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    // Set before the handler runs: JSON() asserts that it is there, and AnswerError chooses the
    // form of an error by it.
    FResponse.SetContentType(ContentTypeFromAccept());
    TQzAppServerHandlers(FServer, FRequest, *FParams, FResponse).JSON();
  } else if (first == 'a' || first == 'j') {
    if (FRequest.HttpVerb != HttpVerbGET) throw EQzHTTPException("Only HTTP GET is supported for JSONP calls", 400);
    FResponse.AddUnknownHeader("Access-Control-Allow-Methods", "GET, OPTIONS");
    // JSON() compares with exactly this text to recognise JSONP, so adding a charset here would
    // switch the callback off.
    FResponse.SetContentType("application/javascript");
    TQzAppServerHandlers(FServer, FRequest, *FParams, FResponse).JSON();
  } else if (first == 's' && protocol.size() > 1 && protocol[1] == 'o') {
    FResponse.AddUnknownHeader("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    // No content type is set here, because SOAP() derives it from the version of the request.
    TQzAppServerHandlers(FServer, FRequest, *FParams, FResponse).SOAP();
  } else if (first == 'r') {
    FResponse.AddUnknownHeader("Access-Control-Allow-Methods", "POST, GET, PUT, DELETE, PATCH, OPTIONS");
    FResponse.SetContentType(ContentTypeFromAccept());
    TQzAppServerHandlers(FServer, FRequest, *FParams, FResponse).REST();
  } else {
    // Compared with the document's name and not with the protocol. If neither file is meant, the
    // request ends in the 400 below.
    for (const auto& [name, document] : CrossDomainPolicies) {
      if (!SameText(FRequest.UrlData.Document, name)) continue;
      FResponse.AddUnknownHeader("Access-Control-Allow-Methods", "POST, GET, PUT, DELETE, PATCH, OPTIONS");
      FResponse.SetStatusCode(200);
      FResponse.SetContentType("text/xml");
      FResponse.SetResponseType(rtText);
      FResponse.SetResponseText(std::string(document));
      return;
    }
    throw EQzHTTPException(Format("The specified protocol \"%s\" is not valid!", protocol), 400);
  }
}

// Browsers send lists that include HTML, and they get JSON, as does a request without the header.
// Any other value is returned as it came: "text/xml" makes the response, and an error too,
// "text/xml".
std::string TQzAppServer::TRoad::ContentTypeFromAccept() const {
  const std::string accept = appserver::WithoutControls(FRequest.GetKnownHeaderValue(HttpHeaderAccept));
  if (accept.empty() || accept == "application/json" || ContainsText(accept, "html")) {
    return "application/json; charset=utf-8";
  }
  return accept;
}

// A quick test without the lock. It must cover every source that FindSession reads; a source added
// only there would never be reached.
bool TQzAppServer::TRoad::MayHaveSession() const {
  return FRequest.AuthenticationType != authNone || FParams->FindMember("sessionHeader") ||
         !FRequest.GetUnknownHeaderValue("X-Session-Id").empty() ||
         !FRequest.GetUnknownHeaderValue("Session-Id").empty();
}

// d. Under the session manager's lock: the session that the request names, or a temporary one for a request with
// HTTP authentication.
void TQzAppServer::TRoad::FindSession(const std::string& protocol) {
  // The manager's lock is one for all requests, so a request that could find nothing does without it.
  if (!MayHaveSession()) return;
  TQzAppServerSessionManager& manager = *FServer.FSessionManager;
  // The label is shown to other clients, so it names the entry and never the query or the arguments.
  manager.Lock("Request: " + protocol);
  // Set up right after the lock is taken, so that the early returns and exceptions below release
  // it too.
  const ScopeExit unlock = [&] { manager.Unlock(); };

  Ref<IQzAppServerSession> found;
  // The sources are tried in a fixed order: the query, X-Session-Id, Session-Id and then the
  // digest header. Each is read only if the ones before it found no session, so an id that is no
  // longer known does not end the search.
  if (const TQzJSONBase* node = FParams->SelectNode("$.sessionHeader.sessionId")) {
    if (const std::string id = node->GetAsString(); !id.empty()) found = manager.FindSessionById(id);
  }
  if (!found) {
    const std::string_view id = FRequest.GetUnknownHeaderValue("X-Session-Id");
    if (!id.empty() && id[0] != '!') found = manager.FindSessionById(id);
  }
  if (!found) {
    std::string_view id = FRequest.GetUnknownHeaderValue("Session-Id");
    if (!id.empty() && id[0] != '!') {
      // Skips three fields and takes the fourth up to its first "-": "a:b:c:42-7:d" gives "42".
      // The field must be closed by a colon, so "a:b:c:42" gives no id.
      for (int i = 0; i < 3; ++i) {
        if (const size_t colon = id.find(':'); colon != id.npos) id.remove_prefix(colon + 1);
      }
      const size_t colon = id.find(':');
      id = colon == id.npos ? std::string_view() : id.substr(0, colon);
      id = id.substr(0, id.find('-'));
      if (!id.empty() && id[0] != '!') found = manager.FindSessionById(id);
    }
  }
  if (!found && FRequest.AuthenticationType == authDigest) {
    // Digest clients send the server's opaque value back unchanged, so it can carry a session id:
    // opaque="abc" looks up abc. If either quote is missing, nothing is looked up.
    const std::string_view authorization = FRequest.GetKnownHeaderValue(HttpHeaderAuthorization);
    if (const size_t at = authorization.find("opaque"); at != authorization.npos) {
      const size_t open = authorization.find('"', at);
      const size_t close = open == authorization.npos ? open : authorization.find('"', open + 1);
      if (close != authorization.npos)
        found = manager.FindSessionById(authorization.substr(open + 1, close - open - 1));
    }
  }
  if (found) {
    // The cast gives null for a session of another class, and the request then goes on without
    // one.
    SetSession(dynamic_cast<TQzAppServerSession*>(found.get()));
    return;
  }
  // A session is made only for a caller who is authenticated over HTTP, and never for
  // documentation.
  if (FRequest.AuthenticationType == authNone || protocol == "doc") return;

  // The last argument asks for a temporary session, the kind that Event() does not let wait for
  // events.
  const Ref<IQzAppServerSession> session = manager.CreateSession(FRequest.LogonName, FRequest.RoleName, true);
  if (auto* created = dynamic_cast<TQzAppServerSession*>(session.get())) {
    created->SetHttpAuthSessionId(QzNewSessionId());
    SetSession(created);
  }
  if (FServer.FUseSessionCookies) {
    // Secure makes browsers return the cookie over HTTPS only. It is therefore added only when the
    // server uses SSL by default or this request came in over it.
    const bool secure = FServer.FSSLModes.Contains(ssmDefaultSSL) || FRequest.Secure;
    FResponse.AddCookie("X-Session-Id", session->GetSessionId() + (secure ? "; Secure; Path=/" : "; Path=/"));
  }
}

}  // namespace qz
