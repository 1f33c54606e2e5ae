/*
 * Turns a finished response into the reply that is sent. MakeReply comes first and brings status,
 * headers and body into a THttpReply, whose body is either Text or StreamSize bytes from the
 * position of Stream. ApplyRange and Compress then alter that reply. A deflated reply can no
 * longer be narrowed, as Compress drops the stream that ApplyRange positions, and Compress in turn
 * leaves a 206 alone.
 */
#include "network/server/Reply.h"

#include <algorithm>
#include <optional>

#include "Platform/http/Deflate.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

void AddHeaders(const TQzHTTPServerResponse& response, THttpReply& reply) {
  if (!response.GetContentType().empty()) reply.AddHeader("Content-Type", response.GetContentType());
  for (const auto& [name, value] : response.GetHeaders()) {
    // None of these three names is copied as a header. Once a "Connection: close" is seen, a later
    // Connection header cannot undo it.
    if (SameText(name, "Connection")) {
      reply.CloseConnection |= SameText(value, "close");
    } else if (!SameText(name, "Content-Length") && !SameText(name, "Transfer-Encoding")) {
      reply.AddHeader(name, value);
    }
  }
  if (reply.Status != 401) return;
  for (std::string_view challenge : Split(response.GetWwwAuthenticate(), '\n')) {
    reply.AddHeader("WWW-Authenticate", challenge);
  }
}

// A slow client is served long after the handler, when a borrowed stream may be gone.
std::unique_ptr<TStream> CopyRest(TStream& stream) {
  TSpool spool;
  char block[16 * 1024];
  while (const size_t count = stream.Read(block, sizeof block)) spool.Append({block, count});
  return spool.Take();
}

// Half-open: End is the first byte that is not sent, so the length is End - Start.
struct TByteRange {
  int64_t Start, End;
};

// "bytes=2-5", "bytes=2-" or "bytes=-4". The result is empty, or worse, when it lies beyond the size.
std::optional<TByteRange> ParseRange(std::string_view header, int64_t size) {
  constexpr std::string_view unit = "bytes=";
  if (!StartsText(header, unit)) return std::nullopt;
  const auto bounds = Split(header.substr(unit.size()), '-');
  if (bounds.size() != 2) return std::nullopt;
  const auto first = TryStrToInt<int64_t>(bounds[0]), last = TryStrToInt<int64_t>(bounds[1]);
  // Of 10 bytes, "-4" gives 6 to 10, and "-20" is cut down to the whole file. "-0" gives 10 to 10,
  // which is empty and leads to a 416.
  if (bounds[0].empty() && last) return TByteRange{size - std::min(*last, size), size};
  if (first && bounds[1].empty()) return TByteRange{*first, size};
  // Of 10 bytes, "2-5" gives 2 to 6, and "20-30" gives 20 to 10, which ApplyRange refuses. The 1
  // is added after the minimum is taken, so the largest int64_t as the last byte does not
  // overflow.
  if (first && last && *first <= *last) return TByteRange{*first, std::min(*last, size - 1) + 1};
  return std::nullopt;
}

bool IsText(std::string_view contentType) {
  // Parameters are cut off first, so that a charset or the like cannot make a type count as text.
  const std::string_view type = contentType.substr(0, contentType.find(';'));
  return StartsText(type, "text/") || ContainsText(type, "json") || ContainsText(type, "javascript") ||
         ContainsText(type, "xml");
}

// "gzip, deflate;q=0.5, br": the first of the two that the client takes, gzip when both are equal. "*" stands for
// each of them that is not named, so "gzip;q=0, *" takes deflate.
std::optional<TDeflateFormat> AcceptedFormat(std::string_view acceptEncoding) {
  std::optional<double> gzip, deflate;
  double any = 0;
  for (const std::string_view item : Split(acceptEncoding, ',')) {
    const std::vector<std::string_view> parts = Split(item, ';');
    const std::string_view name = Trim(parts[0]);
    double quality = 1;
    for (size_t i = 1; i < parts.size(); ++i) {
      const std::string_view parameter = Trim(parts[i]);
      // A quality that is not a number counts as 0, which refuses that coding.
      if (StartsText(parameter, "q=")) quality = StrToFloatDef(parameter.substr(2), 0);
    }
    if (SameText(name, "gzip") || SameText(name, "x-gzip")) gzip = quality;
    if (SameText(name, "deflate")) deflate = quality;
    if (name == "*") any = quality;
  }
  const double gzipQuality = gzip.value_or(any), deflateQuality = deflate.value_or(any);
  if (gzipQuality <= 0 && deflateQuality <= 0) return std::nullopt;
  // In HTTP, "deflate" means the zlib format and not a bare deflate stream.
  return gzipQuality >= deflateQuality ? TDeflateFormat::Gzip : TDeflateFormat::Zlib;
}

}  // namespace

THttpReply MakeReply(TQzHTTPServerResponse& response) {
  THttpReply reply;
  reply.Status = response.GetStatusCode();
  if (response.GetStatusDescription() != "OK") reply.Reason = response.GetStatusDescription();
  AddHeaders(response, reply);

  if (TStream* stream = response.GetResponseStream()) {
    reply.Stream = response.GetReleaseContent() ? response.ExtractResponseStream() : CopyRest(*stream);
    // Bytes before the current position are not part of the body. A position past the end gives 0
    // and not a negative size.
    if (reply.Stream) reply.StreamSize = std::max<int64_t>(0, reply.Stream->GetSize() - reply.Stream->GetPosition());
  } else if (response.GetResponseType() == rtMemory) {
    reply.Text = AsChars(response.GetResponseMemory());
  } else {
    // A stream response whose stream is null also ends up here; its text was cleared when the type
    // was set, so the body is empty.
    reply.Text = response.GetResponseText();
  }
  return reply;
}

void ApplyRange(const TQzHTTPServerRequest& request, THttpReply& reply) {
  if (reply.Status != 200) return;
  reply.AddHeader("Accept-Ranges", "bytes");
  // Files are sent without a validator, so no If-Range can match.
  if (request.HttpVerb != HttpVerbGET || !request.GetUnknownHeaderValue("If-Range").empty()) return;
  const int64_t size = reply.StreamSize;
  const auto range = ParseRange(request.GetUnknownHeaderValue("Range"), size);
  if (!range) return;

  // A text that the handler chose for its 200 would not fit a 206 or 416.
  reply.Reason.clear();
  if (range->Start >= range->End) {
    reply.Status = 416;
    reply.AddHeader("Content-Range", Format("bytes */%d", size));
    reply.StreamSize = 0;
    return;
  }
  reply.Status = 206;
  reply.AddHeader("Content-Range", Format("bytes %d-%d/%d", range->Start, range->End - 1, size));
  // Start counts from the beginning of the stream, so this is right only for a stream that stood
  // at 0, as a whole file does.
  reply.Stream->SetPosition(range->Start);
  reply.StreamSize = range->End - range->Start;
}

bool Compress(const TQzHTTPServerRequest& request, std::string_view contentType, THttpReply& reply) {
  constexpr size_t Smallest = 1024;
  const int64_t size = std::ssize(reply.Text) + reply.StreamSize;
  if (size < static_cast<int64_t>(Smallest) || reply.Status < 200 || reply.Status == 204 || reply.Status == 206 ||
      reply.Status == 304 || !IsText(contentType) || ContainsText(reply.GetHeaderLines(), "Content-Encoding:")) {
    return false;
  }
  // Added before the format is chosen, because a plain reply depends on the request's header as
  // much as a deflated one does, and a cache has to know that.
  reply.AddHeader("Vary", "Accept-Encoding");
  const auto format = AcceptedFormat(request.GetUnknownHeaderValue("Accept-Encoding"));
  if (!format) return false;
  // The stream has to be read before it is dropped. From here on the whole body is in Text.
  reply.Text = Deflate(*format, reply.Text, reply.Stream.get(), reply.StreamSize);
  reply.Stream.reset();
  reply.StreamSize = 0;
  reply.AddHeader("Content-Encoding", *format == TDeflateFormat::Gzip ? "gzip" : "deflate");
  return true;
}

}  // namespace qz
