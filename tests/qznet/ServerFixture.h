/*
 * Gives each test its own server, which Serve starts on loopback with the test's handler and Get
 * then asks for one answer.
 */
#pragma once

#include <functional>

#include "support/HttpTesting.h"

namespace qz::test {

class ServerFixture : public testing::Test {
 protected:
  using Request = TQzHTTPServerRequest;
  using Response = TQzHTTPServerResponse;

  /// Answers "METHOD /path body".
  static void Echo(Request& request, Response& response) {
    const auto body = request.GetBody();
    response.SetResponseText(
        Format("%s %s %s", QzHTTPVerbName(request.HttpVerb), request.UrlData.FilePath, body ? body->AsString() : "-"));
  }

  void Serve(std::function<void(Request&, Response&)> handler, std::string_view scheme = "http") {
    // The handler is copied into the lambda, since the server goes on calling it after Serve has
    // returned.
    Server.OnResponse = [handler](auto*, Request* request, Response* response) { handler(*request, *response); };
    Port = StartOnLoopback(Server, "/", scheme);
  }

  HttpAnswer Get(std::string target, std::vector<std::string> headers = {}) const {
    return Fetch(Port, {.Target = std::move(target), .Headers = std::move(headers)});
  }

  // Declared before Server and therefore destroyed after it.
  ScratchFolder Folder;
  TQzCustomHTTPServer Server;
  int Port = 0;
};

}  // namespace qz::test
