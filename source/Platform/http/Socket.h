#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/http/Handle.h"

// Every socket here is non-blocking, and every failure raises ESocketError.

namespace qz {

struct TSocketAddress {
  /// An IPv6 address; an IPv4 one is held in its mapped form.
  std::array<uint8_t, 16> Host{};
  uint16_t Port = 0;

  /// The host alone: "127.0.0.1" or "::1".
  std::string ToString() const;
};

/// The addresses of a host name or address, in the form of TSocketAddress::ToString; empty when it has none.
std::vector<std::string> HostAddresses(const std::string& host);
/// The listening sockets for all addresses of a host name; "*" and "+" stand for every interface. A port of 0 is
/// replaced by the free one that was chosen.
std::vector<THandle> Listen(const std::string& host, int& port);
/// The next waiting connection. Empty when there is none or it cannot be taken; errno tells which.
THandle Accept(const THandle& listener, TSocketAddress& peer);

/// The connecting end of a stream. Its operations wait for at most `timeOut` milliseconds; a negative one has no limit.
class TClientSocket {
 public:
  void ConnectTcp(const std::string& host, int port, int timeOut);
  void ConnectLocal(const std::string& path);
  void Close() { FSocket = {}; }
  /// False too once the peer has closed its end.
  bool IsConnected() const;

  void Send(std::string_view bytes, int timeOut);
  /// Some bytes, or none when the peer has closed its end.
  std::string Receive(int timeOut);

 private:
  THandle FSocket;
};

}  // namespace qz
