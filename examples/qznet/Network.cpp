/*
 * Runs a server and a client in one process. The server asks for a log-on, has the password
 * checked against a stored hash and greets the user by name.
 */
#include <iostream>

#include "network/uQzHTTPClient.h"
#include "network/uQzHTTPServer.h"

using namespace qz;

int main() {
  TQzCustomHTTPServer server;
  server.GetBindings().SetText("http://127.0.0.1:0/");  // Port 0 picks a free one.
  server.OnResponse = [](auto*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
    if (response->GetStatusCode() != 200) return;  // The credentials were refused.
    // A request without credentials is turned down with 401, the status that asks a client to log
    // on.
    if (request->AuthenticationType == authNone) throw EQzHTTPAuthenticationFailure("Please log on.", 401);
    response->SetContentType("text/plain");
    response->SetResponseText("Hello, " + request->LogonName);
  };
  // The hash is computed once, when the lambda is made, and kept inside it.
  server.OnGetStoredPassword = [stored = server.CalculatePasswordHash("ann", "secret")](
                                   auto*, auto, const std::string& user, std::string& hash, auto&...) {
    hash = stored;
    // The hash is filled in for any name; this result alone tells whether the user exists.
    return user == "ann";
  };
  server.SetActive(true);

  TQzWinHTTPClient client;
  client.GetCredentials() = {"ann", "secret"};
  // The port is asked for only after SetActive, because port 0 becomes a real one when the server
  // starts to listen.
  const auto answer = client.Request(httpGET, Format("http://127.0.0.1:%d/", server.GetPort()));
  std::cout << answer->GetStatus().Code << ' ' << answer->AsString() << '\n';  // 200 Hello, ann
}
