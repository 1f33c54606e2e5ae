#include "Platform/http/RequestParser.h"

#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/status.hpp>

#include "Platform/rtl/Text.h"

namespace qz {

namespace http = boost::beast::http;
using boost::beast::error_code;
using BeastText = boost::beast::string_view;

// Here, so that only one file pays for compiling Beast.
std::string_view HttpStatusMsg(int status) {
  const http::status known = http::int_to_status(status);
  return known == http::status::unknown ? std::string_view() : std::string_view(http::obsolete_reason(known));
}

class THttpRequestParser::TGrammar : public http::basic_parser<true> {
 public:
  explicit TGrammar(const THttpLimits& limits) : FMaxHeaderSize(limits.MaxHeaderSize) {
    header_limit(static_cast<uint32_t>(limits.MaxHeaderSize));
    body_limit(limits.MaxBodySize);
    Request.Headers.reserve(12);
  }

  void Parse(std::string_view& input) {
    // Some clients end a body with a line break that they do not count.
    while (!got_some() && (input.starts_with('\r') || input.starts_with('\n'))) input.remove_prefix(1);

    while (!input.empty() && !is_done() && Refusal == 0) {
      const bool inHead = !is_header_done();
      error_code error;
      const size_t used = put(boost::asio::buffer(input.data(), input.size()), error);
      input.remove_prefix(used);
      if (inHead) FHeadSize += used;

      // Beast bounds each piece of a head, but neither their sum nor an unfinished chunk header or trailer.
      const bool starved = error == http::error::need_more;
      const size_t held = (inHead ? FHeadSize : 0) + (starved ? input.size() : 0);
      if (held > FMaxHeaderSize || error == http::error::header_limit) {
        Refusal = 431;
      } else if (starved) {
        return;
      } else if (error) {
        Refusal = error == http::error::body_limit ? 413 : 400;
      } else if (inHead && is_header_done()) {
        Refusal = CheckHead();
      }
    }
  }

  THttpRequest Request;
  int Refusal = 0;

 private:
  int CheckHead() {
    Request.KeepAlive = keep_alive();
    int hosts = 0;
    for (const auto& [name, value] : Request.Headers) {
      hosts += SameText(name, "Host");
      // Any other framing could be read one way here and another way by a proxy in front.
      if (SameText(name, "Transfer-Encoding") && !(SameText(value, "chunked") && Request.IsHttp11)) return 400;
    }
    return hosts == 1 || (hosts == 0 && !Request.IsHttp11) ? 0 : 400;
  }

  void on_request_impl(http::verb, BeastText method, BeastText target, int version, error_code&) override {
    Request.Method = method;
    Request.Target = target;
    Request.IsHttp11 = version >= 11;
  }
  void on_field_impl(http::field, BeastText name, BeastText value, error_code&) override {
    // Trailers are dropped: they must not pose as headers.
    if (!FPastHead) Request.Headers.push_back({name, value});
  }
  void on_header_impl(error_code&) override { FPastHead = true; }
  size_t on_body_impl(BeastText bytes, error_code&) override {
    FBody.Append(bytes);
    return bytes.size();
  }
  size_t on_chunk_body_impl(uint64_t, BeastText bytes, error_code& error) override {
    return on_body_impl(bytes, error);
  }
  void on_finish_impl(error_code&) override { Request.Body = FBody.Take(); }

  void on_response_impl(int, BeastText, int, error_code&) override {}
  void on_body_init_impl(const boost::optional<uint64_t>&, error_code&) override {}
  void on_chunk_header_impl(uint64_t, BeastText, error_code&) override {}

  const size_t FMaxHeaderSize;
  size_t FHeadSize = 0;
  bool FPastHead = false;
  TSpool FBody;
};

THttpRequestParser::THttpRequestParser(const THttpLimits& limits) : FGrammar(std::make_unique<TGrammar>(limits)) {}
THttpRequestParser::~THttpRequestParser() = default;

void THttpRequestParser::Parse(std::string_view& input) {
  try {
    FGrammar->Parse(input);
  } catch (const EStreamError&) {
    FGrammar->Refusal = 507;
  }
}

int THttpRequestParser::GetRefusal() const { return FGrammar->Refusal; }
bool THttpRequestParser::HasHead() const { return FGrammar->is_header_done(); }
bool THttpRequestParser::IsDone() const { return FGrammar->is_done(); }
THttpRequest& THttpRequestParser::GetRequest() { return FGrammar->Request; }

}  // namespace qz
