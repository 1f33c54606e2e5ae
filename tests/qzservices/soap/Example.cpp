// The example of docs/soap-client.md.

#include <iostream>

#include "common/uQzLogger.h"
#include "ipc/uQzGlobalVars.h"
#include "ipc/uQzIPCLogAppenders.h"
#include "ipc/uQzSOAPClient.h"
#include "network/uQzHTTPServer.h"

using namespace qz;

// A stand-in for a SOAP service that adds two numbers and refuses negative ones.
void Serve(TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
  // The body is parsed anew for every call. With soRaise a missing m:A or m:B raises at once, so
  // no null pointer is dereferenced.
  const auto call = TQzDOMDocument::CreateFromXML(request->GetBody()->AsString());
  const int a = call->SelectSingleElement("//m:A", {soRaise})->GetAsInteger();
  const int b = call->SelectSingleElement("//m:B", {soRaise})->GetAsInteger();
  // One negative number is enough for a fault: -2 and 3 are refused, although their sum would be
  // 1.
  const std::string body = a < 0 || b < 0 ? "<soap:Fault><faultcode>soap:Client</faultcode>"
                                            "<faultstring>Only natural numbers, please.</faultstring></soap:Fault>"
                                          : Format("<m:AddResponse><m:Sum>%d</m:Sum></m:AddResponse>", a + b);
  // The status follows the same condition as the body, since SOAP 1.1 over HTTP sends a fault with
  // status 500.
  response->SetStatusCode(a < 0 || b < 0 ? 500 : 200);
  response->SetContentType("text/xml; charset=utf-8");
  response->SetResponseText(
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:m=\"urn:calc\">"
      "<soap:Body>" +
      body + "</soap:Body></soap:Envelope>");
}

int main() {
  TQzCustomHTTPServer server;
  // Port 0 lets the system pick a free port. The real one can be read from GetPort after
  // SetActive(true), so the client is set up later.
  server.GetBindings().SetText("http://127.0.0.1:0/");
  server.OnResponse = [](auto*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
    Serve(request, response);
  };
  server.SetActive(true);

  TQzSOAPClient client;
  client.InitSOAPEnv(Format("http://127.0.0.1:%d/soap", server.GetPort()), "soap",
                     {R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/")", R"(xmlns:m="urn:calc")"});
  // The first round prints 5. The second gets the fault, and the loop carries on because the
  // exception is caught inside it.
  for (const int a : {2, -2}) {
    const Ref<IQzSOAPRequest> request = client.CreateRequest("m:Add");
    request->GetArgument("m:A")->SetAsInteger(a);
    request->GetArgument("m:B")->SetAsInteger(3);
    // The token belongs to this request alone, so it is added in each round, before Post.
    request->AddUsernameToken(wsseOasis200401, "ann", "geheim", true, wssePasswordDigest, tzfUTC);
    try {
      const Ref<IQzSOAPResponse> response = request->Post("urn:calc#Add");
      std::cout << response->GetArgument("m:Sum")->GetAsInteger() << '\n';  // 5
    } catch (const EQzSOAPServerException& fault) {
      std::cout << fault.GetFaultCode() << ": " << fault.GetFaultString() << '\n';  // soap:Client: Only natural ...
    }
  }

  // Every entry also goes to the log viewer, if one listens at that URL.
  Logger().SetConfig(
      TQzLogConfigurator("root.Appenders=viewer\n"
                         "viewer.Class=TQzLogViewerAppenderHttpClient\n"
                         "viewer.URL=http://127.0.0.1:44488/logviewer"));
  Logger().Info("Added");
  // An empty configuration takes the place of the one with the viewer, so later entries have no
  // appender from it.
  Logger().SetConfig(TQzLogConfigurator(""));

  // Names ignore case: the value stored as Greeting is found as GREETING.
  QzGlobalVars().SetValue("Greeting", "hello");
  std::cout << QzGlobalVars().GetValue("GREETING").ToString() << '\n';  // hello
}
