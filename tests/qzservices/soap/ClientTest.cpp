/*
 * Tests the SOAP client from the envelope it writes to the response or exception that the caller
 * gets. Most tests prepare an answer with the fixture's Answer, post a request and then look at
 * LastSent, which shows what reached the server. Requests come from a client that has been given
 * its URL, alias and namespaces by InitSOAPEnv, and they take those settings into their envelope.
 * Other tests cover saved requests, addressing headers, the choice of the HTTP client underneath
 * and the lifetime of the objects involved.
 */
#include <thread>

#include "Platform/rtl/Rtti.h"
#include "SoapFixture.h"

namespace qz::test {
namespace {

using Request = Ref<IQzSOAPRequest>;

// A response class of the caller's own, handed to Post by its type. It adds a typed reader on top
// of the usual argument access.
class TTotalResponse : public TQzSOAPResponse {
 public:
  int Total() const { return GetArgument("m:Result")->GetAsInteger(); }

  QZ_CLASS(TTotalResponse) { t.Name("Test.TTotalResponse").Base<TQzSOAPResponse>(); }
};

TEST_F(SoapFixture, PostsTheEnvelopeAndReadsTheAnswer) {
  // The three declarations are written with single quotes, double quotes and no quotes. The
  // expected body below shows all of them with double quotes.
  Client.InitSOAPEnv(
      Format("http://127.0.0.1:%d/soap/Shop", Port), "soap",
      {"xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'", "xmlns:m=\"urn:shop\"", "xmlns=urn:plain"}, encSOAP);
  int requests = 0, responses = 0;
  // The handler runs before the envelope is written out, so the argument it adds is still sent,
  // after those set by the caller.
  Client.OnRequest = [&](TComponent* sender, IQzSOAPRequest* request) {
    EXPECT_EQ(sender, &Client);
    request->GetArgument("m:Note")->SetNodeValue("added by OnRequest");
    ++requests;
  };
  // A fault would add 10 instead of 1, so the final count of 1 proves both a single call and an
  // answer without a fault.
  Client.OnResponse = [&](TComponent*, IQzSOAPResponse* response) { responses += response->GetIsFault() ? 10 : 1; };
  Answer(Envelope("<m:AddResponse><m:Result>3</m:Result><m:Pair><m:B>x</m:B></m:Pair></m:AddResponse>"));

  const Request request = Client.CreateRequest("m:Add");
  request->GetArgument("m:A")->SetNodeValue("1 < 2");
  // A path creates the elements on its way: m:Pair appears although nothing else added it.
  request->GetArgument("m:Pair/m:B")->SetNodeValue("2");
  // This finds the element made by the line above and replaces its value, so the body holds one
  // m:B with "two" and not a second pair.
  request->GetArgument("M:PAIR/m:b")->SetNodeValue("two");  // Names ignore case.
  request->AddHttpHeader("X-Extra", "yes");
  const auto response = request->Post("urn:shop#Add");

  const Sent sent = LastSent();
  EXPECT_EQ(sent.Body,
            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:m=\"urn:shop\" "
            "xmlns=\"urn:plain\"><soap:Body soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding\">"
            "<m:Add><m:A>1 &lt; 2</m:A><m:Pair><m:B>two</m:B></m:Pair><m:Note>added by OnRequest</m:Note></m:Add>"
            "</soap:Body></soap:Envelope>");
  // The action is sent inside double quotes, although the caller passes it without them.
  EXPECT_EQ(sent.SOAPAction, "\"urn:shop#Add\"");
  EXPECT_EQ(sent.ContentType, "text/xml");
  EXPECT_EQ(sent.Accept, "text/xml");
  EXPECT_EQ(sent.Extra, "yes");
  EXPECT_FALSE(response->GetIsFault());
  EXPECT_FALSE(response->HasHeader());
  EXPECT_EQ(response->GetResponse()->GetQualifiedName(), "m:AddResponse");
  EXPECT_EQ(response->GetArgument("m:Result")->GetAsString(), "3");
  EXPECT_EQ(response->GetArgument("m:Pair/m:B")->GetAsString(), "x");
  EXPECT_TRUE(response->HasArgument("m:Pair"));
  EXPECT_FALSE(response->HasArgument("Result"));  // Qualified names.
  // HasArgument answers false for a missing name, while GetArgument raises, so optional results
  // have to be asked for first.
  EXPECT_THROW(response->GetArgument("m:Missing"), EQzDomNotFound);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(responses, 1);

  // The action belongs to its own call, and the extra header to its own request.
  Client.CreateRequest("m:Add")->Post();
  EXPECT_EQ(LastSent().SOAPAction, "");
  EXPECT_EQ(LastSent().Extra, "");
}

TEST_F(SoapFixture, BindsTheAliasToSoap11WhenNothingElseDoes) {
  TQzSOAPClient client;
  // The alias env has no declaration among the items. The envelope then falls back to the prefix
  // soap with the SOAP 1.1 namespace, and env does not appear at all.
  client.InitSOAPEnv(Format("http://127.0.0.1:%d/", Port), "env", {"xmlns:m=\"urn:shop\""});
  const Request request = client.CreateRequest("m:Ping", "m:Pong");
  EXPECT_EQ(request->GetEnvelope()->GetXML(),
            "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:m=\"urn:shop\">"
            "<soap:Body><m:Ping /></soap:Body></soap:Envelope>");
  // The second argument of CreateRequest replaces the default name, which is the request's name
  // followed by Response.
  EXPECT_EQ(request->GetResponseElmName(), "m:Pong");

  // Here the alias is declared, so both prefix and namespace are kept, in this case those of SOAP
  // 1.2.
  client.InitSOAPEnv("http://127.0.0.1/", "env", {"xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\""});
  EXPECT_EQ(client.CreateRequest("Ping")->GetEnvelope()->GetXML(),
            "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><Ping /></env:Body>"
            "</env:Envelope>");
}

TEST_F(SoapFixture, RefusesBadNamespaceDeclarations) {
  // Nothing is posted, as the declarations are already checked in InitSOAPEnv. The URL therefore
  // needs no server behind it.
  const auto init = [&](std::string_view alias, std::string_view item) {
    return Raised([&] { Client.InitSOAPEnv("http://x/", alias, {item}); });
  };
  EXPECT_EQ(init("", "xmlns:a=\"b\""),
            "Exception: The SOAP Namespace alias must contain a valid alias!\r\nThe SOAP Namespace may not be the "
            "default namespace.");
  EXPECT_EQ(init("soap", "xmln:a=\"b\""), "Exception: An item in the namespace array must start with \"xmlns\"!");
  // In turn: no value at all, a prefix without a value, a missing colon, and a space where the
  // colon belongs. All of them start with "xmlns", so they pass the first check and fail the
  // second.
  for (const std::string_view bad : {"xmlns", "xmlns:a", "xmlnsa=\"b\"", "xmlns a=\"b\""}) {
    EXPECT_EQ(init("soap", bad), Format("Exception: \"%s\" is not a valid namespace definition!", bad));
  }
}

TEST_F(SoapFixture, TurnsEveryKindOfFailureIntoItsException) {
  // The 300 characters make the answer too long to be quoted. The matching case expects the
  // message without the data, whereas the short m:Other answer is repeated in full.
  const std::string longAnswer = Envelope("<m:Other>" + std::string(300, 'x') + "</m:Other>");
  // Each case pairs an answer with the exception it must cause. A fault is read even under status
  // 500, while HTML or plain text under an error status becomes an HTTP exception. With 401, 403
  // and 404 the status wins although the body is a proper m:PingResponse. When a fault lacks its
  // string, the text comes from the message in the detail ("Deep") or from the fault's inner XML,
  // and a missing code becomes "Server".
  struct Case {
    std::string Answer;
    int Status;
    std::string Reason, Raised;
  } cases[] = {
      {Envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>No such item</faultstring>"
                "<faultactor>urn:stock</faultactor><detail><![CDATA[<id>7</id>]]></detail></soap:Fault>"),
       500, "Internal Server Error", "EQzSOAPServerException: No such item|soap:Client|urn:stock|<id>7</id>"},
      {Envelope("<soap:Fault><detail><faultdetails><errorcode>42</errorcode><message>Deep</message></faultdetails>"
                "</detail></soap:Fault>"),
       500, "Internal Server Error",
       "EQzSOAPServerException: Deep|42||<detail><faultdetails><errorcode>42</errorcode><message>Deep</message>"
       "</faultdetails></detail>"},
      {"<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault><e:Code><e:Value>e:Sender"
       "</e:Value></e:Code></e:Fault></e:Body></e:Envelope>",
       500, "Internal Server Error", "EQzSOAPServerException: <e:Code><e:Value>e:Sender</e:Value></e:Code>|Server||"},
      {"<html><body>Oops</body></html>", 500, "Internal Server Error", "EQzHTTPException: Internal Server Error|500"},
      {"<html><body>Oops</body></html>", 200, "OK", "Exception: <html><body>Oops</body></html>"},
      {"not xml", 502, "Bad Gateway", "EQzHTTPException: Bad Gateway|502"},
      {Envelope("<m:Other/>"), 200, "OK",
       "Exception: The server did not return a valid SOAP response!\r\nThe actual data returned was: \r\n" +
           Envelope("<m:Other/>")},
      {longAnswer, 200, "OK", "Exception: The server did not return a valid SOAP response!"},
      {"", 200, "OK", "EQzHTTPException: The SOAP Server returned error 200 (OK)!|200"},
      {Envelope("<m:PingResponse/>"), 401, "Unauthorized", "EQzHTTPException: Unauthorized|401"},
      {Envelope("<m:PingResponse/>"), 403, "Forbidden", "EQzHTTPException: Forbidden|403"},
      {Envelope("<m:PingResponse/>"), 404, "Not Found",
       "EQzHTTPException: The SOAP Server returned error 404 (Not Found)!|404"},
  };
  for (const Case& test : cases) {
    Answer(test.Answer, test.Status, test.Reason);
    // Stays as it is if Post returns normally, so a failure that goes unreported shows up in the
    // comparison.
    std::string raised = "nothing";
    try {
      Client.CreateRequest("m:Ping")->Post();
    } catch (const EQzSOAPServerException& fault) {
      raised = Format("%s: %s|%s|%s|%s", fault.ClassName(), fault.GetFaultString(), fault.GetFaultCode(),
                      fault.GetFaultActor(), fault.GetDetail());
    } catch (const EQzHTTPException& error) {
      raised = Format("%s: %s|%d", error.ClassName(), error.GetMessage(), error.GetCode());
    } catch (const Exception& error) {
      raised = error.ClassName() + ": " + error.GetMessage();
    }
    EXPECT_EQ(raised, test.Raised) << test.Answer;
  }
}

TEST_F(SoapFixture, AddsAddressingHeadersInOneHeader) {
  const Request request = Client.CreateRequest("m:Ping");
  request->AddHeader("m:Session", "urn:shop")->SetNodeValue("s1");
  const std::string id = request->AddAddressing(wsa200408, "urn:shop#Ping", "http://shop/");
  // A GUID in text form without braces has 36 characters: 32 digits and 4 hyphens.
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(request->GetEnvelope()->GetAttribute("xmlns:wsa"), SOAPWSAArr[wsa200408]);
  // The header was added after the body existed, yet it has to be the first child of the envelope.
  EXPECT_EQ(request->GetEnvelope()->FirstElement(), request->GetHeader());
  EXPECT_EQ(request->GetHeader()->GetInnerXML(),
            Format("<m:Session>s1</m:Session><wsa:Action>urn:shop#Ping</wsa:Action><wsa:MessageID>urn:uuid:%s"
                   "</wsa:MessageID><wsa:ReplyTo><wsa:Address>%s</wsa:Address></wsa:ReplyTo><wsa:To>http://shop/"
                   "</wsa:To>",
                   id, SOAPWSAAnonymousRole));
  // A second call makes a new message ID and appends its elements to the same header. The last one
  // is wsa:To, so the element before it is the new wsa:ReplyTo.
  EXPECT_NE(request->AddAddressing(wsa200408, "urn:again", "http://shop/", "http://me/"), id);
  EXPECT_EQ(request->GetHeader()->LastElement()->PreviousElement()->GetXML(),
            "<wsa:ReplyTo><wsa:Address>http://me/</wsa:Address></wsa:ReplyTo>");
  // One header and one body: neither AddHeader nor the repeated AddAddressing started a second
  // header.
  EXPECT_EQ(request->GetEnvelope()->ElementCount(), 2);
}

TEST_F(SoapFixture, LoadsASavedRequestWithItsHeader) {
  const Request saved = Client.CreateRequest("m:Add");
  saved->AddHeader("m:Session", "urn:shop")->SetNodeValue("s1");
  saved->GetArgument("m:A")->SetNodeValue("1");
  const std::string xml = dynamic_cast<TQzDOMDocument&>(*saved).GetXML();

  TQzSOAPClient other;
  // Alias, namespaces and element name differ from those of the saved request on purpose, so
  // whatever matches after loading must come from the XML.
  other.InitSOAPEnv(Format("http://127.0.0.1:%d/", Port), "s", {});
  const Request loaded = other.CreateRequest("x:Nothing");
  dynamic_cast<TQzDOMDocument&>(*loaded).LoadFromXML(xml);
  // Loading also renews the expected response name, derived from the loaded m:Add. With the old
  // name the answer below would be refused.
  EXPECT_EQ(loaded->GetResponseElmName(), "m:AddResponse");
  EXPECT_EQ(loaded->GetRequest()->GetQualifiedName(), "m:Add");
  // The loaded header has to be found and reused. It then holds m:Session and m:Token, which gives
  // the count of 2 below.
  loaded->AddHeader("m:Token", "urn:shop");
  int headers = 0;
  for (TQzDOMElement* child = loaded->GetEnvelope()->FirstElement(); child; child = child->NextElement()) {
    headers += child->GetLocalName() == "Header";
  }
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(loaded->GetHeader()->ElementCount(), 2);

  Answer(Envelope("<m:AddResponse/>"));
  loaded->Post();
  // The saved text starts with an XML declaration, but the loaded document and the body it posts
  // have none.
  EXPECT_EQ(LastSent().Body, dynamic_cast<TQzDOMDocument&>(*loaded).GetXML());
  EXPECT_EQ(LastSent().Body.find("<?xml"), std::string::npos);
  EXPECT_NE(xml.find("<?xml"), std::string::npos);

  // The envelope has neither a body nor a request element to take over, so loading raises.
  EXPECT_THROW(dynamic_cast<TQzDOMDocument&>(*loaded).LoadFromXML("<soap:Envelope xmlns:soap=\"urn:x\"/>"),
               EQzDomNotFound);
}

TEST_F(SoapFixture, TellsAnEmptyAnswerWithoutStatusText) {
  // A bare socket is used because the status line must have no text after the code. With "OK"
  // there, the empty answer gives an EQzHTTPException instead, as in the table of failures.
  SocketServer server;
  std::thread peer([&] {
    // Reads up to the blank line that ends the request headers. The "-" only gets the loop
    // started, and an empty string ends it as well.
    for (std::string line = "-"; !line.empty() && line != "\r\n";) line = server.ReadLine();
    server.Write("HTTP/1.1 200 \r\nContent-Length: 0\r\n\r\n");
  });
  TQzSOAPClient client;
  client.InitSOAPEnv(Format("http://127.0.0.1:%d/", server.Port()), "soap", {});
  EXPECT_RAISES(client.CreateRequest("Ping")->Post(), "Exception: The SOAP Server did not return any data!");
  // The thread uses server by reference, and a std::thread that is still joinable ends the program
  // when it is destroyed, so it must be joined here.
  peer.join();
}

TEST_F(SoapFixture, OutlivesItsClientWithoutPosting) {
  auto client = std::make_unique<TQzSOAPClient>();
  const Request request = client->CreateRequest("m:Ping");
  EXPECT_NE(request->GetClient(), nullptr);
  client.reset();
  // The request does not keep its client alive. It notices the destruction and gives a null
  // pointer, so Post can raise a clear exception.
  EXPECT_EQ(request->GetClient(), nullptr);
  EXPECT_RAISES(request->Post(), "Exception: The SOAPClient already has been destroyed!");
}

TEST_F(SoapFixture, UsesTheHTTPClientItIsGiven) {
  TComponent notAClient;
  EXPECT_RAISES(Client.SetHTTPClient(&notAClient),
                "Exception: The Provided HTTP Client must implement the IQzHTTPClient interface!");

  EXPECT_EQ(Client.GetErrorDlgParent(), 0u);
  Client.SetErrorDlgParent(7);  // The client that it makes for itself is for desktops.
  // The window is kept for the WinINet client. Under a WinHTTP client the same setter has no
  // effect and the getter gives 0, as shown further down.
  EXPECT_EQ(Client.GetErrorDlgParent(), 7u);
  EXPECT_NE(dynamic_cast<TQzWinINetClient*>(Client.GetHTTPClient()), nullptr);

  // The caller keeps ownership of a client that it passes in; the SOAP client only refers to it.
  auto own = std::make_unique<TQzWinHTTPClient>();
  Client.SetHTTPClient(own.get());  // Frees the one it made.
  // Headers set on the HTTP client go out with its requests, unlike those from AddHttpHeader,
  // which belong to one request.
  Client.GetRequestHeaders().GetCustomHeaders().SetValue("X-Extra", "from the client");
  Client.SetErrorDlgParent(9);
  EXPECT_EQ(Client.GetErrorDlgParent(), 0u);
  Answer(Envelope("<m:PingResponse/>"));
  Client.CreateRequest("m:Ping")->Post();
  EXPECT_EQ(LastSent().Extra, "from the client");

  // Destroying the caller's client clears the reference, so no dangling pointer remains in the
  // SOAP client.
  own.reset();
  EXPECT_EQ(Client.GetHTTPClient(), nullptr);
  TQzSOAPClient service;
  // In a service the client makes a WinHTTP client for itself instead of the WinINet one.
  service.SetNTService(true);
  service.InitSOAPEnv(Format("http://127.0.0.1:%d/", Port), "soap", {});
  service.CreateRequest("m:Ping")->Post();
  EXPECT_NE(dynamic_cast<TQzWinHTTPClient*>(service.GetHTTPClient()), nullptr);
}

TEST_F(SoapFixture, ReadsTheAnswerWithTheClassItIsGiven) {
  Answer(Envelope("<m:AddResponse><m:Result>3</m:Result></m:AddResponse>"));
  const auto response = Client.CreateRequest("m:Add")->Post("", ctSync, TypeOf<TTotalResponse>());
  EXPECT_EQ(dynamic_cast<TTotalResponse&>(*response).Total(), 3);
  // TQzDOMDocument is a document but not a response, so Post refuses it instead of returning an
  // object of the wrong kind.
  EXPECT_THROW(Client.CreateRequest("m:Add")->Post("", ctSync, TypeOf<TQzDOMDocument>()), EInvalidCast);
}

TEST_F(SoapFixture, ForwardsTheCredentialsToItsHTTPClient) {
  // The hook runs on the server's side and accepts only the user ann. The umlaut in the password
  // makes both sides agree on its encoding before the hashes can match.
  Server.OnGetStoredPassword = [this](auto*, auto, const std::string& user, std::string& hash, auto&...) {
    hash = Server.CalculatePasswordHash(user, "pässwort");
    return user == "ann";
  };
  Answer(Envelope("<m:PingResponse/>"));
  Client.SetCredentials({"ann", "pässwort"});
  Client.SetAuthentication(authBasic);
  EXPECT_EQ(Client.GetAuthentication(), authBasic);
  Client.CreateRequest("m:Ping")->Post();
  EXPECT_EQ(LastSent().LogonName, "ann");
  // The credentials were set on the SOAP client, yet the HTTP client holds them too.
  EXPECT_EQ(dynamic_cast<TQzHTTPClientBase*>(Client.GetHTTPClient())->GetCredentials().UserName, "ann");
}

TEST_F(SoapFixture, HandsTheRawAnswerToTheRequestsCallback) {
  // The unusual status text "Fine" proves that the callback sees the server's own status line.
  Answer(Envelope("<m:PingResponse/>"), 200, "Fine");
  const Request request = Client.CreateRequest("m:Ping");
  std::string seen;
  // The callback captures seen by reference, so the string has to live until Post has returned.
  request.Query<IQzSOAPRequestEx>()->SetOnHTTPResponseProc(
      [&](IQzHTTPResponse& answer) { seen = Format("%d %s", answer.GetStatus().Code, answer.GetStatus().Text); });
  request->Post();
  EXPECT_EQ(seen, "200 Fine");
}

}  // namespace
}  // namespace qz::test
