#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Platform/http/Handle.h"

struct ssl_st;
struct ssl_ctx_st;

namespace qz {

/// What a server needs to speak TLS 1.2 and later.
class TTlsContext {
 public:
  /// Both files are PEM; the first may hold a chain. Raises ESocketError when they cannot be used.
  TTlsContext(const std::string& certificateFile, const std::string& keyFile);

 private:
  friend class TChannel;
  std::shared_ptr<ssl_ctx_st> FContext;
};

/// What must happen on a socket before work on it can go on.
enum class TWaitFor { Nothing, Readable, Writable, Closed };

/// The server's end of a connection, plain or encrypted. No operation waits.
class TChannel {
 public:
  /// Count bytes were moved, and Wait tells what must happen before more can be: Nothing when they may follow at once.
  struct TResult {
    size_t Count = 0;
    TWaitFor Wait = TWaitFor::Nothing;
  };

  /// A buffer this large takes a whole TLS record, so nothing stays behind where polling cannot see it.
  static constexpr size_t ReadSize = 16 * 1024;

  /// `tls` is null for plain text. With TLS the calling threads must block SIGPIPE.
  TChannel(THandle socket, const TTlsContext* tls);

  /// Wait is Readable also beside bytes that emptied the socket.
  TResult Read(std::span<char, ReadSize> buffer);
  /// After a wait, offer the same bytes again.
  TResult Write(std::string_view bytes);
  /// Tells the peer that nothing more will be written.
  void EndWriting();
  /// Closes the socket; nothing more can be done.
  void Close();

  int GetSocket() const { return FSocket.Get(); }
  bool IsSecure() const { return FTls != nullptr; }

 private:
  TResult TlsResult(int outcome, size_t count);

  THandle FSocket;
  std::shared_ptr<ssl_st> FTls;
};

}  // namespace qz
