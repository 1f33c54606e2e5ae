#include "AppServerFixture.h"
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
  EXPECT_EQ(Get("json/Shop/Add?A=1&B=2").Header("Access-Control-Allow-Origin"), "*");
}

TEST_F(Road, PathsAreRoutedByTheirFirstSegment) {
  Start();
  struct Case {
    std::string Target;
    int Status;
    std::string Reason;
  };
  for (const Case& test : std::vector<Case>{
           {"/other/json/Shop/Add", 400, "The+request+cannot+be+fulfilled+due+to+bad+syntax%21"},
           {"/localserver/json", 400, "The+specified+request+url+does+not+contain+a+valid+protocol%21"},
           {"/localserver/doc/Shop/Add", 400, "The+specified+protocol+%22doc%22+is+not+valid%21"},
           {"/localserver/sx/Shop/Add", 400, "The+specified+protocol+%22sx%22+is+not+valid%21"},
           {"/localserver/x/crossdomain.xml", 200, "OK"},
           {"/localserver/axyz/Shop/Add?A=1&B=2", 200, "OK"},
           {"/localserver/api/Shop/Add?A=1&B=2", 500, "Internal+Server+Error+%28EQzHTTPInvalidArgument%29"},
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
}

TEST_F(Road, AJSONPCallbackMustBeANameAndErrorsCallTheirOwn) {
  Start();
  EXPECT_EQ(Get("jsonp/Shop/Add?A=2&B=3&callback=shop.done").Body, R"(shop.done({"success": true, "value": 5});)");
  const HttpAnswer evil = Get("jsonp/Shop/Add?A=2&B=3&callback=alert(1)//");
  EXPECT_EQ(evil.Status, 400);
  EXPECT_EQ(evil.Body.find("alert"), std::string::npos);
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
  EXPECT_EQ(Get("soap/Nothing?WSDL").Status, 401) << "a description needs a logon";
  EXPECT_EQ(Get("soap/Shop?wsdl2").Status, 404);
}

TEST_F(Road, TheSessionComesFromTheRequestOrIsTemporary) {
  Start();
  const std::string id = Get("json/SessionManager/Authenticate?userName=ann&passWord=pw").Body;
  ASSERT_EQ(id.size(), 42u) << id;
  const std::string header = "X-Session-Id: " + id.substr(1, 40);
  EXPECT_NE(Get("json/SessionManager/GetCurrentSession", {header}).Body.find("\"ann\""), std::string::npos);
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

TEST(Masking, SecretsLeaveNoTrace) {
  for (const auto& [text, masked] : std::vector<std::pair<std::string, std::string>>{
           {"userName=ann&passWord=sécret&x=1", "userName=ann&passWord=***&x=1"},
           {R"({"userName": "ann", "password": "s\"x", "n": 2})", R"({"userName": "ann", "password": "***", "n": 2})"},
           {R"(sessionHeader={"sessionId":"abc"})", R"(sessionHeader={"sessionId":"***"})"},
           {"/json/SessionManager/Authenticate/ann/pw", "/json/SessionManager/Authenticate/***"},
           {"A=2&B=3", "A=2&B=3"},
       }) {
    EXPECT_EQ(appserver::MaskSecrets(text), masked);
  }
}

}  // namespace
}  // namespace qz::test
