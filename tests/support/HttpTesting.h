#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "network/uQzHTTPServer.h"
#include "support/Testing.h"

// A plain HTTP client that hides nothing, and other help for tests of servers on the loopback interface.
// Link qzhttptesting.

namespace qz::test {

/// Long enough that only a fault reaches it, however loaded the machine is.
inline constexpr int Patience = 120'000;

struct HttpAnswer {
  /// The first header of that name, or all of them.
  std::string Header(std::string_view name) const { return std::string(FindHeader(Headers, name)); }
  std::vector<std::string> AllHeaders(std::string_view name) const;

  /// 0 when the server closed the connection without an answer.
  int Status = 0;
  std::string Reason;
  THttpHeaders Headers;
  std::string Body;
};

struct HttpCall {
  /// The bytes to send. Host, and Content-Length for a body, are added.
  std::string Text() const;

  std::string Method = "GET";
  std::string Target = "/";
  /// Whole lines: "Accept: text/xml".
  std::vector<std::string> Headers;
  std::string Body;
};

/// One connection to 127.0.0.1, which sends what it is given. Raises ESocketError when it cannot connect or send.
class HttpConnection {
 public:
  explicit HttpConnection(int port) { FSocket.ConnectTcp("127.0.0.1", port, Patience); }

  HttpAnswer Call(const HttpCall& call);
  void Send(std::string_view bytes) { FSocket.Send(bytes, Patience); }
  /// The next answer. One to HEAD has no body, whatever its length says.
  HttpAnswer Receive(bool withBody = true);
  /// Waits for the server to close the connection, and tells whether it sent nothing more before that.
  bool Ends() { return FInput.empty() && !Fill(); }

 private:
  bool Fill();

  TClientSocket FSocket;
  std::string FInput;
};

/// One call on a connection of its own.
inline HttpAnswer Fetch(int port, const HttpCall& call) { return HttpConnection(port).Call(call); }

/// The listening end for tests of the TCP and pipe clients. It serves one peer at a time, on the calling thread.
class SocketServer {
 public:
  /// On a free loopback port, or on a Unix socket.
  SocketServer();
  explicit SocketServer(const std::string& path);

  int Port() const { return FPort; }
  /// These wait for a peer when there is none. Reading stops early when the peer hangs up.
  std::string Read(size_t count);
  std::string ReadLine();
  void Write(std::string_view bytes);
  void HangUp() { FPeer = {}; }

 private:
  int Peer();

  int FPort = 0;
  THandle FListener;
  THandle FPeer;
};

/// Binds a server to a free loopback port, activates it and returns the port.
int StartOnLoopback(TQzCustomHTTPServer& server, std::string_view rootPath = "/localserver/",
                    std::string_view scheme = "http");

/// Gives a server a new self-signed certificate for 127.0.0.1, kept in `folder`. A client trusts it by its file.
void UseNewCertificate(TQzCustomHTTPServer& server, const ScratchFolder& folder);

/// The header line for Basic authentication.
std::string BasicAuthorization(std::string_view userName, std::string_view password);

/// Polls until the condition holds; false when that takes longer than Patience.
bool Eventually(const std::function<bool()>& condition);

}  // namespace qz::test
