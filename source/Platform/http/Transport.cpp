/*
 * Performs HTTP calls through libcurl. Each call gets a transfer with its own easy handle, which
 * is configured, driven on the transport's multi handle until it ends, and then destroyed. The
 * multi and share handles outlive it, and so carry connections and cookies over to the next call.
 * During the transfer, callbacks collect the headers and body, while a check between polls looks
 * for stalls.
 */
#include "Platform/http/Transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// In milliseconds: the longest wait between two looks for a stall, so a time-out may be noticed
// about this much late.
constexpr int PollInterval = 50;

// One call, on an easy handle of its own.
class TTransfer {
 public:
  explicit TTransfer(const THttpCall& call) : FEasy(curl_easy_init()), FCall(call) {
    if (!FEasy) throw std::bad_alloc();
  }
  TTransfer(const TTransfer&) = delete;
  ~TTransfer() {
    // The easy handle goes first, as it still refers to the lists, which libcurl does not copy.
    curl_easy_cleanup(FEasy);
    curl_slist_free_all(FHeaders);
    curl_slist_free_all(FPinned);
  }

  THttpCallResult Run(CURLM* multi, CURLSH* cookies) {
    Set(CURLOPT_SHARE, cookies);
    SetUpRoute();
    SetUpMessage();
    SetUpSecurity();
    const CURLcode outcome = Drive(multi);
    // Comes before the outcome, because a callback that raised makes libcurl report a mere write
    // error, which would hide the cause.
    if (FCallbackFailure) std::rethrow_exception(FCallbackFailure);
    if (outcome != CURLE_OK) Fail(*FErrorText ? FErrorText : curl_easy_strerror(outcome));
    FResult.Status = static_cast<int>(Get<long>(CURLINFO_RESPONSE_CODE));
    FResult.Body = FBody.Take();
    return std::move(FResult);
  }

 private:
  // Without the URL, whose query may hold secrets.
  [[noreturn]] static void Fail(std::string_view reason) {
    throw EHttpTransportError(Format("The HTTP request failed: %s!", reason));
  }

  // The value passes through a variadic function, so its type must be exactly what libcurl reads
  // for the option: hence 1L, long{...} and curl_off_t at the calls.
  void Set(CURLoption option, auto value) {
    if (const CURLcode outcome = curl_easy_setopt(FEasy, option, value)) Fail(curl_easy_strerror(outcome));
  }

  template <class T>
  T Get(CURLINFO info) const {
    T value = 0;
    curl_easy_getinfo(FEasy, info, &value);
    return value;
  }

  void SetUpRoute() {
    Set(CURLOPT_ERRORBUFFER, FErrorText);
    // Keeps libcurl from using signals for its time-outs, which would disturb a process with
    // several threads.
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_URL, FCall.Url.c_str());
    Set(CURLOPT_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Set(CURLOPT_FOLLOWLOCATION, FCall.FollowRedirects ? 1L : 0L);
    if (!FCall.PinnedAddress.empty()) {
      FPinned = curl_slist_append(nullptr, FCall.PinnedAddress.c_str());
      if (!FPinned) throw std::bad_alloc();
      Set(CURLOPT_RESOLVE, FPinned);
    }
    Set(CURLOPT_MAXREDIRS, 10L);
    Set(CURLOPT_HTTP_VERSION, long{FCall.IsHttp11 ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_1_0});
    Set(CURLOPT_CONNECTTIMEOUT_MS, long{FCall.TimeOuts.ConnectTimeOut});
    if (FCall.Direct) Set(CURLOPT_PROXY, "");
  }

  void SetUpMessage() {
    const std::string& method = FCall.Method;
    if (method == "HEAD") {
      Set(CURLOPT_NOBODY, 1L);
    } else if (!FCall.Body.empty() || method == "POST" || method == "PUT") {
      // With an explicit size, the body may contain zero bytes, and an empty POST or PUT still
      // announces a length of 0.
      Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(FCall.Body.size()));
      Set(CURLOPT_POSTFIELDS, FCall.Body.data());
      // An empty header keeps libcurl from adding its own.
      if (FindHeader(FCall.Headers, "Content-Type").empty()) AddHeader("Content-Type", "");
    }
    // A body makes libcurl choose POST, so another method has to be put in its place: a DELETE
    // with a body would otherwise go out as POST.
    if (method != "POST" && method != "HEAD") {
      Set(CURLOPT_CUSTOMREQUEST, method.c_str());
      // libcurl keeps such a method through a redirect. Without its body a PUT would then store nothing.
      Set(CURLOPT_POSTREDIR, long{CURL_REDIR_POST_ALL});
    }
    for (const auto& [name, value] : FCall.Headers) AddHeader(name, value);
    Set(CURLOPT_HTTPHEADER, FHeaders);
    Set(CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    Set(CURLOPT_COOKIEFILE, "");
    Set(CURLOPT_HEADERFUNCTION, &Callback<&TTransfer::OnHeaderLine>);
    Set(CURLOPT_HEADERDATA, this);
    Set(CURLOPT_WRITEFUNCTION, &Callback<&TTransfer::OnBody>);
    Set(CURLOPT_WRITEDATA, this);
  }

  void AddHeader(std::string_view name, std::string_view value) {
    std::string line;
    AppendHeaderText(line, Format("%s: %s", name, value));
    // A failed append returns null and leaves the old list intact. FHeaders keeps that list until
    // the check has passed, so the destructor can still free it.
    curl_slist* longer = curl_slist_append(FHeaders, line.c_str());
    if (!longer) throw std::bad_alloc();
    FHeaders = longer;
  }

  void SetUpSecurity() {
    Set(CURLOPT_SSL_VERIFYPEER, FCall.VerifyCertificate ? 1L : 0L);
    Set(CURLOPT_SSL_VERIFYHOST, FCall.VerifyHostName ? 2L : 0L);
    if (!FCall.TrustedCertificatesFile.empty()) {
      Set(CURLOPT_CAINFO, FCall.TrustedCertificatesFile.c_str());
      // Without this, a default certificate directory could add authorities to those in the file.
      Set(CURLOPT_CAPATH, nullptr);
    }
    if (const auto& [user, password] = FCall.Credentials; !user.empty()) {
      Set(CURLOPT_USERNAME, user.c_str());
      Set(CURLOPT_PASSWORD, password.c_str());
      // AsChallenged sets both bits, and libcurl then picks a scheme once the server has named its
      // own. Basic alone is sent with the first request.
      Set(CURLOPT_HTTPAUTH, (FCall.AuthScheme != THttpAuthScheme::Digest ? CURLAUTH_BASIC : 0) |
                                (FCall.AuthScheme != THttpAuthScheme::Basic ? CURLAUTH_DIGEST : 0));
    }
    if (const auto& [user, password] = FCall.ProxyCredentials; !user.empty()) {
      Set(CURLOPT_PROXYUSERNAME, user.c_str());
      Set(CURLOPT_PROXYPASSWORD, password.c_str());
      Set(CURLOPT_PROXYAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    }
  }

  // Our own loop, because libcurl measures a stall only in whole seconds, and alike for both directions.
  CURLcode Drive(CURLM* multi) {
    if (const CURLMcode error = curl_multi_add_handle(multi, FEasy)) Fail(curl_multi_strerror(error));
    // Runs on every way out, and before the destructor cleans up the easy handle, which must have
    // left the multi handle by then. It also leaves no other transfer there, so a finished message
    // can only be this call's.
    const ScopeExit remove = [&] { curl_multi_remove_handle(multi, FEasy); };
    for (int count = 0;; curl_multi_poll(multi, nullptr, 0, PollInterval, nullptr)) {
      if (const CURLMcode error = curl_multi_perform(multi, &count)) Fail(curl_multi_strerror(error));
      if (const CURLMsg* done = curl_multi_info_read(multi, &count)) return done->data.result;
      if (HasStalled()) return CURLE_OPERATION_TIMEDOUT;
    }
  }

  bool HasStalled() {
    const auto sent = Get<curl_off_t>(CURLINFO_SIZE_UPLOAD_T);
    const bool connecting = Get<long>(CURLINFO_REQUEST_SIZE) == 0;
    const int64_t now = GetTickCount64();
    // The exchange stands first so that it runs even while connecting. Until a request has gone
    // out the clock keeps restarting, which leaves that phase to the connect time-out.
    if (std::exchange(FMoved, sent + FReceived) != sent + FReceived || connecting) FLastMove = now;
    // With 400 of 1000 body bytes sent and no answer yet, the send limit holds: at 30,000 ms, a
    // last move at 5,000 fails from 35,000 on. An empty body, or the first byte of an answer,
    // switches to the receive limit.
    const bool sending = sent < std::ssize(FCall.Body) && FReceived == 0;
    const int limit = sending ? FCall.TimeOuts.SendTimeOut : FCall.TimeOuts.ReceiveTimeOut;
    return limit > 0 && now - FLastMove >= limit;
  }

  // No exception may cross libcurl.
  template <void (TTransfer::*Method)(std::string_view)>
  static size_t Callback(char* bytes, size_t, size_t count, void* self) {
    auto& transfer = *static_cast<TTransfer*>(self);
    try {
      transfer.FReceived += static_cast<int64_t>(count);
      (transfer.*Method)({bytes, count});
      return count;
    } catch (...) {
      transfer.FCallbackFailure = std::current_exception();
      return CURL_WRITEFUNC_ERROR;
    }
  }

  void OnHeaderLine(std::string_view line) {
    // A status line starts a new answer and drops the headers collected so far. The sizeof counts
    // the terminating zero, so 13 characters go, the space included: "HTTP/1.1 200 OK" leaves
    // "OK". The min keeps substr from raising on a shorter line.
    if (line.starts_with("HTTP/")) {
      // Only the last answer counts, after challenges and redirects.
      FResult = {.Reason = std::string(Trim(line.substr(std::min(line.size(), sizeof "HTTP/1.1 200"))))};
    } else if (const size_t colon = line.find(':'); colon != line.npos) {
      // Split at the first colon only, so a URL in the value stays whole. A repeated header gets
      // an entry each time.
      FResult.Headers.push_back({std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1)))});
    }
  }

  // libcurl withholds the bodies of redirects and challenges that it follows up itself, so they do
  // not mix with the final one.
  void OnBody(std::string_view bytes) { FBody.Append(bytes); }

  CURL* const FEasy;
  // Not a copy, and libcurl reads the body straight from it, so the call must outlive the
  // transfer.
  const THttpCall& FCall;
  curl_slist* FHeaders = nullptr;
  curl_slist* FPinned = nullptr;
  char FErrorText[CURL_ERROR_SIZE] = "";
  std::exception_ptr FCallbackFailure;

  THttpCallResult FResult;
  TSpool FBody;
  int64_t FReceived = 0;
  // No byte count equals -1, so the first look counts as movement and starts the clock.
  int64_t FMoved = -1;
  int64_t FLastMove = 0;
};

}  // namespace

THttpTransport::THttpTransport() {
  // Runs once per process, at the first transport. Its result is kept, so after a failure later
  // transports raise as well.
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (started == CURLE_OK) {
    FCookies.reset(curl_share_init(), curl_share_cleanup);
    FMulti.reset(curl_multi_init(), curl_multi_cleanup);
  }
  if (!FCookies || !FMulti) throw EHttpTransportError("The HTTP transport cannot be started!");
  // No lock functions are set, so the share must not be used by two threads at once.
  curl_share_setopt(FCookies.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

THttpCallResult THttpTransport::Perform(const THttpCall& call) {
  return TTransfer(call).Run(FMulti.get(), FCookies.get());
}

}  // namespace qz
