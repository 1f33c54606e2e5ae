#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Stream.h"

namespace qz {

/// The two wrappers of a deflated body that HTTP names: "gzip", and "deflate", which is the zlib format.
enum class TDeflateFormat { Gzip, Zlib };

/// Compresses a body that arrives in pieces. Raises EStreamError when zlib fails, which only a lack of memory causes.
class TDeflater {
 public:
  explicit TDeflater(TDeflateFormat format);
  ~TDeflater();

  /// Appends the compressed form of `bytes` to `output`.
  void Append(std::string_view bytes, std::string& output);
  /// Appends what is left, and the end of the format. The deflater is then done.
  void Finish(std::string& output);

 private:
  struct TState;
  void Run(std::string_view bytes, int flush, std::string& output);
  std::unique_ptr<TState> FState;
};

/// The whole of a text and then `size` bytes of a stream from its position, compressed.
std::string Deflate(TDeflateFormat format, std::string_view text, TStream* stream = nullptr, int64_t size = 0);

}  // namespace qz
