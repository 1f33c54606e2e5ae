/*
 * Implements both ends of plain HTTP and socket conversations for tests. HttpConnection sends text
 * as given and cuts answers out of the buffer FInput, which Fill tops up from the socket.
 * SocketServer plays the listening side, and its reads and writes go through Peer, which accepts a
 * connection when there is none. The rest starts servers on a free port, makes certificates and
 * polls for conditions.
 */
#include "support/HttpTesting.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <thread>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"

namespace qz::test {
namespace {

// The accept and receive calls have no time limit of their own, so this bounds the wait for the
// first input and fails the test when none comes.
void AwaitInput(int socket) {
  pollfd entry{socket, POLLIN};
  QZ_ASSERT(Poll(&entry, 1, Patience) == 1, "Nothing arrived");
}

}  // namespace

std::vector<std::string> HttpAnswer::AllHeaders(std::string_view name) const {
  std::vector<std::string> values;
  for (const THttpHeader& header : Headers) {
    if (SameText(header.Name, name)) values.push_back(header.Value);
  }
  return values;
}

// A default call gives "GET / HTTP/1.1", the Host line and a blank line. The extra header lines go
// out unchecked, so a test can send malformed ones.
std::string HttpCall::Text() const {
  std::string text = Format("%s %s HTTP/1.1\r\nHost: localhost\r\n", Method, Target);
  for (const std::string& line : Headers) text += line + "\r\n";
  if (!Body.empty()) text += Format("Content-Length: %d\r\n", Body.size());
  return text + "\r\n" + Body;
}

HttpAnswer HttpConnection::Call(const HttpCall& call) {
  Send(call.Text());
  return Receive(call.Method != "HEAD");
}

// True means that at least one byte was added to FInput; false means that the server has closed
// the connection. A time-out is passed on as an exception.
bool HttpConnection::Fill() {
  try {
    const std::string bytes = FSocket.Receive(Patience);
    FInput += bytes;
    return !bytes.empty();
  } catch (const ESocketError&) {
    if (FSocket.IsConnected()) throw;  // A time-out, where a reset is one way of closing.
    return false;
  }
}

// Bytes beyond this answer stay in FInput for the next call, so answers that arrive together are
// still returned one by one.
HttpAnswer HttpConnection::Receive(bool withBody) {
  size_t headSize = 0;
  while ((headSize = FInput.find("\r\n\r\n")) == FInput.npos) {
    if (!Fill()) return {};
  }
  TStringList lines;
  lines.SetText(FInput.substr(0, headSize));
  FInput.erase(0, headSize + 4);

  // In "HTTP/1.1 404 Not Found" the three characters from position 9 are "404", and the reason
  // starts at 13.
  HttpAnswer answer{.Status = StrToInt(lines[0].substr(9, 3)), .Reason = lines[0].substr(13)};
  lines.Delete(0);
  for (const std::string& line : lines) {
    const size_t colon = line.find(": ");
    answer.Headers.push_back({line.substr(0, colon), line.substr(colon + 2)});
  }
  // Without a Content-Length the body counts as empty, and whatever follows the head stays in
  // FInput.
  const size_t size = withBody ? StrToIntDef(answer.Header("Content-Length"), 0) : 0;
  while (FInput.size() < size) {
    // A connection closed in the middle of the body gives the same empty answer, with status 0, as
    // one closed before the head.
    if (!Fill()) return {};
  }
  answer.Body = FInput.substr(0, size);
  FInput.erase(0, size);
  return answer;
}

// Listen stores the chosen port in FPort. FPort is declared before FListener, so its default of 0
// is set earlier and does not overwrite the port.
SocketServer::SocketServer() : FListener(std::move(Listen("127.0.0.1", FPort).front())) {}

SocketServer::SocketServer(const std::string& path) : FListener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_un address{.sun_family = AF_UNIX};
  // The structure starts zeroed and its last byte is left out of the copy, so the path stays
  // terminated.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  QZ_ASSERT(bind(FListener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  QZ_ASSERT(listen(FListener.Get(), 8) == 0);
}

// The accepted peer is kept for later calls until HangUp clears it; the next call then waits for
// another one.
int SocketServer::Peer() {
  if (!FPeer) {
    AwaitInput(FListener.Get());
    FPeer = THandle::Checked(accept4(FListener.Get(), nullptr, nullptr, SOCK_CLOEXEC), "accept");
  }
  return FPeer.Get();
}

std::string SocketServer::Read(size_t count) {
  std::string bytes(count, '\0');
  AwaitInput(Peer());
  // A failed receive returns -1 and is treated as no data. The string shrinks to what arrived
  // before the peer hung up.
  bytes.resize(std::max<ssize_t>(0, recv(Peer(), bytes.data(), count, MSG_WAITALL)));
  return bytes;
}

std::string SocketServer::ReadLine() {
  std::string line;
  // Reading byte by byte takes nothing beyond the line feed, so a following Read starts right
  // after it. A hang-up ends the loop with the partial line.
  for (std::string next; !line.ends_with('\n') && !(next = Read(1)).empty();) line += next;
  return line;
}

void SocketServer::Write(std::string_view bytes) {
  // With MSG_NOSIGNAL a closed peer makes the send fail here instead of ending the process with
  // SIGPIPE.
  QZ_ASSERT(send(Peer(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes));
}

int StartOnLoopback(TQzCustomHTTPServer& server, std::string_view rootPath, std::string_view scheme) {
  // Port 0 lets the system choose a free one, which can be asked for only once the server is
  // active.
  server.GetBindings().SetText(Format("%s://127.0.0.1:0%s", scheme, rootPath));
  server.SetActive(true);
  return server.GetPort();
}

void UseNewCertificate(TQzCustomHTTPServer& server, const ScratchFolder& folder) {
  server.SetCertificateFile(folder / "certificate.pem");
  server.SetPrivateKeyFile(folder / "key.pem");
  // Error output is merged in because RunCommand collects only standard output, and the assertion
  // below shows it.
  const CommandResult result =
      RunCommand(Format("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -subj /CN=test "
                        "-addext subjectAltName=IP:127.0.0.1 -out '%s' -keyout '%s' 2>&1",
                        server.GetCertificateFile(), server.GetPrivateKeyFile()));
  QZ_ASSERT(result.Status == 0, result.Output);
}

std::string BasicAuthorization(std::string_view userName, std::string_view password) {
  // For example, user "a" with password "b" is encoded from "a:b" to "YTpi".
  return "Authorization: Basic " + TQzNetEncoding::Base64Ex().Encode(Format("%s:%s", userName, password));
}

bool Eventually(const std::function<bool()>& condition) {
  const int64_t deadline = GetTickCount64() + Patience;
  // The condition is checked before the deadline, so it is tried at least once and costs no sleep
  // when it already holds.
  while (!condition()) {
    if (GetTickCount64() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace qz::test
