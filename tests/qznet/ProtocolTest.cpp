/*
 * Checks the server and its parsers against exact bytes. The first three tests call the address,
 * URL and request types directly; those on the Protocol fixture start a server on loopback and
 * look at what a client gets back. Limits and the raw handler are set on Server before Serve
 * starts it. HttpConnection serves where the order of answers or the closing matters, Get where
 * one answer is enough.
 */
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <optional>

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"
#include "ServerFixture.h"

namespace qz::test {
namespace {

using Protocol = ServerFixture;

// Chunks of 3 and 2 bytes make the body "abcde". The first size carries an extension and a trailer
// follows the zero chunk; neither may show up in the body.
constexpr std::string_view ChunkedPost =
    "POST /c HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nLate: 1\r\n\r\n";

TEST(SocketAddress, WritesItsHostAsText) {
  // Only addresses under ::ffff:0:0/96 are written as IPv4. The last case has 0xFFFE in place of
  // 0xFFFF and must stay IPv6, its bytes 1, 2, 3, 4 pairing into 102:304.
  const std::pair<std::array<uint8_t, 16>, std::string_view> cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}, "0.0.0.0"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 255, 255, 255, 255}, "255.255.255.255"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 0, 200, 7}, "10.0.200.7"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFE, 1, 2, 3, 4}, "::fffe:102:304"},
  };
  for (const auto& [host, text] : cases) EXPECT_EQ(TSocketAddress{.Host = host}.ToString(), text);
}

TEST(URLData, SplitsEveryPart) {
  // Escapes are decoded once: %2541 becomes %41 and not A, while + and a % without two hex digits
  // stay. QueryString and Resource keep their escapes, and Origin keeps the brackets that Hostname
  // drops.
  const auto url = TQzURLData::Parse("HTTPS://me:p%40ss@[::1]:8443/shop/img/a%20b+%2541%.png?q=%20#top").value();
  const std::string parts[] = {url.Scheme,  url.Username, url.Password,    url.Hostname, url.Origin,
                               url.SubPath, url.Document, url.QueryString, url.Fragment, url.Resource};
  EXPECT_EQ(Join(parts, "|"),
            "https|me|p@ss|::1|https://[::1]:8443|shop/img|a b+%41%.png|q=%20|top|/shop/img/a%20b+%2541%.png?q=%20");
  EXPECT_EQ(url.Port, 8443);
  EXPECT_EQ(TQzURLData::Parse("https://host?a/b")->FilePath, "/");
  EXPECT_EQ(TQzURLData::Parse("https://host")->Port, 443);
  for (auto bad : {"/path", "http://", "http://h:65536/", "http://a<b/", "http://[::1/", "http://h/%00"}) {
    EXPECT_FALSE(TQzURLData::Parse(bad)) << bad;
  }
}

TEST(RequestParser, ReadsARequestHoweverItIsCut) {
  for (size_t step = 1; step <= ChunkedPost.size(); ++step) {
    THttpRequestParser parser({});
    std::string held;
    for (size_t i = 0; i < ChunkedPost.size(); i += step) {
      // Parse moves the view past what it has used, so the rest must be kept and put before the
      // next piece.
      std::string_view input = held.append(ChunkedPost.substr(i, step));
      parser.Parse(input);
      // The view points into held, so the rest is copied out before held is overwritten.
      held = std::string(input);
    }
    ASSERT_TRUE(parser.IsDone()) << step;
    EXPECT_EQ(parser.GetRequest().Body->ReadToEnd(), "abcde");
    EXPECT_EQ(parser.GetRequest().Headers.size(), 2u) << "the trailer is no header";
  }
}

TEST_F(Protocol, OneConnectionCarriesManyRequestsInOrder) {
  Serve(Echo);
  HttpConnection connection(Port);
  const HttpAnswer head = connection.Call({"HEAD", "/h"});
  // "HEAD /h -" is 9 bytes: the length is told although the answer to a HEAD carries no body.
  EXPECT_EQ(head.Header("Content-Length"), "9");
  EXPECT_EQ(head.Header("X-Content-Type-Options"), "nosniff");
  EXPECT_TRUE(head.Header("Date").ends_with(" GMT"));
  EXPECT_EQ(connection.Call({"PROPPATCH", "http://other/a%20b?x"}).Body, "PROPPATCH /a b -");
  EXPECT_EQ(connection.Call({"PATCH", "/", {}, "x"}).Body, "Unknown / x");

  // The blank line after the first request must be skipped before the next request line. All 101
  // requests go out in one Send, before an answer is read.
  std::string burst = std::string(ChunkedPost) + "\r\n";
  for (int i = 0; i < 100; ++i) burst += HttpCall{.Target = Format("/%d", i)}.Text();
  connection.Send(burst);
  EXPECT_EQ(connection.Receive().Body, "POST /c abcde");
  for (int i = 0; i < 100; ++i) ASSERT_EQ(connection.Receive().Body, Format("GET /%d -", i));

  // HTTP/1.0 needs no Host and closes by default; the first request keeps the connection open only
  // by asking for it.
  connection.Send("GET /old HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /old HTTP/1.0\r\n\r\n");
  EXPECT_EQ(connection.Receive().Header("Connection"), "keep-alive");
  EXPECT_EQ(connection.Receive().Header("Connection"), "close");
  EXPECT_TRUE(connection.Ends());
}

// Sends the bytes, stops writing, and reads until the server closes: empty when it has not within Patience.
std::optional<std::string> SendAndEndWriting(int port, std::string_view bytes) {
  const THandle socket = THandle::Checked(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0), "open a socket");
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(static_cast<uint16_t>(port))};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  QZ_ASSERT(connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  // One send must take the whole text, which suits these short requests; MSG_NOSIGNAL turns a
  // closed peer into a failed assertion instead of a SIGPIPE.
  QZ_ASSERT(send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes));
  shutdown(socket.Get(), SHUT_WR);
  std::string answer;
  // Patience starts anew with each read, so it bounds a silence and not the whole answer.
  for (pollfd entry{socket.Get(), POLLIN}; Poll(&entry, 1, Patience) == 1;) {
    char buffer[4096];
    const ssize_t count = recv(socket.Get(), buffer, sizeof buffer, 0);
    if (count <= 0) return answer;
    answer.append(buffer, count);
  }
  return std::nullopt;
}

// The end often arrives with the last bytes; the server must see it then, not at the idle time-out.
TEST_F(Protocol, AClientThatStopsWritingGetsItsAnswersAndTheEnd) {
  // Longer than the wait for a silence, so an end brought by the time-out would come too late and
  // give nullopt.
  Server.GetLimits().TimeOut = 10 * Patience;
  Serve(Echo);
  const std::pair<std::string, std::vector<std::string_view>> cases[] = {
      {HttpCall{.Target = "/a"}.Text(), {"GET /a -"}},
      {HttpCall{.Target = "/a"}.Text() + HttpCall{"POST", "/b", {}, "xy"}.Text(), {"GET /a -", "POST /b xy"}},
      {HttpCall{.Target = "/a"}.Text() + "GET /cut", {"GET /a -"}},
      {"GET /cut", {}},
  };
  for (const auto& [bytes, bodies] : cases) {
    const std::optional<std::string> answer = SendAndEndWriting(Port, bytes);
    ASSERT_TRUE(answer) << "still open: " << bytes;
    // Walks over the answers: past the blank line of one, then past its body, 8 bytes for "GET /a
    // -". Ending at the size proves that nothing follows the last; with no bodies expected, the
    // answer must be empty.
    size_t from = 0;
    for (const std::string_view body : bodies) {
      from = answer->find("\r\n\r\n", from);
      ASSERT_NE(from, std::string::npos) << bytes;
      EXPECT_EQ(answer->substr(from + 4, body.size()), body) << bytes;
      from += 4 + body.size();
    }
    EXPECT_EQ(from, answer->size()) << *answer;
  }
}

TEST_F(Protocol, TextOfAKilobyteOrMoreIsDeflatedWhenTheClientTakesIt) {
  // "/<size>?<content type>" answers that many bytes of that type.
  Serve([](Request& request, Response& response) {
    response.SetContentType(QzPercentDecode(request.UrlData.QueryString));
    response.SetResponseText(std::string(StrToInt(request.UrlData.Document), 'a'));
    // A body that the handler encoded itself.
    if (!request.GetUnknownHeaderValue("X-Encoded").empty()) response.AddUnknownHeader("Content-Encoding", "br");
  });
  struct Case {
    std::string Target, AcceptEncoding, Encoding;
    bool Varies;
  };
  // Vary follows from type and size alone, so it is sent even when the client takes neither
  // encoding. The higher q wins, q=0 forbids, and * stands for the encodings not named: "gzip;q=0,
  // *" leaves deflate, while a bare * gives gzip.
  for (const Case& test : std::vector<Case>{
           {"/1024?text/html", "gzip", "gzip", true},
           {"/1023?text/html", "gzip", "", false},
           {"/5000?application/json;%20charset=utf-8", "deflate", "deflate", true},
           {"/5000?application/javascript", "gzip;q=0, deflate", "deflate", true},
           {"/5000?text/xml", "deflate;q=0.5, gzip", "gzip", true},
           {"/5000?application/soap+xml", "*", "gzip", true},
           {"/5000?text/plain", "gzip;q=0, *", "deflate", true},
           {"/5000?text/plain", "deflate;q=0, *;q=0.5", "gzip", true},
           {"/5000?text/plain", "br", "", true},
           {"/5000?text/plain", "gzip;q=0", "", true},
           {"/5000?text/plain", "", "", true},
           {"/5000?image/png", "gzip, deflate", "", false},
           {"/5000?application/octet-stream", "gzip", "", false},
       }) {
    std::vector<std::string> headers;
    if (!test.AcceptEncoding.empty()) headers.push_back("Accept-Encoding: " + test.AcceptEncoding);
    const HttpAnswer answer = Get(test.Target, headers);
    const size_t size = StrToInt(test.Target.substr(1, test.Target.find('?') - 1));
    EXPECT_EQ(answer.Header("Content-Encoding"), test.Encoding) << test.Target << " " << test.AcceptEncoding;
    EXPECT_EQ(answer.Header("Vary"), test.Varies ? "Accept-Encoding" : "") << test.Target;
    if (test.Encoding.empty()) {
      EXPECT_EQ(answer.Body, std::string(size, 'a')) << test.Target;
    } else {
      EXPECT_LT(answer.Body.size(), size / 10) << test.Target;
      // Here deflate means the zlib format with its two-byte header, not a bare deflate stream.
      EXPECT_EQ(answer.Body.substr(0, 2), test.Encoding == "gzip" ? "\x1f\x8b" : "\x78\x9c") << test.Target;
    }
  }
  // A body that already has a Content-Encoding must go out unchanged, since compressing it again
  // would no longer match that header.
  const HttpAnswer encoded = Get("/5000?text/plain", {"Accept-Encoding: gzip", "X-Encoded: 1"});
  EXPECT_EQ(encoded.Header("Content-Encoding"), "br");
  EXPECT_EQ(encoded.Body, std::string(5000, 'a'));
}

TEST_F(Protocol, ALargeBodyIsInvitedSpooledAndSentBack) {
  Serve([](Request& request, Response& response) {
    TStream& body = request.GetBody()->AsStream();
    // The reason phrase carries the name of the stream class to the client, which shows whether
    // the body went to a file.
    response.SetStatusDescription(body.ClassName());
    response.SetResponseText(body.ReadToEnd());
  });
  std::string body;
  for (int i = 0; body.size() < 3 * TSpool::MemoryLimit; ++i) body += std::to_string(i);
  HttpConnection connection(Port);
  // Only the head goes out at first; the body waits for the 100, as Expect asks.
  connection.Send(HttpCall{"PUT", "/", {"Expect: 100-continue", Format("Content-Length: %d", body.size())}}.Text());
  ASSERT_EQ(connection.Receive().Status, 100);
  connection.Send(body);
  const HttpAnswer answer = connection.Receive();
  EXPECT_EQ(answer.Reason, "TFileStream");
  EXPECT_TRUE(answer.Body == body);
}

TEST_F(Protocol, MalformedRequestsAreRefusedAndClosed) {
  Server.GetLimits().MaxBodySize = 1000;
  Serve(Echo);
  const std::string post = "POST / HTTP/1.1\r\nHost: h\r\n";
  std::string manyHeaders;
  while (manyHeaders.size() < 40'000) manyHeaders += "A: b\r\n";
  // The length 1001 is refused as soon as it is declared, with no body sent. The last two cases
  // never end their line, so the server must give up by size and not wait for the rest.
  const std::pair<std::string, int> cases[] = {
      {"\x16\x03\x01 nonsense\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\n\r\n", 400},
      {"GET nowhere HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a%00 HTTP/1.1\r\nHost: h\r\n\r\n", 400},
      {"GET /a HTTP/1.1\r\nHost: h/other\r\n\r\n", 400},
      {post + "Host: twice\r\n\r\n", 400},
      {post + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
      {post + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
      {post + "Transfer-Encoding: gzip\r\n\r\n", 400},
      {post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n\r\n", 400},
      {post + "Content-Length: 1001\r\n\r\n", 413},
      {post + manyHeaders + "\r\n", 431},
      {"GET /" + std::string(100'000, 'a'), 431},
      {post + "Transfer-Encoding: chunked\r\n\r\n1;" + std::string(100'000, 'a'), 431},
  };
  for (const auto& [text, status] : cases) {
    HttpConnection connection(Port);
    connection.Send(text);
    EXPECT_EQ(connection.Receive().Status, status) << text.substr(0, 80);
    EXPECT_TRUE(connection.Ends());
  }
  EXPECT_EQ(Get("/").Status, 200);
}

TEST_F(Protocol, AHandlersTextsCannotBreakTheAnswerApart) {
  // Line breaks are taken out, so the text after them stays in the same line. The handler's
  // Content-Length gives way to the real one, 0 for an empty body. A cookie replaces an earlier
  // one only if the whole name is equal: the second Id takes the place of the first, while Id-Long
  // stays.
  Serve([](Request&, Response& response) {
    response.SetStatusCode(409);
    response.SetStatusDescription("Not\r\nEvil: now");
    response.AddUnknownHeader("Note", "a\r\nEvil: b");
    response.AddUnknownHeader("Content-Length", "99");
    response.AddCookie("Id-Long", "1");
    response.AddCookie("Id", "2");
    response.AddCookie("Id", "3; Path=/");
  });
  const HttpAnswer answer = Get("/");
  EXPECT_EQ(answer.Reason, "NotEvil: now");
  EXPECT_EQ(answer.Header("Note"), "aEvil: b");
  EXPECT_EQ(Join(answer.AllHeaders("Content-Length"), "|"), "0");
  EXPECT_EQ(Join(answer.AllHeaders("Set-Cookie"), "|"), "Id-Long=1|Id=3; Path=/");
}

TEST_F(Protocol, FailuresAreAnsweredByTheirKind) {
  Serve([](Request& request, Response& response) {
    EXPECT_EQ(HTTPRequest(), &request);
    // Set before each failure, so the error answer must drop the half-made stream. For
    // "/assertion" no branch applies and SetResponseText itself fails, because a stream is already
    // set.
    response.SetResponseStream(std::make_unique<TMemoryStream>(std::string("half done")));
    const std::string& kind = request.UrlData.Document;
    if (kind == "missing") throw EQzHTTPNotFound("No such thing", 404);
    // The message of a plain exception must not reach the client, unlike those of the two HTTP
    // exceptions.
    if (kind == "plain") throw Exception("/secret/path");
    if (kind == "lost") throw EQzHTTPConnection("Terminated", -1);
    if (kind == "stop") response.GetHTTPServer()->SetActive(false);
    response.SetResponseText("on top of a stream");
  });
  // "/stop" comes before "/assertion", so the last request also shows that the server still runs.
  const std::pair<std::string, std::string_view> cases[] = {{"/missing", "404 No such thing"},
                                                            {"/plain", "500 Internal Server Error"},
                                                            {"/lost", "503 Terminated"},
                                                            {"/stop", "500 Internal Server Error"},
                                                            {"/assertion", "500 Internal Server Error"}};
  for (const auto& [target, expected] : cases) {
    const HttpAnswer answer = Get(target);
    EXPECT_EQ(Format("%d %s", answer.Status, answer.Body), expected);
  }
}

TEST_F(Protocol, ARawHandlerReplacesThePipeline) {
  // Echo would answer "GET / -", so the address in the body shows that this handler took its
  // place.
  Server.OnResponseRaw = [](auto*, TQzHTTPServerResponseThread& thread) {
    thread.Reply.Text = thread.Request.RemoteIp;
  };
  Serve(Echo);
  EXPECT_EQ(Get("/", {BasicAuthorization("no", "body")}).Body, "127.0.0.1");
}

TEST_F(Protocol, BadSettingsLeaveTheServerInactive) {
  Serve(Echo);
  TQzCustomHTTPServer other;
  // Each start fails at another stage: reading the binding, loading the certificate, listening on
  // a port that Server holds. The same object is tried again each time, so a failed start must not
  // hinder the next.
  const std::pair<std::string, std::string> cases[] = {
      {"ftp://host/", "EQzHTTPInvalidArgument: \"ftp://host/\" is not a valid binding!"},
      {"https://127.0.0.1:0/", "ESocketError: Cannot use the certificate \"\": No such file or directory!"},
      {Format("http://127.0.0.1:%d/", Port),
       Format("ESocketError: Cannot listen on 127.0.0.1:%d: Address already in use!", Port)}};
  for (const auto& [binding, error] : cases) {
    other.GetBindings().SetText(binding);
    EXPECT_RAISES(other.SetActive(true), error);
    EXPECT_FALSE(other.GetActive());
  }
  // Port 0 lets the system choose, so equal ports show that both bindings share one listener. The
  // 501 comes from having no handler.
  other.SetBindings(TStringList{"http://localhost:0/a/", "http://localhost:0/b/"});
  other.SetActive(true);
  EXPECT_EQ(Fetch(other.GetPort(1), {}).Status, 501);
  EXPECT_EQ(other.GetPort(0), other.GetPort(1));
}

}  // namespace
}  // namespace qz::test
