// The road of one request through TQzCustomHTTPServer.

#include "Platform/rtl/Text.h"
#include "network/server/Authenticator.h"
#include "network/server/Includes.h"
#include "network/server/Reply.h"
#include "network/uQzHTTPServer.h"

namespace qz {
namespace {

thread_local TQzHTTPServerResponse* ThreadResponse = nullptr;

void AnswerWithText(TQzHTTPServerResponse& response, int status, const std::string& text) {
  response.SetStatusCode(status);
  response.SetStatusDescription(HttpStatusMsg(status));
  response.SetContentType("text/plain; charset=utf-8");
  response.SetResponseType(rtText);
  response.SetResponseText(text);
}

bool MayHaveIncludes(std::string_view fileName) { return EndsText(fileName, ".shtml") || EndsText(fileName, ".htm"); }

}  // namespace

TQzHTTPServerRequest* HTTPRequest() { return ThreadResponse ? ThreadResponse->GetRequest() : nullptr; }
TQzHTTPServerResponse* HTTPResponse() { return ThreadResponse; }
void InitHTTPThreadVars() { ThreadResponse = nullptr; }

void TQzCustomHTTPServer::DoOnResponse(TQzHTTPServerResponseThread& thread, const TQzHTTPServerOnResponse& handler) {
  const auto response = FResponseClass(this, &thread.Request);
  ThreadResponse = response.get();
  const ScopeExit clear = InitHTTPThreadVars;

  if (!FServerVersion.empty()) response->AddUnknownHeader("Server", FServerVersion);
  response->AddUnknownHeader("X-Content-Type-Options", "nosniff");
  response->AddUnknownHeader("X-Frame-Options", "SAMEORIGIN");
  bool wholeFile = false;
  try {
    Authenticate(*response);
    handler(this, &thread.Request, response.get());
    if (response->GetResponseType() == rtFile) wholeFile = LoadFile(*response);
  } catch (...) {
    AnswerFailure(*response);
  }
  FAuthenticator->WithdrawDeletedToken(*response);
  thread.Reply = MakeReply(*response);
  // A range is of the file as it stands, so a request for one gets it uncompressed.
  const bool ranges = wholeFile && response->GetPartialContent();
  if (ranges && !thread.Request.GetUnknownHeaderValue("Range").empty()) {
    ApplyRange(thread.Request, thread.Reply);
  } else if (!Compress(thread.Request, response->GetContentType(), thread.Reply) && ranges) {
    ApplyRange(thread.Request, thread.Reply);
  }
}

// A refusal does not skip the handler, which may still want to log it or add headers to it.
void TQzCustomHTTPServer::Authenticate(TQzHTTPServerResponse& response) {
  try {
    FAuthenticator->Authenticate(response);
  } catch (const EQzHTTPException&) {
    AnswerFailure(response);
  }
}

// Answers the exception that is being handled.
void TQzCustomHTTPServer::AnswerFailure(TQzHTTPServerResponse& response) {
  try {
    throw;
  } catch (const EQzHTTPLogoff& logoff) {
    AnswerWithText(response, 401, logoff.GetMessage());
    FAuthenticator->Logoff(response);
  } catch (const EQzHTTPAuthenticationFailure& failure) {
    AnswerWithText(response, failure.GetHTTPStatus().Code, failure.GetMessage());
    if (response.GetWwwAuthenticate().empty()) FAuthenticator->Challenge(response);
  } catch (const EQzHTTPException& failure) {
    AnswerWithText(response, failure.GetHTTPStatus().Code, failure.GetMessage());
  } catch (const EQzHTTPConnection& failure) {
    AnswerWithText(response, failure.GetCode() >= 200 ? failure.GetCode() : 503, failure.GetMessage());
    response.AddUnknownHeader("Connection", "close");
  } catch (const std::exception& error) {
    // The message is for the log: it may hold paths, or more.
    FLogger->WriteException(error);
    AnswerWithText(response, 500, "Internal Server Error");
  }
}

// Turns a file response into a stream or text response, and tells whether that is the file as it stands.
bool TQzCustomHTTPServer::LoadFile(TQzHTTPServerResponse& response) {
  const std::string& fileName = response.GetResponseFileName();
  response.SetResponseType(rtText);
  if (fileName.empty()) return false;

  std::unique_ptr<TStream> file;
  try {
    const std::shared_lock lock(FFileSystemLock);
    file = std::make_unique<TFileStream>(fileName);
  } catch (const EFOpenError& error) {
    FLogger->Warn(error.GetMessage());
    throw EQzHTTPNotFound("The requested file does not exist!", 404);
  }
  if (MayHaveIncludes(fileName)) {
    const std::string page = file->ReadToEnd();
    const auto open = [this](const std::string& path, const std::string& name) { return CreateFileStream(path, name); };
    response.SetResponseText(ExpandIncludes(page, fileName, GetIncludeRoot(), open));
    if (response.GetResponseText() != page) return false;
    file->SetPosition(0);
  }
  response.SetResponseStream(std::move(file));
  return true;
}

}  // namespace qz
