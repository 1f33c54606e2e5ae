#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/http/Socket.h"
#include "Platform/rtl/Component.h"
#include "common/uQzException.h"

namespace qz {

QZ_EXCEPTION(EQzNamedPipe, EQzException);

/// npcsConnecting is a client with AutoReconnect that has lost, or not yet found, its server.
enum class TQzNamedPipeClientStatus : uint8_t { npcsDisconnected, npcsConnecting, npcsConnected };
using enum TQzNamedPipeClientStatus;

/// The folder of this user's sockets: XDG_RUNTIME_DIR, or else "/tmp/qz-" and the user id, made with mode 0700. Raises
/// EQzNamedPipe when that folder cannot be made, or belongs to another user, or others may enter it.
std::string QzRuntimeFolder();
/// The Unix stream socket that stands for a pipe: "qz-pipe-" and the name, in QzRuntimeFolder. Raises EQzNamedPipe for
/// a name that is empty or holds "/".
std::string QzPipePath(std::string_view pipeName);

/// Sends framed messages to a server on this machine. Once the properties are set, any thread may use it.
class TQzNamedPipeClient : public TComponent {
 public:
  explicit TQzNamedPipeClient(TComponent* owner = nullptr) : TComponent(owner) {}

  /// Connect raises ENotSupportedException for a server other than "." and for a user name.
  const std::string& GetServerName() const { return FServerName; }
  void SetServerName(std::string_view value) { FServerName = value; }
  const std::string& GetUserName() const { return FUserName; }
  void SetUserName(std::string_view value) { FUserName = value; }
  const std::string& GetPipeName() const { return FPipeName; }
  void SetPipeName(std::string_view value) { FPipeName = value; }
  /// Between Connect and Disconnect, has each SendMsg connect again when the server was lost.
  bool GetAutoReconnect() const { return FAutoReconnect; }
  void SetAutoReconnect(bool value) { FAutoReconnect = value; }

  TQzNamedPipeClientStatus GetStatus() const;
  bool GetActive() const { return GetStatus() != npcsDisconnected; }

  /// Waits up to `timeOut` milliseconds for the server, then raises EQzNamedPipe. With -1 it tries once, and only the
  /// status tells the outcome.
  void Connect(int timeOut = -1);
  /// The connection is closed on return, so there is never anything to wait for.
  void Disconnect(bool wait = true);

  /// Sends one frame: the marker 0x00FFFF00, the bytes 5 (data) and 2 (UTF-8 text), the byte count and the text; both
  /// numbers are 32 bits, little-endian. Raises EQzNamedPipe when not connected, and when the server takes nothing for
  /// five seconds, which also ends the connection.
  void SendMsg(std::string_view text);

 private:
  bool TryConnect();

  std::string FServerName = ".";
  std::string FUserName;
  std::string FPipeName;
  bool FAutoReconnect = false;

  mutable std::mutex FLock;
  TClientSocket FSocket;
  bool FWanted = false;
};

}  // namespace qz
