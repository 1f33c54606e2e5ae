/*
 * Drives the HTTP, TCP and named pipe clients against servers running in the same process. Most
 * HTTP handlers send back what they saw, so headers, body and connection are checked from the
 * answer. The TCP and pipe tests use a raw SocketServer instead, which lets them hang up, stay
 * silent or read the exact bytes sent.
 */
#include <future>

#include "Platform/rtl/Text.h"
#include "ServerFixture.h"
#include "network/uQzHTTPClient.h"
#include "network/uQzNamedPipes.h"
#include "network/uQzTCPClient.h"

namespace qz::test {
namespace {

using namespace std::literals;

struct HttpClient : ServerFixture {
  std::string Url(std::string_view path) const { return Format("http://127.0.0.1:%d%s", Port, path); }

  TQzWinHTTPClient Client;
};

TEST_F(HttpClient, SendsItsHeadersAndBodyOverOneConnection) {
  Serve([](Request& request, Response& response) {
    Echo(request, response);
    response.SetStatusCode(409);
    response.SetStatusDescription("Rather not");
    // The client's own port shows whether a later request came over the same connection.
    response.AddUnknownHeader("Port", std::to_string(request.HTTP_REQUEST->RemoteAddress.Port));
    for (auto name : {"Accept", "Content-Type", "SOAPAction", "Extra", "Evil"}) {
      response.AddUnknownHeader("Saw", request.GetUnknownHeaderValue(name));
    }
  });
  Client.GetRequestHeaders().SetAccept("text/xml");
  Client.GetRequestHeaders().GetCustomHeaders().SetValue("SOAPAction", "\"a=b\"");
  TMemoryStream body("<é/>"s), content;
  const auto request = Client.PrepareRequest(httpPUT, Url("/p"), &body, "text/plain");
  // The line break has to be removed, or the server would see a separate header Evil; it reports
  // that one as empty, hence the final bar below.
  request->AddHeader("Extra", "1\r\nEvil: 2");
  const auto response = request->Send();
  response->SaveToStream(content);

  EXPECT_EQ(Format("%d %s", response->GetStatus().Code, response->GetStatus().Text), "409 Rather not");
  EXPECT_EQ(content.View(), "PUT /p <é/>");
  EXPECT_EQ(Join(HttpAnswer{.Headers = response->GetHeaders()}.AllHeaders("Saw"), "|"),
            "text/xml|text/plain|\"a=b\"|1Evil: 2|");
  const auto next = Client.Request(httpGET, Url("/g"));
  EXPECT_EQ(next->AsString(), "GET /g -");
  EXPECT_EQ(FindHeader(next->GetHeaders(), "Port"), FindHeader(response->GetHeaders(), "Port"));
  EXPECT_EQ(Client.Request(httpHEAD, Url("/"))->AsString(), "");
}

TEST_F(HttpClient, FollowsRedirectsOnlyToHttpAndInflates) {
  Serve([](Request& request, Response& response) {
    if (request.UrlData.Document == "packed") {
      response.AddUnknownHeader("Content-Encoding", "deflate");
      return response.SetResponseMemory({0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00, 0x02, 0x4D, 0x01, 0x27});
    }
    // The query is the redirect target: /?/moved leads to /moved, which has no query and is
    // echoed.
    if (request.UrlData.QueryString.empty()) return Echo(request, response);
    response.SetStatusCode(302);
    response.AddUnknownHeader("Location", request.UrlData.QueryString);
  });
  Client.GetRequestHeaders().SetAcceptEncoding("identity, deflate");
  EXPECT_EQ(Client.Request(httpGET, Url("/?/packed"))->AsString(), "abc");
  EXPECT_EQ(Client.Request(httpPUT, Url("/?/moved"), "kept")->AsString(), "PUT /moved kept");
  EXPECT_THROW(Client.Request(httpGET, Url("/?file:///etc/passwd")), EHttpTransportError);
  EXPECT_THROW(Client.Request(httpGET, "file://localhost/etc/passwd"), EQzHTTPInvalidArgument);
}

TEST_F(HttpClient, GivesUpOnASilentServer) {
  // With no events and no time limit, the wait ends when the client gives up or the server stops.
  Serve([](Request& request, Response&) { request.WaitForEvents(-1, {}); });
  Client.GetTimeOuts().ReceiveTimeOut = 50;
  EXPECT_RAISES(Client.Request(httpPOST, Url("/"), "x"),
                "EHttpTransportError: The HTTP request failed: Timeout was reached!");
}

TEST_F(HttpClient, VerifiesAnHttpsServer) {
  UseNewCertificate(Server, Folder);
  Serve(
      [](Request& request, Response& response) {
        EXPECT_TRUE(request.Secure && request.UrlData.Scheme == "https");
        Echo(request, response);
      },
      "https");
  const std::string byAddress = Format("https://127.0.0.1:%d/", Port), byName = Format("https://localhost:%d/", Port);
  EXPECT_EQ(Get("/").Status, 0) << "plain text on the TLS port";
  // The same request succeeds once the certificate file is set, so only trust is lacking here.
  EXPECT_THROW(Client.Request(httpGET, byAddress), EHttpTransportError);

  Client.SetTrustedCertificatesFile(Server.GetCertificateFile());
  const std::string large(8'000'000, 'x');
  // EXPECT_TRUE keeps eight million characters out of a failure message.
  EXPECT_TRUE(Client.Request(httpPOST, byAddress, large)->AsString() == "POST / " + large);
  // The certificate is trusted by now but does not fit the name localhost.
  EXPECT_THROW(Client.Request(httpGET, byName), EHttpTransportError);

  TQzWinINetClient careless;
  careless.SetSecurityFlags({secIgnoreUntrustedCertificate, secIgnoreWrongHostName});
  EXPECT_EQ(careless.Request(httpGET, byName)->GetStatus().Code, 200);
}

TEST(TcpClient, ExchangesCommandsAndReportsSilence) {
  SocketServer server;
  TQzTCPClient client;
  client.SetHost("127.0.0.1");
  client.SetPort(server.Port());
  client.SetTimeOut(Patience);
  // SendCmd blocks until its answer comes, so the other end needs a thread of its own.
  auto peer = std::async(std::launch::async, [&] {
    server.Write("got " + server.ReadLine());
    server.ReadLine();
    server.HangUp();
  });
  EXPECT_EQ(client.SendCmd("one\r\n", '\n'), "got one\r");
  EXPECT_TRUE(client.GetActive());
  EXPECT_RAISES(client.SendCmd("two\n"), "ESocketError: The connection was closed without an answer!");
  peer.get();

  client.SetActive(true);
  client.SetTimeOut(20);
  EXPECT_RAISES(client.SendCmd("three\n"), "ESocketError: Cannot receive: Connection timed out!");
  EXPECT_FALSE(client.GetActive());
  client.SetPort(0);
  EXPECT_THROW(client.SetActive(true), EQzSocketError);
}

TEST(PipeClient, FramesTextAndNoticesItsServerComeAndGo) {
  const ScratchFolder folder;
  // The pipe's path depends on this variable, so it must be set before connecting or asking for
  // the path.
  const ScopedEnvironment place("XDG_RUNTIME_DIR", folder.Path());
  TQzNamedPipeClient client;
  client.SetPipeName("log");
  // Without a server, -1 returns quietly where 1 raises.
  client.Connect(-1);
  EXPECT_EQ(client.GetStatus(), npcsDisconnected);
  EXPECT_RAISES(client.Connect(1), "EQzNamedPipe: Cannot connect to the pipe \"log\"!");

  SocketServer server(QzPipePath("log"));
  client.Connect(-1);
  client.SendMsg("é");
  // Ten bytes come before the text and é takes two in UTF-8, which makes 12. The sv suffix keeps
  // the zero bytes, at the first of which a plain literal would end.
  EXPECT_EQ(server.Read(12), "\0\xFF\xFF\0\x05\x02\x02\0\0\0é"sv);
  server.HangUp();
  EXPECT_RAISES(client.SendMsg("lost"), "EQzNamedPipe: The pipe \"log\" is not connected!");

  client.SetAutoReconnect(true);
  EXPECT_EQ(client.GetStatus(), npcsConnecting);
  // Sent while still connecting, the message must arrive even though the client disconnects right
  // after.
  client.SendMsg("again");
  client.Disconnect(true);
  EXPECT_EQ(server.Read(100).substr(10), "again");
  EXPECT_FALSE(client.GetActive());
}

}  // namespace
}  // namespace qz::test
