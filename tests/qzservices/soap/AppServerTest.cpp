/*
 * Runs a small calculator module inside a real HTTP server on the loopback address and calls it
 * over SOAP, first with the library's own client and then with envelopes written by hand. The
 * fixture builds a fresh server, calculator and client for each test, so nothing carries over from
 * one to the next. Results, exceptions thrown by the published methods and calls to a module that
 * does not exist all travel back as answers to the caller. The raw calls check that an answer
 * keeps the SOAP version of its question.
 */
#include "ipc/uQzAppServer.h"
#include "ipc/uQzSOAPClient.h"
#include "support/HttpTesting.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

/// What the server publishes.
class TCalculator : public TComponent {
 public:
  TCalculator() {
    SetName("Calculator");
    // The same word ends the URL that the clients post to, so the name and the URLs have to change
    // together.
    FModule.SetModuleName("Calculator");
  }

  int Add(int A, int B) { return A + B; }
  std::string Echo(const std::string& Text) { return Text; }
  // The tests expect the class name of this exception as the fault code and its text as the fault
  // string.
  void Fail(const std::string& Text) { throw EConvertError(Text); }

  QZ_CLASS(TCalculator) {
    t.Name("Test.TCalculator")
        .Base<TComponent>()
        .Method<&TCalculator::Add>("Add", {"A", "B"})
        .Method<&TCalculator::Echo>("Echo", {"Text"})
        .Method<&TCalculator::Fail>("Fail", {"Text"});
  }

  TQzAppServerModule FModule{this};
};

class OurServer : public testing::Test {
 protected:
  OurServer() {
    // The port is known only once the server has started, so this has to come before the URL is
    // built.
    Port = StartOnLoopback(Server, "/localserver/");
    Client.InitSOAPEnv(Format("http://127.0.0.1:%d/localserver/soap/Calculator", Port), "soap",
                       {"xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""});
  }
  // Members are destroyed in reverse order, so Calculator goes before Server. Stopping the server
  // here keeps it from being active while its calculator disappears.
  ~OurServer() override { Server.SetActive(false); }

  TQzAppServer Server;
  TCalculator Calculator;
  int Port = 0;
  TQzSOAPClient Client;
};

TEST_F(OurServer, AnswersOurClient) {
  const Ref<IQzSOAPRequest> add = Client.CreateRequest("Add", "Calculator_AddResponse");
  add->GetArgument("A")->SetAsInteger(2);
  add->GetArgument("B")->SetAsInteger(3);
  EXPECT_EQ(add->Post("Calculator/Add")->GetArgument("AddResult")->GetAsInteger(), 5);

  const Ref<IQzSOAPRequest> echo = Client.CreateRequest("Echo", "Calculator_EchoResponse");
  // Markup characters, quotes and umlauts in one text show that escaping and encoding survive both
  // directions.
  echo->GetArgument("Text")->SetNodeValue("<Grüße & \"so\">");
  EXPECT_EQ(echo->Post("Calculator/Echo")->GetArgument("EchoResult")->GetAsString(), "<Grüße & \"so\">");
}

TEST_F(OurServer, SendsItsFaultsToOurClient) {
  const Ref<IQzSOAPRequest> fail = Client.CreateRequest("Fail", "Calculator_FailResponse");
  fail->GetArgument("Text")->SetNodeValue("Boom");
  std::string raised = "nothing";
  try {
    fail->Post("Calculator/Fail");
  } catch (const EQzSOAPServerException& fault) {
    raised =
        Format("%s|%s|%s|%s", fault.GetFaultCode(), fault.GetFaultString(), fault.GetFaultActor(), fault.GetDetail());
  }
  // The calculator's exception supplies only a code and a string, so actor and detail stay empty
  // and the text ends in two bars.
  EXPECT_EQ(raised, "EConvertError|Boom||");

  // A module that is not there is a fault too.
  TQzSOAPClient lost;
  lost.InitSOAPEnv(Format("http://127.0.0.1:%d/localserver/soap/Nothing", Port), "soap", {});
  EXPECT_THROW(lost.CreateRequest("Add")->Post("Nothing/Add"), EQzSOAPServerException);
}

TEST_F(OurServer, AnswersEachCallInTheVersionItSpeaks) {
  // SOAP 1.1 carries the exception class in faultcode. SOAP 1.2 has a fixed set of codes, so there
  // the class moves into errorcode inside the detail.
  const struct {
    std::string_view ContentType, Envelope, Fault;
  } versions[] = {
      {"text/xml", "http://schemas.xmlsoap.org/soap/envelope/",
       "<soap:Fault><faultcode>EConvertError</faultcode><faultstring>a &lt;b&gt; &amp; c</faultstring></soap:Fault>"},
      {"application/soap+xml; charset=utf-8", "http://www.w3.org/2003/05/soap-envelope",
       "<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
       "<soap:Text xml:lang=\"en\">a &lt;b&gt; &amp; c</soap:Text></soap:Reason><soap:Detail><faultdetails>"
       "<errorcode>EConvertError</errorcode><message>a &lt;b&gt; &amp; c</message></faultdetails></soap:Detail>"
       "</soap:Fault>"},
  };
  for (const auto& version : versions) {
    // The question uses the prefix e while the answer is expected with soap, so the server has to
    // go by the namespace and not by the prefix.
    const auto call = [&](std::string_view module, std::string_view method, std::string_view arguments) {
      return Fetch(Port, {.Method = "POST",
                          .Target = "/localserver/soap/" + std::string(module),
                          .Headers = {"Content-Type: " + std::string(version.ContentType),
                                      Format("SOAPAction: \"%s/%s\"", module, method)},
                          .Body = Format("<e:Envelope xmlns:e=\"%s\"><e:Body><%s>%s</%s></e:Body></e:Envelope>",
                                         version.Envelope, method, arguments, method)});
    };
    const std::string declaration = Format("xmlns:soap=\"%s\"", version.Envelope);
    const HttpAnswer add = call("Calculator", "Add", "<A>2</A><B>3</B>");
    EXPECT_EQ(add.Header("Content-Type"), version.ContentType);
    EXPECT_NE(add.Body.find(declaration), std::string::npos) << add.Body;
    EXPECT_NE(add.Body.find("<AddResult>5</AddResult>"), std::string::npos) << add.Body;

    const HttpAnswer fail = call("Calculator", "Fail", "<Text>a &lt;b&gt; &amp; c</Text>");
    EXPECT_NE(fail.Body.find(declaration), std::string::npos) << fail.Body;
    EXPECT_NE(fail.Body.find(version.Fault), std::string::npos) << fail.Body;

    // A failure before the call, answered by the server's error handling.
    const HttpAnswer lost = call("Nothing", "Add", "");
    EXPECT_EQ(lost.Status, 404);
    EXPECT_EQ(lost.Header("Content-Type"), version.ContentType);
    EXPECT_NE(lost.Body.find(declaration), std::string::npos) << lost.Body;
    // The closing "</" in the searched text makes sure that nothing follows the message inside its
    // element.
    EXPECT_NE(lost.Body.find("does not exist or is not loaded!</"), std::string::npos) << lost.Body;
  }

  // Our client reads a SOAP 1.2 answer and its fault.
  TQzSOAPClient client;
  client.InitSOAPEnv(Format("http://127.0.0.1:%d/localserver/soap/Calculator", Port), "soap",
                     {"xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\""});
  const Ref<IQzSOAPRequest> add = client.CreateRequest("Add", "Calculator_AddResponse");
  add->SetContentType("application/soap+xml");
  // B is left out on purpose: the missing argument counts as 0, so the sum is 4 + 0 = 4.
  add->GetArgument("A")->SetAsInteger(4);
  EXPECT_EQ(add->Post("Calculator/Add")->GetArgument("AddResult")->GetAsInteger(), 4);
  const Ref<IQzSOAPRequest> fail = client.CreateRequest("Fail", "Calculator_FailResponse");
  fail->SetContentType("application/soap+xml");
  fail->GetArgument("Text")->SetNodeValue("Boom");
  EXPECT_RAISES(fail->Post("Calculator/Fail"), "EQzSOAPServerException: Boom");
}

}  // namespace
}  // namespace qz::test
