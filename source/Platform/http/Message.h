#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/http/Socket.h"
#include "Platform/rtl/Stream.h"

namespace qz {

struct THttpHeader {
  std::string Name;
  std::string Value;
};
using THttpHeaders = std::vector<THttpHeader>;

/// The value of the first header of that name, ignoring case; empty when there is none.
std::string_view FindHeader(const THttpHeaders& headers, std::string_view name);

/// Appends `text` without its control characters, so that it cannot end its header line.
void AppendHeaderText(std::string& line, std::string_view text);

/// The standard text of a status code, such as "Not Found"; empty for a code that has none.
std::string_view HttpStatusMsg(int status);

/// A request as it was received.
struct THttpRequest {
  /// Unique in the process.
  uint64_t RequestId = 0;
  std::string Method;
  /// Still percent-encoded.
  std::string Target;
  THttpHeaders Headers;
  /// Null when the request has no body bytes.
  std::unique_ptr<TStream> Body;
  bool IsHttp11 = true;
  bool KeepAlive = true;

  TSocketAddress RemoteAddress;
  bool Secure = false;
  /// For a handler that waits: the connection's socket, and a handle that is signalled when the queue stops.
  int Socket = -1;
  int StopHandle = -1;
};

/// An answer to be sent. The connection adds Date, Content-Length and Connection.
class THttpReply {
 public:
  void AddHeader(std::string_view name, std::string_view value);
  /// The headers so far, each line with its CR LF.
  const std::string& GetHeaderLines() const { return FHeaderLines; }

  int Status = 200;
  /// Empty for the standard text.
  std::string Reason;
  /// The body is Text, followed by StreamSize bytes from the position of Stream.
  std::string Text;
  std::unique_ptr<TStream> Stream;
  int64_t StreamSize = 0;
  bool CloseConnection = false;

 private:
  std::string FHeaderLines;
};

/// Collects bytes in memory, and moves them to a nameless temporary file once they are many.
class TSpool {
 public:
  static constexpr size_t MemoryLimit = 1024 * 1024;

  /// Raises EStreamError when the file cannot be made or written.
  void Append(std::string_view bytes);
  /// The bytes as a stream at its start, or null when there are none. Leaves the spool empty.
  std::unique_ptr<TStream> Take();

 private:
  std::string FMemory;
  std::unique_ptr<TStream> FFile;
};

}  // namespace qz
