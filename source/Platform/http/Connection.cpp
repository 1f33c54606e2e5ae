#include "Platform/http/Connection.h"

#include <algorithm>
#include <atomic>
#include <ctime>

#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

constexpr int StepsPerTurn = 32;
constexpr int64_t SendBlockSize = 64 * 1024;
constexpr int LingerTime = 2000;

std::atomic<uint64_t> LastRequestId = 0;

const std::string& DateLine() {
  thread_local time_t second = 0;
  thread_local std::string line;
  if (const time_t now = time(nullptr); std::exchange(second, now) != now) {
    line = "Date: " + FormatDateTime("ddd, dd mmm yyyy hh:nn:ss", UnixToDateTime(now)) + " GMT\r\n";
  }
  return line;
}

}  // namespace

THttpConnection::THttpConnection(TChannel channel, const TSocketAddress& peer, const THttpLimits& limits)
    : FChannel(std::move(channel)), FPeer(peer), FLimits(limits) {
  ExtendDeadline();
}

TWaitFor THttpConnection::Advance(const THttpHandler& handler, bool peerEnded) {
  // Once the socket has had no more to give, its next bytes wake the caller again.
  bool drained = false;
  for (int step = 0; step < StepsPerTurn; ++step) {
    if (!FOutput.empty()) {
      if (const TWaitFor wait = Send(); wait != TWaitFor::Nothing) return wait;
    } else if (std::exchange(FInputIsPipelined, false)) {
      Consume({}, handler);
    } else if (drained) {
      return TWaitFor::Readable;
    } else if (const TWaitFor wait = Receive(handler, peerEnded); wait != TWaitFor::Nothing) {
      // TLS may have to write before it can read on.
      if (wait != TWaitFor::Readable) return wait;
      drained = true;
    }
  }
  // A busy client goes to the back of the line.
  return TWaitFor::Nothing;
}

// Readable when it has read all there was.
TWaitFor THttpConnection::Receive(const THttpHandler& handler, bool peerEnded) {
  char buffer[TChannel::ReadSize];
  const auto [count, wait] = FChannel.Read(buffer);
  if (count > 0 && !FClosing) Consume({buffer, count}, handler);
  // No edge follows an end that came with the bytes just read, so only reading again finds it.
  return count > 0 && peerEnded ? TWaitFor::Nothing : wait;
}

void THttpConnection::Consume(std::string_view input, const THttpHandler& handler) {
  if (!FParser) {
    FParser.emplace(FLimits);
    ExtendDeadline();  // Once for the whole head, so that trickling it gains nothing.
  }
  const bool hadHead = FParser->HasHead();
  if (!FInput.empty()) input = FInput.append(input);
  FParser->Parse(input);
  FInput = std::string(input);

  THttpRequest& request = FParser->GetRequest();
  if (const int status = FParser->GetRefusal()) {
    THttpReply refusal;
    refusal.Status = status;
    refusal.CloseConnection = true;
    Queue(std::move(refusal), request);
  } else if (FParser->IsDone()) {
    request.RequestId = LastRequestId.fetch_add(1, std::memory_order_relaxed) + 1;
    request.RemoteAddress = FPeer;
    request.Secure = FChannel.IsSecure();
    request.Socket = GetSocket();
    Queue(handler(request), request);
  } else if (FParser->HasHead()) {
    ExtendDeadline();
    if (!hadHead && request.IsHttp11 && SameText(FindHeader(request.Headers, "Expect"), "100-continue")) {
      FOutput = "HTTP/1.1 100 Continue\r\n\r\n";
    }
  }
}

void THttpConnection::Queue(THttpReply reply, const THttpRequest& request) {
  const int status = reply.Status >= 200 && reply.Status <= 999 ? reply.Status : 500;
  const bool hasLength = status != 204 && status != 304;
  FClosing = reply.CloseConnection || !request.KeepAlive;

  FOutput.reserve(256 + reply.GetHeaderLines().size() + reply.Text.size());
  FOutput = "HTTP/1.1 ";
  AppendInt(FOutput, status);
  FOutput += ' ';
  AppendHeaderText(FOutput, reply.Reason.empty() ? HttpStatusMsg(status) : reply.Reason);
  FOutput.append(sLineBreak).append(reply.GetHeaderLines()).append(DateLine());
  if (hasLength) {
    FOutput += "Content-Length: ";
    AppendInt(FOutput, std::ssize(reply.Text) + reply.StreamSize);
    FOutput += sLineBreak;
  }
  if (FClosing || !request.IsHttp11) FOutput += FClosing ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  FOutput += sLineBreak;

  if (hasLength && request.Method != "HEAD") {
    FOutput += reply.Text;
    FStream = std::move(reply.Stream);
    FStreamLeft = reply.StreamSize;
    FillOutput();  // A small body leaves in one packet with its head.
  }
  FParser.reset();
  FInputIsPipelined = !FClosing && !FInput.empty();
  ExtendDeadline();
}

void THttpConnection::FillOutput() {
  if (const int64_t count = std::min(FStreamLeft, SendBlockSize); count > 0) {
    const size_t start = FOutput.size();
    FOutput.resize(start + count);
    FStream->ReadBuffer(&FOutput[start], count);
    FStreamLeft -= count;
  }
  if (FStreamLeft == 0) FStream.reset();
}

TWaitFor THttpConnection::Send() {
  const auto [count, wait] = FChannel.Write(std::string_view(FOutput).substr(FSent));
  if (count == 0) return wait;
  ExtendDeadline();
  FSent += count;
  if (FSent < FOutput.size()) return TWaitFor::Nothing;

  FSent = 0;
  FOutput.clear();
  FillOutput();
  if (!FOutput.empty()) return TWaitFor::Nothing;

  FOutput.shrink_to_fit();  // An idle connection holds no buffers.
  if (FClosing) {
    // Closing with input unread would reset the connection, and the client could lose the answer.
    FChannel.EndWriting();
    FDeadline.store(GetTickCount64() + LingerTime, std::memory_order_relaxed);
  }
  return TWaitFor::Nothing;
}

}  // namespace qz
