/*
 * Sends requests to a server on loopback and checks how a path chooses its protocol, how errors
 * are worded in the format asked for, where the session id is taken from, and what the log and the
 * thread names show of a request. Tests often run a table of cases through Get, Call or Fetch once
 * Start has been called; Get and Call take a path below /localserver/, Fetch a full target.
 * LogCapture is added to a logger that outlives the test, so it has to be removed again. The
 * masking table calls QzMaskSecrets directly, with no server.
 */
#include <regex>

#include "AppServerFixture.h"
#include "Platform/rtl/Text.h"
#include "ipc/appserver/Road.h"

namespace qz::test {
namespace {

using Road = AppServerFixture;

TEST_F(Road, APreflightGetsTheFixedHeadersAndNothingElse) {
  Start();
  const HttpAnswer answer = Call("OPTIONS", "json/Nothing/At/All", {"Origin: https://shop.example"});
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(answer.Body, "");
  EXPECT_EQ(answer.Header("Access-Control-Allow-Origin"), "https://shop.example");
  EXPECT_EQ(answer.Header("Access-Control-Allow-Credentials"), "true");
  EXPECT_EQ(answer.Header("Access-Control-Max-Age"), "1000");
  EXPECT_EQ(answer.Header("Access-Control-Allow-Methods"), "POST, GET, PUT, DELETE, PATCH, OPTIONS, HEAD");
  // Without an Origin the answer is a star. A browser rejects a star together with credentials, so
  // a preflight that names its origin gets that origin back.
  EXPECT_EQ(Get("json/Shop/Add?A=1&B=2").Header("Access-Control-Allow-Origin"), "*");
}

TEST_F(Road, PathsAreRoutedByTheirFirstSegment) {
  Start();
  struct Case {
    std::string Target;
    int Status;
    std::string Reason;
  };
  // The reasons are compared in their encoded form: + for a blank, %21 for an exclamation mark,
  // %22 for a quote. A percent sign itself becomes %25, so the broken escape %zz is quoted as
  // %25zz.
  for (const Case& test : std::vector<Case>{
           {"/other/json/Shop/Add", 400, "The+request+cannot+be+fulfilled+due+to+bad+syntax%21"},
           {"/localserver/json", 400, "The+specified+request+url+does+not+contain+a+valid+protocol%21"},
           {"/localserver/doc/Shop/Add", 400, "The+specified+protocol+%22doc%22+is+not+valid%21"},
           {"/localserver/sx/Shop/Add", 400, "The+specified+protocol+%22sx%22+is+not+valid%21"},
           {"/localserver/x/crossdomain.xml", 200, "OK"},
           {"/localserver/axyz/Shop/Add?A=1&B=2", 200, "OK"},
           {"/localserver/api/Shop/Add?A=1&B=2", 500, "Internal+Server+Error+%28EQzHTTPInvalidArgument%29"},
           // A broken escape is the client's fault, whichever reader meets it first.
           {"/localserver/json/Shop/Echo?Text=%zz", 400, "Invalid+QueryString+%28malformed+escape+%22%25zz%22%29%21"},
           {"/localserver/rest/Shop/Add?A=1&B=2%", 400, "Invalid+QueryString+%28malformed+escape+%22%25%22%29%21"},
           {"/localserver/soap/Shop?WSDL%4", 400, "Invalid+QueryString+%28malformed+escape+%22%254%22%29%21"},
       }) {
    const HttpAnswer answer = Fetch(Port, {.Target = test.Target});
    EXPECT_EQ(answer.Status, test.Status) << test.Target;
    EXPECT_EQ(answer.Reason, test.Reason) << test.Target;
  }
  EXPECT_TRUE(Get("x/clientaccesspolicy.xml").Body.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\" ?>  <access"));
  EXPECT_EQ(Get("jxyz/Shop/Add?A=1&B=2").Body, "3") << "JSON by its length";
}

TEST_F(Road, ErrorsAreAnsweredInTheFormatAskedFor) {
  Start();
  struct Case {
    std::string Accept;
    std::string ContentType;
    std::string Body;
  };
  // The text decodes to a quoted string with angle brackets in it, which tells the formats apart:
  // JSON escapes the quotes, XML the brackets, and plain text neither.
  const std::string fail = "json/Shop/Fail?Text=%22a%20%3Cb%3E%22";
  for (const Case& test : std::vector<Case>{
           {"application/json", "application/json; charset=utf-8",
            R"({"className":"EQzAppServerHTTPException","errorCode":"E42","errorMessage":"\"a <b>\""})"},
           {"text/xml", "text/xml",
            "<Error><ClassName>EQzAppServerHTTPException</ClassName><ErrorCode>E42</ErrorCode>"
            "<ErrorMessage>\"a &lt;b&gt;\"</ErrorMessage></Error>"},
           {"text/x-other", "text/plain; charset=utf-8", "\"a <b>\""},
           {"*/*", "text/plain; charset=utf-8", "\"a <b>\""},
       }) {
    const HttpAnswer answer = Get(fail, {"Accept: " + test.Accept});
    EXPECT_EQ(answer.Status, 409) << test.Accept;
    EXPECT_EQ(answer.Header("Content-Type"), test.ContentType) << test.Accept;
    EXPECT_EQ(answer.Body, test.Body) << test.Accept;
  }
  const HttpAnswer crash = Get("json/Shop/Crash", {"Accept: application/json"});
  EXPECT_EQ(crash.Status, 500);
  EXPECT_EQ(crash.Reason, "Internal+Server+Error+%28EConvertError%29");
  EXPECT_EQ(crash.Body, R"({"className":"EConvertError","errorCode":"500","errorMessage":"Boom <b>"})");

  // The entities in the request are decoded when it is parsed, so the fault string matches only if
  // the message is escaped again on its way out. The fault actor is the last part of the path, as
  // requested.
  const HttpAnswer fault = Call("POST", "soap/Shop.asmx", {"Content-Type: text/xml", "SOAPAction: \"Shop/Fail\""},
                                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                "<Fail><Text>a &lt;b&gt; &amp; c</Text></Fail></soap:Body></soap:Envelope>");
  EXPECT_EQ(fault.Status, 409);
  EXPECT_NE(fault.Body.find("<faultstring>a &lt;b&gt; &amp; c</faultstring><faultActor>Shop.asmx</faultActor>"),
            std::string::npos)
      << fault.Body;
}

// A message may quote whatever bytes a client sent; the XML, HTML and SOAP answers stay documents that a parser reads.
TEST_F(Road, ErrorBodiesStayWellFormedWhateverTheMessageQuotes) {
  Start();
  struct Case {
    HttpAnswer Answer;
    std::string Expected;
  };
  // XML allows tab, line feed and carriage return below 32 and no other control character, so 01
  // and 1F become U+FFFD while the other three stay. The byte FF cannot occur in UTF-8 and is
  // replaced in the same way. The answers are fetched while the table is built.
  for (const auto& [answer, expected] : std::vector<Case>{
           {Get("json/Shop/Fail?Text=a%01b%1Fc%09d%0Ae%0Df", {"Accept: text/xml"}),
            "<ErrorMessage>a\uFFFDb\uFFFDc\td\ne\rf</ErrorMessage>"},
           {Get("json/a%FFb/X", {"Accept: text/xml"}), "module \"a\uFFFDb\" does not exist"},
           {Get("x%1Bb/y"), "<div>The specified protocol \"x\uFFFDb\" is not valid!</div>"},
           {Call("POST", "soap/a%01b", {"Content-Type: text/xml", "SOAPAction: \"x\""}, "<x/>"),
            "<faultActor>a\uFFFDb</faultActor>"},
       }) {
    EXPECT_NE(answer.Body.find(expected), std::string::npos) << answer.Body;
    // What a lenient load would let pass, and a strict parser refuses.
    EXPECT_TRUE(IsValidUtf8(answer.Body)) << answer.Body;
    // Where char is signed, the bytes of a character beyond ASCII are negative; the test for c >=
    // 0 keeps them from counting as control characters.
    EXPECT_FALSE(std::ranges::any_of(answer.Body, [](char c) {
      return c >= 0 && c < ' ' && c != '\t' && c != '\n' && c != '\r';
    })) << answer.Body;
  }
}

TEST_F(Road, AJSONPCallbackMustBeANameAndErrorsCallTheirOwn) {
  Start();
  EXPECT_EQ(Get("jsonp/Shop/Add?A=2&B=3&callback=shop.done").Body, R"(shop.done({"success": true, "value": 5});)");
  // The callback is written in front of the answer as script, so text that is not a plain,
  // possibly dotted name is refused, and the refusal must not repeat it.
  const HttpAnswer evil = Get("jsonp/Shop/Add?A=2&B=3&callback=alert(1)//");
  EXPECT_EQ(evil.Status, 400);
  EXPECT_EQ(evil.Body.find("alert"), std::string::npos);
  // An error is sent to the error function if one is named, else to the success name with Error
  // added, so success=cb gives cbError. With only callback, or with an error value such as a(b)
  // that is no name, it goes to onError.
  for (const auto& [query, callback] :
       {std::pair("success=cb", "cbError("), std::pair("error=fail&success=cb", "fail("),
        std::pair("callback=cb", "onError("), std::pair("error=a(b)&callback=c", "onError(")}) {
    const HttpAnswer answer = Get(std::string("jsonp/Shop/Crash?") + query);
    EXPECT_EQ(answer.Status, 500) << query;
    EXPECT_TRUE(answer.Body.starts_with(callback)) << query << ": " << answer.Body;
  }
}

TEST_F(Road, AnUnknownModuleIs404InEveryProtocol) {
  Start();
  EXPECT_EQ(Get("json/Nothing/Add", {"Accept: application/json"}).Body.substr(0, 30),
            R"({"className":"EQzHTTPNotFound")");
  EXPECT_EQ(Get("rest/Nothing/Add").Status, 404);
  const HttpAnswer soap = Call("POST", "soap/Nothing", {"Content-Type: text/xml", "SOAPAction: \"Add\""}, "<x/>");
  EXPECT_EQ(soap.Status, 404);
  EXPECT_NE(soap.Body.find("<soap:Fault><faultcode>soap:Server</faultcode>"), std::string::npos) << soap.Body;
  // The logon is checked before the module, so a client without credentials gets 401 and does not
  // learn that the module is missing.
  EXPECT_EQ(Get("soap/Nothing?WSDL").Status, 401) << "a description needs a logon";
  EXPECT_EQ(Get("soap/Shop?wsdl2").Status, 404);
}

// A query's or a form's values keep the control characters they encode, as JSON text does.
TEST_F(Road, ControlCharactersReachAMethodWhateverItsFormat) {
  Start();
  const std::string form = "Content-Type: application/x-www-form-urlencoded";
  EXPECT_EQ(Get("json/Shop/Echo?Text=line1%0Aline2%09tab").Body, R"("line1\nline2\ttab")");
  // The line break at the end of the body belongs to the form and not to the value, so it is
  // dropped, while the encoded %0D%0A inside stays.
  EXPECT_EQ(Call("POST", "json/Shop/Echo", {form}, "Text=a%0Ab%09c%0D%0Ad\r\n").Body, R"("a\nb\tc\r\nd")");
  EXPECT_EQ(Call("POST", "json/Shop/Echo", {"Content-Type: application/json"}, R"({"Text": "a\nb\tc"})").Body,
            R"("a\nb\tc")");
}

TEST_F(Road, SoapAndRestTakeTheirMethodFromHeaders) {
  Start();
  const std::string envelope =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><Add><A>2</A><B>5</B></Add>"
      "</soap:Body></soap:Envelope>";
  // SOAP 1.2 carries the action in the Content-Type and not in a SOAPAction header. The action
  // names its module, and that wins over the path: SessionManager.asmx is called, yet Shop adds 2
  // and 5, and the response element is Shop_AddResponse.
  const HttpAnswer soap12 = Call("POST", "soap/SessionManager.asmx",
                                 {"Content-Type: application/soap+xml; charset=utf-8; action=\"Shop/Add\""}, envelope);
  EXPECT_NE(soap12.Body.find("<Shop_AddResponse xmlns=\"http://tempuri.org/\"><AddResult>7</AddResult>"),
            std::string::npos)
      << soap12.Body;
  EXPECT_EQ(Call("GET", "soap/Shop", {"Content-Type: text/xml", "SOAPAction: \"Add\""}).Status, 405);
  EXPECT_EQ(Call("POST", "soap/Shop", {"Content-Type: text/plain", "SOAPAction: Add"}, "x").Status, 400);
  EXPECT_EQ(Call("POST", "soap/Shop", {"Content-Type: text/xml"}, envelope).Status, 400) << "no action";

  // X-HTTP-Method replaces the verb, so this POST runs the method for DELETE. The value is
  // compared with its case, and delete does not count.
  EXPECT_EQ(Call("POST", "rest/Shop/item/3", {"X-HTTP-Method: DELETE"}).Body, "\"deleted 3\"");
  EXPECT_NE(Call("POST", "rest/Shop/item/3", {"X-HTTP-Method: delete"}).Status, 200) << "not an override";
  EXPECT_EQ(Get("rest/").Reason, "The+module+and%2For+methodname+are+missing%21");
}

TEST_F(Road, TheSessionComesFromTheRequestOrIsTemporary) {
  Start();
  const std::string id = Get("json/SessionManager/Authenticate?userName=ann&passWord=pw").Body;
  // The answer is a JSON string: 40 characters of id and two quotes make 42, so substr(1, 40)
  // yields the id.
  ASSERT_EQ(id.size(), 42u) << id;
  const std::string header = "X-Session-Id: " + id.substr(1, 40);
  EXPECT_NE(Get("json/SessionManager/GetCurrentSession", {header}).Body.find("\"ann\""), std::string::npos);
  // An id that begins with ! has the form of a temporary session's, as the cookie below shows, and
  // is refused when a client sends it. One character is replaced, so the length stays 40.
  EXPECT_EQ(Get("json/SessionManager/GetCurrentSession", {"X-Session-Id: !" + id.substr(2, 39)}).Status, 403);
  EXPECT_EQ(Get("json/SessionManager/GetCurrentSession", {"Session-Id: a:b:c:" + id.substr(1, 40) + "-1:x"}).Status,
            200);

  Server.SetUseSessionCookies(true);
  const HttpAnswer temporary = Get("json/SessionManager/GetCurrentSession", {BasicAuthorization("bob", "pw")});
  EXPECT_NE(temporary.Body.find("\"temporary\":true"), std::string::npos) << temporary.Body;
  const auto cookies = temporary.AllHeaders("Set-Cookie");
  EXPECT_TRUE(std::ranges::any_of(cookies, [](const std::string& cookie) {
    return cookie.starts_with("X-Session-Id=!") && cookie.ends_with("; Path=/");
  }));
}

// Keeps in memory what the loggers write, together with the names of the threads that write it, as
// a request's path also appears in its thread's name. Server threads write while the test reads,
// so FLock guards both texts.
class LogCapture : public TInterfacedObject, public virtual IQzLogAppender {
 public:
  void Write(std::string_view, std::string_view, TQzLogLevel, std::string_view message, const TValue* data,
             TQzLogIndent) override {
    const std::lock_guard lock(FLock);
    // The attached value is written out too, since a secret could stand there and not in the
    // message.
    FText.append(message).append(data ? " [" + data->ToString() + "]" : "").append("\n");
    FThreadNames.append(QzGetThreadName()).append("\n");
  }
  std::string GetAppenderName() const override { return "Capture"; }
  std::string Text() {
    const std::lock_guard lock(FLock);
    // A copy is returned, so the search runs without the lock. The messages come first and end in
    // a line break, so the first thread name also has one before it, which the expression for
    // thread names relies on.
    return FText + FThreadNames;
  }

 private:
  std::mutex FLock;
  std::string FText, FThreadNames;
};

TEST_F(Road, LogsShowNeitherPasswordsNorSessionIds) {
  Server.SetName("Logged");
  Start();
  const Ref<LogCapture> capture = MakeRef<LogCapture>();
  Logger().AddAppender(capture);
  // The logger outlives the test, so the appender and the level have to be put back on any way
  // out, an early ASSERT included.
  const ScopeExit remove = [&] {
    Logger().RemoveAppender(capture.get());
    Logger().GetLogger("Logged.Response")->SetLevel(std::nullopt);
  };
  const std::string soapLogOn =
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><Authenticate>"
      "<userName>%s</userName><passWord>%s</passWord></Authenticate></soap:Body></soap:Envelope>";
  for (const bool detailed : {true, false}) {
    // Detailed when the request and response loggers are equally verbose.
    Logger().GetLogger("Logged.Response")->SetLevel(detailed ? std::nullopt : std::optional(llDebug));
    const std::string id = Get("json/SessionManager/Authenticate?userName=ann&passWord=pw").Body.substr(1, 40);
    ASSERT_EQ(id.size(), 40u);
    // Each password as a client may send it, each for a user of its own, as failures are counted by user.
    Get("json/SessionManager/Authenticate?userName=u1&passWord=Guess1");
    Get("json/SessionManager/Authenticate/u2/Guess2");
    Call("POST", "json/SessionManager/Authenticate", {"Content-Type: application/json"},
         R"({"userName": "u3", "passWord": "Guess3"})");
    // %26 and + stand inside the password, so a mask that ended at the decoded & or at the blank
    // would leave Guess4 or Guess5 in the log.
    Get("json/SessionManager/Authenticate?userName=u4&passWord=x%26Guess4+Guess5");
    Get("json/SessionManager/Authenticate?userName=u6&pass%57ord=Guess6");
    Call("POST", "json/SessionManager/Authenticate", {"Content-Type: application/json"},
         R"({"userName": "u7", "pass\u0057ord": "x\"Guess7"})");
    Call("POST", "json/SessionManager/Authenticate", {"Content-Type: application/x-www-form-urlencoded"},
         "userName=u8&passWord=x%2CGuess8");
    const std::vector<std::string> soap = {"Content-Type: text/xml", "SOAPAction: \"SessionManager/Authenticate\""};
    Call("POST", "soap/SessionManager", soap, Format(soapLogOn, "u9", "Guess9"));
    Call("POST", "soap/SessionManager", soap, Format(soapLogOn, "ann", "pw"));
    // The session id in every place that the server reads one from.
    for (const HttpCall& call : std::vector<HttpCall>{
             {.Target = "json/Shop/Add?A=1&B=2&sessionHeader={\"sessionId\":\"" + id + "\"}"},
             {.Target = "json/Shop/Add?A=1&B=2&sessionHeader=%7B%22sessionId%22%3A%22" + id + "%22%7D"},
             {.Target = "json/Shop/Add?A=1&B=2&sessionHeader=%7B%22session%5Cu0049d%22%3A%22" + id + "%22%7D"},
             {.Target = "json/Shop/Add?A=1&B=2", .Headers = {"X-Session-Id: " + id}},
             {.Target = "json/Shop/Add?A=1&B=2", .Headers = {"Cookie: a=1; X-Session-Id=" + id}},
             {.Target = "json/SessionManager/SessionExists/ann/" + id + "/false"},
             {.Method = "POST",
             .Target = "json/Shop/Add",
             .Headers = {"Content-Type: application/json"},
             .Body = R"({"A": 1, "B": 2, "sessionHeader": "{\"sessionId\":\")" + id + R"(\"}"})"},
         }) {
      // Success is required, so that a request refused early does not pass for one that logged no
      // secret.
      EXPECT_EQ(Call(call.Method, call.Target, call.Headers, call.Body).Status, 200) << call.Target;
    }
    const std::string log = capture->Text();
    // The wording found shows that the intended kind of log was written; an empty log would pass
    // the search for secrets unnoticed.
    EXPECT_NE(log.find(detailed ? "Response [" : "REQ: "), std::string::npos) << log;
    std::vector<std::string> secrets{id};
    for (int i = 1; i <= 9; ++i) secrets.push_back("Guess" + std::to_string(i));
    // Sessions whose id the test does not hold, such as the one from the SOAP logon as ann, are
    // looked up here, so their ids are searched for too.
    for (int i = 0; i < Sessions.SessionCount(); ++i) secrets.push_back(Sessions.GetSession(i)->GetSessionId());
    for (const std::string& secret : secrets) {
      EXPECT_EQ(log.find(secret), std::string::npos) << secret << (detailed ? " in detail" : "") << "\n" << log;
    }
  }
}

// The request id, the path fit for a thread name, and the thread, on every line the request logs.
TEST_F(Road, TheThreadIsNamedForItsRequest) {
  Server.SetName("Named");
  Start();
  const Ref<LogCapture> capture = MakeRef<LogCapture>();
  Logger().AddAppender(capture);
  const ScopeExit remove = [&] { Logger().RemoveAppender(capture.get()); };
  for (const auto& [target, pathText] : std::vector<std::pair<std::string, std::string>>{
           {"json/Shop/Add?A=1&B=2", "localserver-json-Shop-Add"},
           {"json/Shop/a:b*c%7Cd%3Ce%3Ef%22g%5Ch%01i%1Fj?x=1", "localserver-json-Shop-a-b-c-d-e-f-g-h-i-j"},
           // Only the codes below 32 of all the others: a blank, DEL and UTF-8 stay.
           {"json/Shop/a%1Fb%20c%7Fd%C3%A9e",
            "localserver-json-Shop-a-b c\x7F"
            "d\xC3\xA9"
            "e"},
           // A password in the path stays out of the name, masked as "***", as out of the log.
           {"json/SessionManager/Authenticate/ann/Secret1", "localserver-json-SessionManager-Authenticate----"},
       }) {
    Get(target);
    const std::string log = capture->Text();
    // The line breaks at both ends pin the whole name: 16 hex digits of request id, the path, and
    // the thread's number.
    EXPECT_TRUE(std::regex_search(log, std::regex("\\n[0-9A-F]{16}_" + pathText + "_[0-9]+\\n"))) << target << "\n"
                                                                                                  << log;
  }
}

// curl is the client here, as it inflates what it asked to be deflated.
TEST_F(Road, CurlGetsTextDeflatedAndTheSameBody) {
  Put("page.html", "<html>" + std::string(3000, 'p') + "</html>");
  Put("logo.png", std::string(3000, 'i'));
  Start();
  const std::string text = std::string(2000, 't');
  struct Case {
    std::string Target, ContentType, Encoding;
  };
  for (const Case& test : std::vector<Case>{
           {"json/Shop/Echo?Text=" + text, "application/json; charset=utf-8", "gzip"},
           {"html/page.html", "text/html", "gzip"},
           {"html/logo.png", "image/png", ""},
           {"json/Shop/Echo?Text=short", "application/json; charset=utf-8", ""},
       }) {
    const std::string url = Format("http://127.0.0.1:%d/localserver/%s", Port, test.Target);
    const CommandResult plain = RunCommand("curl -s '" + url + "'");
    // -D - puts the headers into the same output ahead of the body, and the first blank line
    // separates the two. curl has inflated the body by then, so it must equal the plain one.
    const CommandResult compressed = RunCommand("curl -s --compressed -D - '" + url + "'");
    ASSERT_EQ(compressed.Status, 0) << compressed.Output;
    const size_t bodyStart = compressed.Output.find("\r\n\r\n") + 4;
    const std::string head = LowerCase(compressed.Output.substr(0, bodyStart));
    EXPECT_EQ(compressed.Output.substr(bodyStart), plain.Output) << test.Target;
    EXPECT_NE(head.find("content-type: " + test.ContentType + "\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("content-encoding: gzip\r\n") != std::string::npos, !test.Encoding.empty()) << head;
    // Vary tells a cache to keep the deflated answer from clients that did not ask for one, so it
    // has to appear together with the encoding.
    EXPECT_EQ(head.find("vary: accept-encoding\r\n") != std::string::npos, !test.Encoding.empty()) << head;
  }
  EXPECT_EQ(Get("json/Shop/Echo?Text=" + text).Header("Content-Encoding"), "") << "nothing asked, nothing deflated";
  // Get does not inflate, so the size is the one on the wire: 2000 equal characters have to fit in
  // fewer than 200 bytes.
  const HttpAnswer deflated = Get("json/Shop/Echo?Text=" + text, {"Accept-Encoding: deflate"});
  EXPECT_EQ(deflated.Header("Content-Encoding"), "deflate");
  EXPECT_LT(deflated.Body.size(), text.size() / 10);
}

TEST(Masking, SecretsLeaveNoTrace) {
  // A row pairs a text with its masked form. Where a value ends depends on where it stands: at &
  // in a query, at the closing quote in JSON, at the closing tag in XML, at the end of the line in
  // a cookie, which is why Path=/ goes as well. In a path the parameters after Authenticate or
  // SessionExists are masked as one, up to the query. Names are matched decoded but written back
  // as they came, so pass%57ord stays. passwordHint is another name, and its value is kept.
  for (const auto& [text, masked] : std::vector<std::pair<std::string, std::string>>{
           {"userName=ann&passWord=sécret&x=1", "userName=ann&passWord=***&x=1"},
           {R"({"userName": "ann", "password": "s\"x", "n": 2})", R"({"userName": "ann", "password": "***", "n": 2})"},
           {R"(sessionHeader={"sessionId":"abc"})", R"(sessionHeader={"sessionId":"***"})"},
           {"/json/SessionManager/Authenticate/ann/pw", "/json/SessionManager/Authenticate/***"},
           {"A=2&B=3", "A=2&B=3"},
           // Percent-encoded, with "+" for a blank, and escaped characters that would otherwise end the value.
           {"sessionHeader=%7B%22sessionId%22%3A%22abc%22%7D&x=1",
            "sessionHeader=%7B%22sessionId%22%3A%22***%22%7D&x=1"},
           {"passWord=a%26b+c%2Cd&x=1", "passWord=***&x=1"},
           {"pass%57ord=abc&x=1", "pass%57ord=***&x=1"},
           {"sessionHeader=%7B%22session%5Cu0049d%22%3A%22abc%22%7D",
            "sessionHeader=%7B%22session%5Cu0049d%22%3A%22***%22%7D"},
           {"p%61ssword=abc", "p%61ssword=***"},
           // Digits, "-" and "_" in a name do not hide it.
           {"pa-ss_wo1rd=abc&P_W_D=def", "pa-ss_wo1rd=***&P_W_D=***"},
           {"X-Au_th-Token: abc", "X-Au_th-Token: ***"},
           // JSON escapes, and JSON inside a JSON string.
           {R"({"pass\u0057ord": "a\u0022b"})", R"({"pass\u0057ord": "***"})"},
           {R"({"\u0070assword": "abc"})", R"({"\u0070assword": "***"})"},
           {R"({"sessionHeader": "{\"sessionId\":\"abc\"}", "n": 1})",
            R"({"sessionHeader": "{\"sessionId\":\"***\"}", "n": 1})"},
           // XML, a cookie and headers.
           {"<m:Authenticate><userName>ann</userName><m:passWord>a&amp;b</m:passWord></m:Authenticate>",
            "<m:Authenticate><userName>ann</userName><m:passWord>***</m:passWord></m:Authenticate>"},
           {"a=1; X-Session-Id=abc; Path=/", "a=1; X-Session-Id=***"},
           {"X-Session-Id: abc\r\nAccept: */*", "X-Session-Id: ***\r\nAccept: */*"},
           {"Authorization: Basic YW5uOnB3", "Authorization: ***"},
           {R"(Authorization: Digest username="ann", opaque="abc", nc=1)", R"(Authorization: ***, opaque="***", nc=1)"},
           {R"(nonce="n", opaque="abc")", R"(nonce="n", opaque="***")"},
           {"/json/SessionManager/SessionExists/ann/abc/false?x=1", "/json/SessionManager/SessionExists/***?x=1"},
           // Nothing else changes, malformed escapes included.
           {"userName=ann&note=100%25+%zz\\", "userName=ann&note=100%25+%zz\\"},
           // Names that only look like those of secrets, and secret names that stand as values.
           {R"({"sessionHash": "AB12", "sessions": 2})", R"({"sessionHash": "AB12", "sessions": 2})"},
           {R"({"passwordHint": "blue", "authorizationRequired": true})",
            R"({"passwordHint": "blue", "authorizationRequired": true})"},
           {"<passWordHint>blue</passWordHint>", "<passWordHint>blue</passWordHint>"},
           {"sort=sessionId&page=2&field=password", "sort=sessionId&page=2&field=password"},
           {"opaqueness=0.5&color=red", "opaqueness=0.5&color=red"},
           // Names packed into one value mask it once.
           {"pwd:pwd:pwd:x&y=1&a:pwd b:pwd c>d", "pwd:***&y=1&a:pwd b:pwd c>***"},
           {"/localserver/html/password/reset.html", "/localserver/html/password/reset.html"},
       }) {
    EXPECT_EQ(QzMaskSecrets(text), masked) << text;
  }
}

}  // namespace
}  // namespace qz::test

namespace qz::test {
namespace {

TEST_F(Road, AWSDLDescribesOneModuleOrAll) {
  Start();
  const std::string ann = BasicAuthorization("ann", "pw");
  const HttpAnswer one = Get("soap/Shop.asmx?wsdl", {ann});
  EXPECT_EQ(one.Status, 200);
  EXPECT_EQ(one.Header("Content-Type"), "text/xml");
  EXPECT_NE(one.Body.find("<wsdl:operation name=\"Add\""), std::string::npos);
  EXPECT_NE(one.Body.find("/localserver/soap/Shop.asmx\" />"), std::string::npos) << "the endpoint as requested";
  const HttpAnswer all = Get("soap/AppServer?WSDL", {ann});
  EXPECT_NE(all.Body.find("/localserver/soap/Shop.asmx\""), std::string::npos);
  EXPECT_NE(all.Body.find("/localserver/soap/SessionManager.asmx\""), std::string::npos);

  EXPECT_EQ(Get("soap/Shop?WSDL").Status, 401);
  bool asked = false;
  // Asked for a request without credentials; it fills in the user and returns true to have them
  // used. The flag records whether the call took place.
  Server.OnGetDefaultCredentials = [&](auto*, TQzAppServerRequestEntry, auto*, std::string& user, std::string& pw) {
    asked = true;
    user = "bob";
    pw = "pw";
    return true;
  };
  EXPECT_EQ(Get("soap/Shop?WSDL").Status, 200) << "default credentials";
  // exchange reads the flag and clears it, so the last check sees only the request with the wrong
  // password.
  EXPECT_TRUE(std::exchange(asked, false));
  EXPECT_EQ(Get("soap/Shop?WSDL", {BasicAuthorization("ann", "wrong")}).Status, 401);
  EXPECT_FALSE(asked) << "not asked when the request has credentials";
}

TEST_F(Road, TheApplicationsVerdictIsAnsweredByItsStatus) {
  Put("page.html", "<p>page</p>");
  Start();
  std::vector<TQzAppServerRequestEntry> entries;
  TQzAppServerPermission verdict = permOK;
  // The handler reads verdict by reference, so the loop changes the answer of the running server.
  // Get waits for its answer, so handler and loop do not touch entries at the same time.
  Server.OnCheckPermission = [&](TQzAppServer*, TQzAppServerRequestEntry entry, TQzHTTPServerRequest*,
                                 TQzAppServerPermission& permission) {
    entries.push_back(entry);
    permission = verdict;
  };
  struct Case {
    TQzAppServerPermission Verdict;
    int Status;
    std::string ClassName;
  };
  for (const Case& test : std::vector<Case>{{permOK, 200, ""},
                                            {permUnauthorized, 401, ""},
                                            {permForbidden, 403, "EQzHTTPForbidden"},
                                            {permUnlicensed, 402, "EQzHTTPException"}}) {
    verdict = test.Verdict;
    const HttpAnswer call = Get("json/Shop/Add?A=1&B=2", {"Accept: application/json"});
    EXPECT_EQ(call.Status, test.Status) << static_cast<int>(test.Verdict);
    // The challenge belongs to 401 alone; with 402 or 403 another logon is not what is asked for.
    EXPECT_EQ(!call.Header("WWW-Authenticate").empty(), test.Status == 401) << static_cast<int>(test.Verdict);
    if (!test.ClassName.empty()) {
      EXPECT_TRUE(call.Body.starts_with("{\"className\":\"" + test.ClassName + "\"")) << call.Body;
    }
    EXPECT_EQ(Get("html/page.html").Status, test.Status) << static_cast<int>(test.Verdict);
  }
  EXPECT_EQ(entries.front(), reqJSON);
  EXPECT_EQ(entries.back(), reqHTML);
}

TEST_F(Road, TheAPIDescriptionIsBuiltAfreshForTheServer) {
  Server.SetTargetNameSpace("urn:shop");
  const TQzAppServerRtti api = Server.GetRtti("Shop");
  ASSERT_EQ(api.GetModules().Count(), 1);
  EXPECT_EQ(api.GetModules().GetModule(0).GetName(), "Shop");
  EXPECT_NE(api.GetDocument()->GetXML().find("xmlns=\"urn:shop\""), std::string::npos);
  // api still holds the first document here, so the second cannot get the same address, and a
  // difference between the two shows that it was built anew.
  EXPECT_NE(Server.GetRtti("Shop").GetDocument(), api.GetDocument()) << "nothing is cached";
}

}  // namespace
}  // namespace qz::test
