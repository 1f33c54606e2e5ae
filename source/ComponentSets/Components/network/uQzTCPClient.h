#pragma once

#include <string>
#include <string_view>

#include "Platform/http/Socket.h"
#include "Platform/rtl/Component.h"

namespace qz {

using EQzSocketError = ESocketError;

/// A blocking client that sends a command and reads its answer. One thread uses it at a time.
class TQzTCPClient : public TComponent {
 public:
  explicit TQzTCPClient(TComponent* owner = nullptr) : TComponent(owner) {}

  const std::string& GetHost() const { return FHost; }
  void SetHost(std::string_view value) { FHost = value; }
  int GetPort() const { return FPort; }
  void SetPort(int value) { FPort = value; }
  /// Milliseconds, for connecting, for sending and for a whole answer.
  int GetTimeOut() const { return FTimeOut; }
  void SetTimeOut(int value) { FTimeOut = value; }

  bool GetActive() const { return FSocket.IsConnected(); }
  /// Connects or disconnects. Raises EQzSocketError.
  void SetActive(bool value);

  /// Connects when needed, sends the text as it is, and returns the answer without its terminator; a peer that hangs
  /// up ends its answer too. Raises EQzSocketError, and disconnects, on a failure or a time-out, when the peer hangs up
  /// without a word, and for an answer of more than 16 MiB.
  std::string SendCmd(std::string_view text, char terminator = '\n');

 private:
  std::string ReadAnswer(char terminator);

  std::string FHost;
  int FPort = 0;
  int FTimeOut = 10'000;
  TClientSocket FSocket;
  /// What came after the last answer's terminator.
  std::string FUnread;
};

}  // namespace qz
