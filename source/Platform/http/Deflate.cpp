/*
 * Compresses through zlib, appending to a string that the caller owns. Append and Finish both end
 * in Run and differ in the flush mode they pass. Finish comes once, after the last Append, since
 * it writes the trailer of the format. Deflate makes that whole sequence for a text followed by
 * part of a stream.
 */
#include "Platform/http/Deflate.h"

#include <zlib.h>

#include <algorithm>

#include "Platform/rtl/Format.h"

namespace qz {
namespace {

// zlib's window bits: 15 with 16 added for the gzip wrapper.
int WindowBits(TDeflateFormat format) { return format == TDeflateFormat::Gzip ? 15 + 16 : 15; }

[[noreturn]] void Fail(const char* operation, int status) {
  throw EStreamError(Format("zlib failed to %s: %d!", operation, status));
}

}  // namespace

struct TDeflater::TState {
  z_stream Stream{};
};

TDeflater::TDeflater(TDeflateFormat format) : FState(std::make_unique<TState>()) {
  const int status =
      deflateInit2(&FState->Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits(format), 8, Z_DEFAULT_STRATEGY);
  if (status != Z_OK) Fail("start", status);
}

TDeflater::~TDeflater() { deflateEnd(&FState->Stream); }

void TDeflater::Run(std::string_view bytes, int flush, std::string& output) {
  z_stream& stream = FState->Stream;
  // zlib's input pointer may be declared without const, but deflate only reads through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  // A completely filled output may mean that zlib holds more, so the loop goes on even with no
  // input left. With Z_FINISH, only Z_STREAM_END ends it normally.
  do {
    const size_t before = output.size();
    // At least 64 bytes, so that a call with little or no input still has room to write.
    const size_t room = std::max<size_t>(deflateBound(&stream, stream.avail_in), 64);
    output.resize(before + room);
    stream.next_out = reinterpret_cast<Bytef*>(output.data() + before);
    stream.avail_out = static_cast<uInt>(room);
    const int status = deflate(&stream, flush);
    // Z_BUF_ERROR is let through, as it only says that no progress was possible in this call.
    if (status == Z_STREAM_ERROR) Fail("compress", status);
    // Cuts off the unused room: of 100 bytes offered with 30 left over, 70 stay.
    output.resize(output.size() - stream.avail_out);
    if (status == Z_STREAM_END) return;
  } while (stream.avail_in > 0 || stream.avail_out == 0 || flush == Z_FINISH);
}

void TDeflater::Append(std::string_view bytes, std::string& output) {
  // In blocks, as zlib counts in 32 bits.
  for (size_t at = 0; at < bytes.size(); at += 1 << 30) Run(bytes.substr(at, 1 << 30), Z_NO_FLUSH, output);
}

void TDeflater::Finish(std::string& output) { Run({}, Z_FINISH, output); }

std::string Deflate(TDeflateFormat format, std::string_view text, TStream* stream, int64_t size) {
  TDeflater deflater(format);
  std::string output;
  deflater.Append(text, output);
  char block[64 * 1024];
  while (stream && size > 0) {
    // Never reads past the size asked for: 100000 bytes are taken as at most 65536 and then, after
    // a full read, 34464. A stream that ends sooner just ends the body.
    const size_t count = stream->Read(block, static_cast<size_t>(std::min<int64_t>(size, sizeof block)));
    if (count == 0) break;
    deflater.Append({block, count}, output);
    size -= static_cast<int64_t>(count);
  }
  deflater.Finish(output);
  return output;
}

}  // namespace qz
