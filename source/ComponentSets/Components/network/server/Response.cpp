/*
 * Keeps the content of a response in step with its type. The setters of content go through
 * SetResponseType, which drops what the other types held. FReleaseContent tells whether FStream is
 * owned, and DropStream and ExtractResponseStream rely on it, so it has to describe the current
 * stream whenever one is dropped. Cookies have no store of their own: they are Set-Cookie headers,
 * found again by name.
 */
#include "network/server/Response.h"

#include <algorithm>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

auto FindCookie(auto& headers, std::string_view name) {
  return std::ranges::find_if(headers, [&](const TQzHTTPHeader& header) {
    return SameText(header.Name, "Set-Cookie") && header.Value.find('=') == name.size() &&
           header.Value.starts_with(name);
  });
}

}  // namespace

TQzHTTPServerResponse::TQzHTTPServerResponse(TQzCustomHTTPServer* server, TQzHTTPServerRequest* request)
    : FServer(server), FRequest(request) {
  FHeaders.reserve(12);
}

TQzHTTPServerResponse::~TQzHTTPServerResponse() { DropStream(); }

void TQzHTTPServerResponse::AddUnknownHeader(std::string_view name, std::string_view value) {
  FHeaders.push_back({std::string(name), std::string(value)});
}

void TQzHTTPServerResponse::AddCookie(std::string_view name, std::string_view value) {
  const std::string cookie = std::string(name).append("=").append(value);
  // Overwriting the header that was found, attributes and all, avoids sending the cookie twice.
  if (const auto found = FindCookie(FHeaders, name); found != FHeaders.end()) {
    found->Value = cookie;
  } else {
    AddUnknownHeader("Set-Cookie", cookie);
  }
}

std::string_view TQzHTTPServerResponse::GetCookie(std::string_view name) const {
  const auto found = FindCookie(FHeaders, name);
  // The view points into FHeaders, so it may dangle once a header is added or the cookie is set
  // again.
  return found == FHeaders.end() ? "" : std::string_view(found->Value).substr(name.size() + 1);
}

// FFileName is left alone because LoadFile switches to rtText first and reads the name afterwards.
void TQzHTTPServerResponse::SetResponseType(TQzHTTPServerResponseType value) {
  if (value != rtText) FText.clear();
  if (value != rtMemory) FMemory.clear();
  if (value != rtStream) DropStream();
  FResponseType = value;
}

void TQzHTTPServerResponse::SetResponseText(std::string text) {
  QZ_ASSERT(!FStream && FMemory.empty(), "The response already holds a stream or a buffer!");
  SetResponseType(rtText);
  FText = std::move(text);
  FReleaseContent = false;
}

void TQzHTTPServerResponse::SetResponseMemory(Bytes buffer) {
  SetResponseType(rtMemory);
  FMemory = std::move(buffer);
}

void TQzHTTPServerResponse::SetResponseStream(TStream* stream) {
  QZ_ASSERT(FResponseType == rtText || FResponseType == rtStream, "The response is not a text or stream response!");
  // Setting the same stream again must not free it.
  if (stream != FStream) DropStream();
  SetResponseType(rtStream);
  FStream = stream;
}

void TQzHTTPServerResponse::SetResponseStream(std::unique_ptr<TStream> stream) {
  // The smart pointer still owns the stream during this call. FReleaseContent is set only at the
  // end, because the call needs its old value to decide whether the previous stream is freed.
  SetResponseStream(stream.get());
  FStream = stream.release();
  FReleaseContent = true;
}

std::unique_ptr<TStream> TQzHTTPServerResponse::ExtractResponseStream() {
  // Clearing FStream as it is handed out keeps the destructor from freeing the stream a second
  // time.
  return std::unique_ptr<TStream>(FReleaseContent ? std::exchange(FStream, nullptr) : nullptr);
}

void TQzHTTPServerResponse::DropStream() {
  // This frees an owned stream; a borrowed one is merely forgotten by the next line.
  ExtractResponseStream().reset();
  FStream = nullptr;
}

void TQzHTTPServerResponse::SetResponseFileName(std::string_view fileName) {
  QZ_ASSERT(FResponseType == rtText || FResponseType == rtFile, "The response is not a text or file response!");
  FFileName = fileName;
  SetResponseType(rtFile);
  FReleaseContent = false;
}

}  // namespace qz
