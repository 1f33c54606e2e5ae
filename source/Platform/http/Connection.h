#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "Platform/http/Channel.h"
#include "Platform/http/RequestParser.h"

namespace qz {

using THttpHandler = std::function<THttpReply(THttpRequest&)>;

/// The HTTP/1.1 conversation with one client. It never waits for the client: it remembers how far it came, so that any
/// thread can take it further when the socket is ready. One thread at a time takes it further.
class THttpConnection {
 public:
  /// The limits must outlive the connection.
  THttpConnection(TChannel channel, const TSocketAddress& peer, const THttpLimits& limits);

  /// Reads, answers and writes as far as it can, and tells what it needs next: Readable once it has read all that the
  /// socket had, Writable once the socket takes no more, or Nothing when its turn is over with work still in hand.
  /// Once the peer has ended its side (`peerEnded`), it reads on to that end rather than stop at a short read.
  TWaitFor Advance(const THttpHandler& handler, bool peerEnded);

  int GetSocket() const { return FChannel.GetSocket(); }
  /// The tick count after which the client has kept the server waiting for too long. Any thread may ask.
  int64_t GetDeadline() const { return FDeadline.load(std::memory_order_relaxed); }
  /// Closes the socket now; the connection can do nothing more.
  void Close() { FChannel.Close(); }

 private:
  TWaitFor Receive(const THttpHandler& handler, bool peerEnded);
  void Consume(std::string_view input, const THttpHandler& handler);
  void Queue(THttpReply reply, const THttpRequest& request);
  void FillOutput();
  /// Nothing, Writable or Closed.
  TWaitFor Send();
  void ExtendDeadline() { FDeadline.store(GetTickCount64() + FLimits.TimeOut, std::memory_order_relaxed); }

  TChannel FChannel;
  const TSocketAddress FPeer;
  const THttpLimits& FLimits;
  std::atomic<int64_t> FDeadline = 0;

  /// Present from a request's first byte to its answer.
  std::optional<THttpRequestParser> FParser;
  /// Received and not yet parsed.
  std::string FInput;
  bool FInputIsPipelined = false;

  /// What is to be sent: FOutput from FSent on, then FStreamLeft bytes of FStream.
  std::string FOutput;
  size_t FSent = 0;
  std::unique_ptr<TStream> FStream;
  int64_t FStreamLeft = 0;
  /// The last answer is queued; what still arrives is dropped.
  bool FClosing = false;
};

}  // namespace qz
