/*
 * Resolves host names to IPv4 and IPv6 addresses and opens stream sockets on them, listening or
 * connecting. System calls fill a union that fits either family, and addresses leave it as 16
 * bytes, IPv4 ones in mapped form. As the sockets do not block, sending and receiving first try
 * the call and poll only when the kernel answers that it would have to wait. A client socket must
 * be connected before it sends or receives, and a failed connect leaves its previous handle in
 * place.
 */
#include "Platform/http/Socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>

namespace qz {
namespace {

constexpr int SocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;
constexpr std::array<uint8_t, 12> MappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

// The family in Any tells which member holds the address. The union is as large as the IPv6 form,
// so the kernel can write either into it.
union TSystemAddress {
  sockaddr Any;
  sockaddr_in V4;
  sockaddr_in6 V6;

  // In network byte order, hence the htons and ntohs around its uses.
  uint16_t& Port() { return Any.sa_family == AF_INET ? V4.sin_port : V6.sin6_port; }
};

// A null host gives the wildcard addresses, through AI_PASSIVE. Asking for SOCK_STREAM alone keeps
// an address from coming back once for each socket type.
std::vector<TSystemAddress> Resolve(const char* host, int port) {
  if (port < 0 || port > 65535) throw ESocketError(Format("%d is not a valid port!", port));
  const addrinfo hints{.ai_flags = AI_PASSIVE, .ai_socktype = SOCK_STREAM};
  addrinfo* first = nullptr;
  if (const int error = getaddrinfo(host, std::to_string(port).c_str(), &hints, &first)) {
    throw ESocketError(Format("Cannot find the host \"%s\": %s!", host ? host : "*", gai_strerror(error)));
  }
  const ScopeExit release = [&] { freeaddrinfo(first); };
  std::vector<TSystemAddress> addresses;
  for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
    // Zeroed in full, because the comparison below covers the whole union and an IPv4 address
    // fills only its first 16 bytes.
    TSystemAddress address{.V6 = {}};
    std::memcpy(&address, entry->ai_addr, std::min<size_t>(entry->ai_addrlen, sizeof address));
    // A hosts file may name one address twice.
    const auto same = [&](const TSystemAddress& other) { return std::memcmp(&other, &address, sizeof other) == 0; };
    if (std::ranges::none_of(addresses, same)) addresses.push_back(address);
  }
  return addresses;
}

void SwitchOn(const THandle& socket, int level, int option) {
  const int on = 1;
  setsockopt(socket.Get(), level, option, &on, sizeof on);
}

// Also true for an error or a hang-up, which poll reports unasked; the caller's next call on the
// socket then learns the cause.
bool WaitUntilReady(const THandle& socket, short events, int timeOut) {
  pollfd entry{socket.Get(), events};
  return Poll(&entry, 1, timeOut) > 0;
}

// Returns the error, or 0.
int Connect(const THandle& socket, const TSystemAddress& address, int timeOut) {
  if (connect(socket.Get(), &address.Any, sizeof address) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  if (!WaitUntilReady(socket, POLLOUT, timeOut)) return ETIMEDOUT;
  // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
  int error = 0;
  socklen_t size = sizeof error;
  getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size);
  return error;
}

}  // namespace

std::string TSocketAddress::ToString() const {
  char text[INET6_ADDRSTRLEN];
  if (!std::equal(MappedPrefix.begin(), MappedPrefix.end(), Host.begin())) {
    return inet_ntop(AF_INET6, Host.data(), text, sizeof text);
  }
  // By hand, as every request asks for it and inet_ntop formats each number through sprintf.
  char* end = text;
  for (size_t i = MappedPrefix.size(); i < Host.size(); ++i) {
    if (end != text) *end++ = '.';
    end = std::to_chars(end, std::end(text), Host[i]).ptr;
  }
  return std::string(text, end);
}

std::vector<std::string> HostAddresses(const std::string& host) {
  std::vector<std::string> result;
  try {
    // The port plays no part in the result; 0 merely passes the range check.
    for (TSystemAddress& address : Resolve(host.c_str(), 0)) {
      TSocketAddress text;
      if (address.Any.sa_family == AF_INET) {
        std::copy(MappedPrefix.begin(), MappedPrefix.end(), text.Host.begin());
        std::memcpy(&text.Host[MappedPrefix.size()], &address.V4.sin_addr, 4);
      } else {
        std::memcpy(text.Host.data(), &address.V6.sin6_addr, 16);
      }
      result.push_back(text.ToString());
    }
  } catch (const ESocketError&) {
  }
  return result;
}

std::vector<THandle> Listen(const std::string& host, int& port) {
  std::vector<THandle> listeners;
  int error = 0;
  for (TSystemAddress& address : Resolve(host == "*" || host == "+" ? nullptr : host.c_str(), port)) {
    // Set anew for each address, since Resolve ran with the port first passed in. If that was 0
    // and the first socket was given 40123, the next address must bind 40123 too.
    address.Port() = htons(static_cast<uint16_t>(port));
    THandle listener(socket(address.Any.sa_family, SOCK_STREAM | SocketFlags, 0));
    if (listener) {
      SwitchOn(listener, SOL_SOCKET, SO_REUSEADDR);
      SwitchOn(listener, IPPROTO_TCP, TCP_NODELAY);  // Accepted sockets inherit it.
      if (address.Any.sa_family == AF_INET6) SwitchOn(listener, IPPROTO_IPV6, IPV6_V6ONLY);
    }
    socklen_t size = sizeof address;
    if (listener && bind(listener.Get(), &address.Any, size) == 0 && listen(listener.Get(), SOMAXCONN) == 0 &&
        getsockname(listener.Get(), &address.Any, &size) == 0) {
      port = ntohs(address.Port());
      listeners.push_back(std::move(listener));
      continue;
    }
    error = errno;
    // A machine without IPv6 still listens on the name's other addresses.
    if (error == EAFNOSUPPORT || error == EADDRNOTAVAIL) continue;
    // Any other error, such as a port in use on one address, gives up the sockets already opened,
    // so a partial set is not returned. The error was saved first because closing them may change
    // errno.
    listeners.clear();
    break;
  }
  if (listeners.empty()) FailSystemCall(Format("listen on %s:%d", host, port), error);
  return listeners;
}

THandle Accept(const THandle& listener, TSocketAddress& peer) {
  TSystemAddress address{};
  socklen_t size = sizeof address;
  THandle socket(accept4(listener.Get(), &address.Any, &size, SocketFlags));
  // Leaves the peer untouched and errno as accept4 set it.
  if (!socket) return socket;
  peer.Port = ntohs(address.Port());
  if (address.Any.sa_family == AF_INET) {
    std::memcpy(std::ranges::copy(MappedPrefix, peer.Host.data()).out, &address.V4.sin_addr, 4);
  } else {
    std::memcpy(peer.Host.data(), &address.V6.sin6_addr, peer.Host.size());
  }
  return socket;
}

void TClientSocket::ConnectTcp(const std::string& host, int port, int timeOut) {
  int error = 0;
  // Takes the addresses in the resolver's order until one connects. When none does, the error
  // raised is that of the last one tried.
  for (const TSystemAddress& address : Resolve(host.c_str(), port)) {
    THandle candidate(socket(address.Any.sa_family, SOCK_STREAM | SocketFlags, 0));
    error = candidate ? Connect(candidate, address, timeOut) : errno;
    if (error != 0) continue;
    SwitchOn(candidate, IPPROTO_TCP, TCP_NODELAY);
    FSocket = std::move(candidate);
    return;
  }
  FailSystemCall(Format("connect to %s:%d", host, port), error);
}

void TClientSocket::ConnectLocal(const std::string& path) {
  const std::string action = "connect to " + path;
  sockaddr_un address{.sun_family = AF_UNIX};
  // The path must leave room for the terminating zero, which the zeroed structure supplies.
  if (path.size() >= sizeof address.sun_path) FailSystemCall(action, ENAMETOOLONG);
  path.copy(address.sun_path, path.size());
  THandle candidate = THandle::Checked(socket(AF_UNIX, SOCK_STREAM | SocketFlags, 0), action);
  // A local connect succeeds or fails at once, so there is no EINPROGRESS to wait out.
  if (connect(candidate.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    FailSystemCall(action, errno);
  }
  FSocket = std::move(candidate);
}

// A poll of 0 milliseconds only looks. Unread bytes do not make it ready, since POLLIN is not
// asked for.
bool TClientSocket::IsConnected() const { return FSocket && !WaitUntilReady(FSocket, POLLRDHUP, 0); }

void TClientSocket::Send(std::string_view bytes, int timeOut) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a signal that would
    // end the process. The kernel may take only part of the bytes; the rest goes in the next
    // round, and each wait has the full time-out.
    const ssize_t sent = send(FSocket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes.remove_prefix(sent);
    } else if (errno != EAGAIN) {
      FailSystemCall("send", errno);
    } else if (!WaitUntilReady(FSocket, POLLOUT, timeOut)) {
      FailSystemCall("send", ETIMEDOUT);
    }
  }
}

std::string TClientSocket::Receive(int timeOut) {
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t count = recv(FSocket.Get(), buffer, sizeof buffer, 0);
    if (count >= 0) return {buffer, buffer + count};
    if (errno != EAGAIN) FailSystemCall("receive", errno);
    if (!WaitUntilReady(FSocket, POLLIN, timeOut)) FailSystemCall("receive", ETIMEDOUT);
  }
}

}  // namespace qz
