/*
 * Gives a handler a readable view of the received message. The constructor works out verb, URL and
 * address once and takes the body over, while headers and cookies are looked up in the message at
 * each call, so the message has to outlive the request. Reads of the body share one stream and
 * thus one position. WaitForEvents lets a handler block and still notice a server stop or a client
 * that hangs up.
 */
#include "network/server/Request.h"

#include <poll.h>

#include <algorithm>
#include <array>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// Indexed by HTTP_VERB, so order and number have to match that enum.
constexpr std::array<std::string_view, 21> VerbNames = {
    "Unparsed", "Unknown", "Invalid", "OPTIONS",  "GET",       "HEAD",  "POST", "PUT",    "DELETE", "TRACE",  "CONNECT",
    "TRACK",    "MOVE",    "COPY",    "PROPFIND", "PROPPATCH", "MKCOL", "LOCK", "UNLOCK", "SEARCH", "Maximum"};

HTTP_VERB VerbOf(std::string_view method) {
  // A method that is not in the list, such as PATCH, gives index 21, past SEARCH, and "Unparsed"
  // gives 0, before OPTIONS; both become HttpVerbUnknown. The comparison is exact, so "get" does
  // too.
  const auto verb = static_cast<HTTP_VERB>(std::ranges::find(VerbNames, method) - VerbNames.begin());
  return verb >= HttpVerbOPTIONS && verb <= HttpVerbSEARCH ? verb : HttpVerbUnknown;
}

TQzURLData UrlOf(const THttpRequest& message) {
  std::string_view host = FindHeader(message.Headers, "Host");
  if (host.empty()) host = "localhost";
  const std::string_view target = message.Target == "*" ? "/" : std::string_view(message.Target);

  // A target is a path, or a whole URL as it is sent to a proxy.
  std::string url;
  url.reserve(8 + host.size() + target.size());
  if (target.starts_with('/')) url.append(message.Secure ? "https://" : "http://").append(host);
  auto data = TQzURLData::Parse(std::move(url.append(target)));
  if (!data || std::ranges::any_of(host, [](char c) { return c == '/' || c == '?' || c == '#' || c == '@'; })) {
    throw EQzHTTPException("Bad Request", 400);
  }
  return std::move(*data);
}

}  // namespace

std::string_view QzHTTPVerbName(HTTP_VERB verb) { return VerbNames.at(static_cast<size_t>(verb)); }

TStream& TQzBodyContent::AsStream(bool rewind) {
  if (rewind) FStream->SetPosition(0);
  return *FStream;
}

std::string TQzBodyContent::AsString() {
  // AsStream moves the shared stream to 0, so a caller that is halfway through it needs its
  // position back.
  const int64_t position = FStream->GetPosition();
  std::string bytes = AsStream().ReadToEnd();
  FStream->SetPosition(position);
  return bytes;
}

TQzHTTPServerRequest::TQzHTTPServerRequest(THttpRequest& message)
    : HTTP_REQUEST(&message),
      HttpVerb(VerbOf(message.Method)),
      UrlData(UrlOf(message)),
      Secure(message.Secure),
      RemoteIp(QzIPAddrToStr(message.RemoteAddress)) {
  // UrlOf has run by now, so a request that it refuses leaves the body with the message.
  if (message.Body)
    FBody = MakeRef<TQzBodyContent>(GetKnownHeaderValue(HttpHeaderContentType), std::move(message.Body));
}

std::string_view TQzHTTPServerRequest::GetKnownHeaderValue(HTTP_HEADER_ID header) const {
  switch (header) {
    case HttpHeaderContentType: return GetUnknownHeaderValue("Content-Type");
    case HttpHeaderAccept: return GetUnknownHeaderValue("Accept");
    case HttpHeaderAuthorization: return GetUnknownHeaderValue("Authorization");
  }
  return {};
}

std::string_view TQzHTTPServerRequest::GetUnknownHeaderValue(std::string_view name) const {
  return FindHeader(HTTP_REQUEST->Headers, name);
}

std::string_view TQzHTTPServerRequest::GetCookie(std::string_view name) const {
  for (std::string_view cookie : Split(GetUnknownHeaderValue("Cookie"), ';')) {
    cookie = Trim(cookie);
    // The first "=" has to stand right after the name: a search for "a" passes over "ab=1", and a
    // value may itself contain "=".
    if (cookie.find('=') == name.size() && cookie.starts_with(name)) return cookie.substr(name.size() + 1);
  }
  return {};
}

uint32_t TQzHTTPServerRequest::WaitForEvents(int64_t timeOut, std::initializer_list<const TSimpleEvent*> events) const {
  // A third event would overwrite the entry of the stop handle.
  QZ_ASSERT(events.size() <= WaitTerminated);
  // Each entry's index is its answer; those with no descriptor are passed over.
  pollfd entries[] = {
      {-1, POLLIN}, {-1, POLLIN}, {HTTP_REQUEST->StopHandle, POLLIN}, {HTTP_REQUEST->Socket, POLLRDHUP}};
  for (pollfd* entry = entries; const TSimpleEvent* event : events) entry++->fd = event->GetHandle();

  const int ready = Poll(entries, std::size(entries), timeOut);
  if (ready <= 0) return ready == 0 ? WaitTimedOut : WaitFailed;
  // Several entries may be ready at once and the first is taken: with event 1 and a server stop,
  // the answer is 1.
  return static_cast<uint32_t>(std::ranges::find_if(entries, &pollfd::revents) - entries);
}

}  // namespace qz
