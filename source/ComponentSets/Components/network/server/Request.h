#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/DateTime.h"
#include "network/uQzHTTPBase.h"

namespace qz {

/// A method that is not named here, PATCH for one, is HttpVerbUnknown.
enum class HTTP_VERB : uint8_t {
  HttpVerbUnparsed,
  HttpVerbUnknown,
  HttpVerbInvalid,
  HttpVerbOPTIONS,
  HttpVerbGET,
  HttpVerbHEAD,
  HttpVerbPOST,
  HttpVerbPUT,
  HttpVerbDELETE,
  HttpVerbTRACE,
  HttpVerbCONNECT,
  HttpVerbTRACK,
  HttpVerbMOVE,
  HttpVerbCOPY,
  HttpVerbPROPFIND,
  HttpVerbPROPPATCH,
  HttpVerbMKCOL,
  HttpVerbLOCK,
  HttpVerbUNLOCK,
  HttpVerbSEARCH,
  HttpVerbMaximum
};
using enum HTTP_VERB;

/// "GET", "Unknown" and so on.
std::string_view QzHTTPVerbName(HTTP_VERB verb);

enum class HTTP_HEADER_ID : uint8_t { HttpHeaderContentType = 12, HttpHeaderAccept = 20, HttpHeaderAuthorization = 24 };
using enum HTTP_HEADER_ID;

/// What WaitForEvents answers, other than the index of an event.
inline constexpr uint32_t WaitTerminated = 2;
inline constexpr uint32_t WaitDisconnected = 3;
inline constexpr uint32_t WaitTimedOut = 258;
inline constexpr uint32_t WaitFailed = 0xFFFFFFFF;

class IQzBodyContent : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{2A7E94C1-D05B-4F68-A3B9-6C81E4F0527D}";

  virtual const std::string& GetContentType() const = 0;
  virtual int64_t GetSize() = 0;
  bool IsEmpty() { return GetSize() == 0; }
  /// The body's one stream, which lives as long as the body.
  virtual TStream& AsStream(bool rewind = true) = 0;
  /// All the bytes, not converted. The stream's position stays.
  virtual std::string AsString() = 0;
};

class TQzBodyContent : public TInterfacedObject, public virtual IQzBodyContent {
 public:
  TQzBodyContent(std::string_view contentType, std::unique_ptr<TStream> stream)
      : FContentType(contentType), FStream(std::move(stream)) {}

  const std::string& GetContentType() const override { return FContentType; }
  int64_t GetSize() override { return FStream->GetSize(); }
  TStream& AsStream(bool rewind = true) override;
  std::string AsString() override;

 private:
  std::string FContentType;
  std::unique_ptr<TStream> FStream;
};

/// The request that a handler answers. It, and the views it gives, live until the handler returns.
struct TQzHTTPServerRequest {
  /// Takes the message's body over and refers to the rest. Raises EQzHTTPException (400) for a bad host or target.
  explicit TQzHTTPServerRequest(THttpRequest& message);

  /// Null when the request has no body bytes.
  Ref<IQzBodyContent> GetBody() const { return FBody; }
  /// These are empty for what is absent. Header names ignore case; cookie names do not.
  std::string_view GetKnownHeaderValue(HTTP_HEADER_ID header) const;
  std::string_view GetUnknownHeaderValue(std::string_view name) const;
  std::string_view GetCookie(std::string_view name) const;

  /// Blocks until one of at most two events is set (its index), the server stops (WaitTerminated), the client hangs
  /// up (WaitDisconnected) or `timeOut` milliseconds pass (WaitTimedOut; negative for never). The lowest answer wins.
  uint32_t WaitForEvents(int64_t timeOut, std::initializer_list<const TSimpleEvent*> events) const;

  /// The message as received: request id, method, headers and remote address.
  const THttpRequest* HTTP_REQUEST;
  HTTP_VERB HttpVerb;
  TQzURLData UrlData;
  bool Secure;
  std::string RemoteIp;

  /// authNone for a request without credentials, which the server lets pass: the handler decides what that may do.
  /// A request with a token has the type with which the token was earned.
  TQzHTTPAuthentication AuthenticationType = authNone;
  std::string LogonName;
  std::string RoleName;
  /// 0 for never.
  TDateTime PasswordExp;
  /// The cookie that stands for the logon, whether the request brought it or the response issues it.
  std::string AuthTokenName;
  std::string AuthTokenId;
  TDateTime AuthTokenExp;
  /// The failed checks counted for this client and user, after this request added one.
  int AuthAttempt = 0;

 private:
  Ref<IQzBodyContent> FBody;
};
using PQzHTTPServerRequest = TQzHTTPServerRequest*;

}  // namespace qz
