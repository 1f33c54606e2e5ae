#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "network/server/Request.h"

namespace qz {

class TQzCustomHTTPServer;

enum class TQzHTTPServerResponseType : uint8_t { rtText, rtMemory, rtStream, rtFile };
using enum TQzHTTPServerResponseType;

/// The answer that a handler fills in. It starts as 200 "OK" with an empty "text/html" text.
///
/// Control characters in the status text and in headers are dropped when it is sent.
class TQzHTTPServerResponse : public TObject {
 public:
  TQzHTTPServerResponse(TQzCustomHTTPServer* server, TQzHTTPServerRequest* request);
  ~TQzHTTPServerResponse() override;

  TQzCustomHTTPServer* GetHTTPServer() const { return FServer; }
  TQzHTTPServerRequest* GetRequest() const { return FRequest; }

  int GetStatusCode() const { return FStatusCode; }
  void SetStatusCode(int value) { FStatusCode = value; }
  /// While it is "OK" or empty, a status other than 200 is sent with its standard text.
  const std::string& GetStatusDescription() const { return FStatusDescription; }
  void SetStatusDescription(std::string_view value) { FStatusDescription = value; }
  const std::string& GetContentType() const { return FContentType; }
  void SetContentType(std::string_view value) { FContentType = value; }
  /// The challenges sent with a 401, one to a line.
  const std::string& GetWwwAuthenticate() const { return FWwwAuthenticate; }
  void SetWwwAuthenticate(std::string_view value) { FWwwAuthenticate = value; }

  /// Appends a header, also when there is one of that name. The server alone writes Content-Length,
  /// Transfer-Encoding and Connection, but honours "Connection: close".
  void AddUnknownHeader(std::string_view name, std::string_view value);
  const TQzHTTPHeaders& GetHeaders() const { return FHeaders; }
  /// Sets the cookie of exactly that name. The value carries its own attributes, such as "; Path=/".
  virtual void AddCookie(std::string_view name, std::string_view value);
  /// The value, with attributes, that AddCookie was given; empty when there is none.
  std::string_view GetCookie(std::string_view name) const;

  TQzHTTPServerResponseType GetResponseType() const { return FResponseType; }
  /// Drops the content of every other type. The file name stays, though only a file response uses it.
  void SetResponseType(TQzHTTPServerResponseType value);

  const std::string& GetResponseText() const { return FText; }
  /// Asserts that the response holds no buffer or stream; SetResponseType(rtText) drops those.
  void SetResponseText(std::string text);

  ByteSpan GetResponseMemory() const { return FMemory; }
  void SetResponseMemory(Bytes buffer);

  TStream* GetResponseStream() const { return FStream; }
  /// The body is the stream from its position on; null is an empty body. Asserts a text or stream response.
  /// ReleaseContent says whether the response frees the stream; one that it does not own is copied after the handler
  /// returns, and must live until then.
  void SetResponseStream(TStream* stream);
  /// The same, and sets ReleaseContent.
  void SetResponseStream(std::unique_ptr<TStream> stream);
  bool GetReleaseContent() const { return FReleaseContent; }
  void SetReleaseContent(bool value) { FReleaseContent = value; }
  /// Hands over a stream that the response owns; null for any other.
  std::unique_ptr<TStream> ExtractResponseStream();

  const std::string& GetResponseFileName() const { return FFileName; }
  /// Asserts a text or file response. An empty name is an empty body; a file that cannot be opened gives 404.
  void SetResponseFileName(std::string_view fileName);
  /// Whether a file response honours a request for one byte range.
  bool GetPartialContent() const { return FPartialContent; }
  void SetPartialContent(bool value) { FPartialContent = value; }

 private:
  void DropStream();

  TQzCustomHTTPServer* FServer;
  TQzHTTPServerRequest* FRequest;
  int FStatusCode = 200;
  std::string FStatusDescription = "OK";
  std::string FContentType = "text/html";
  std::string FWwwAuthenticate;
  TQzHTTPHeaders FHeaders;

  TQzHTTPServerResponseType FResponseType = rtText;
  std::string FText;
  Bytes FMemory;
  TStream* FStream = nullptr;
  std::string FFileName;
  bool FReleaseContent = false;
  bool FPartialContent = false;
};

/// Stands for a class of responses: `ResponseClassOf<TMyResponse>`.
using TQzHTTPServerResponseClass = std::unique_ptr<TQzHTTPServerResponse> (*)(TQzCustomHTTPServer*,
                                                                              TQzHTTPServerRequest*);

template <class Response>
std::unique_ptr<TQzHTTPServerResponse> ResponseClassOf(TQzCustomHTTPServer* server, TQzHTTPServerRequest* request) {
  return std::make_unique<Response>(server, request);
}

}  // namespace qz
