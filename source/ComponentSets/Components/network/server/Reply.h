#pragma once

#include "network/server/Response.h"

namespace qz {

/// What is sent for a text, memory or stream response. A stream that the response owns moves to the reply.
THttpReply MakeReply(TQzHTTPServerResponse& response);

/// Narrows a reply whose stream is a whole file to the one byte range that the request asks for (206), or refuses a
/// range beyond the end (416). Several ranges, or a malformed one, get the whole file.
void ApplyRange(const TQzHTTPServerRequest& request, THttpReply& reply);

/// Deflates a text body (text/*, JSON, JavaScript or XML) of 1 KiB or more when the request accepts gzip or deflate,
/// and tells whether it did. Every such reply gets "Vary: Accept-Encoding", as its form depends on that header; one
/// that the handler encoded itself, and one without a body, stay as they are.
bool Compress(const TQzHTTPServerRequest& request, std::string_view contentType, THttpReply& reply);

}  // namespace qz
