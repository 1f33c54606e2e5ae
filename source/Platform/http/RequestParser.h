#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Platform/http/Message.h"

namespace qz {

struct THttpLimits {
  /// Milliseconds that a connection may stay idle, take over a request's head, or stall in a body.
  int TimeOut = 120'000;
  /// Of the request line and headers together; beyond it the answer is 431.
  size_t MaxHeaderSize = 32 * 1024;
  /// Beyond it the answer is 413. An upload of more is rare enough that its application raises this.
  uint64_t MaxBodySize = uint64_t{32} << 20;
  /// A request that finds this many being answered gets 503.
  int MaxResponseThreads = 128;
};

/// Reads one request from bytes that arrive in pieces.
class THttpRequestParser {
 public:
  explicit THttpRequestParser(const THttpLimits& limits);
  ~THttpRequestParser();

  /// Takes what it can from the front of `input`. The caller offers the rest again, with more behind it.
  void Parse(std::string_view& input);

  /// The status with which the request must be refused, or 0.
  int GetRefusal() const;
  bool HasHead() const;
  bool IsDone() const;
  THttpRequest& GetRequest();

 private:
  class TGrammar;
  std::unique_ptr<TGrammar> FGrammar;
};

}  // namespace qz
