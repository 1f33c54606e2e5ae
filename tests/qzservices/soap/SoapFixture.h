/*
 * Runs a real HTTP server on a loopback port with a SOAP client already pointed at it. A test sets
 * the reply with Answer, makes its call through Client, and then checks the request in LastSent.
 * The server's handler copies each request into FSent and fills the response from FAnswer, FStatus
 * and FReason. FLock guards these four, so the handler and the test may be on different threads.
 */
#pragma once

#include <mutex>
#include <string>

#include "Platform/rtl/Text.h"
#include "ipc/uQzSOAPClient.h"
#include "support/HttpTesting.h"

namespace qz::test {

/// The envelope of SOAP 1.1 around a body.
inline std::string Envelope(std::string_view body, std::string_view header = {}) {
  return Format(
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:m=\"urn:shop\">%s<soap:Body>%s"
      "</soap:Body></soap:Envelope>",
      header, body);
}

/// A SOAP server that answers whatever it is told to, and keeps what it was sent.
class SoapFixture : public testing::Test {
 protected:
  struct Sent {
    std::string Body, SOAPAction, ContentType, Accept, Extra, LogonName;
  };

  SoapFixture() {
    // The handler is set before the server starts, so even the first request finds it.
    Server.OnResponse = [this](auto*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
      const std::lock_guard lock(FLock);
      const auto body = request->GetBody();
      // A request without a body is recorded with an empty Body.
      FSent = {body ? body->AsString() : "",
               std::string(request->GetUnknownHeaderValue("SOAPAction")),
               std::string(request->GetUnknownHeaderValue("Content-Type")),
               std::string(request->GetUnknownHeaderValue("Accept")),
               std::string(request->GetUnknownHeaderValue("X-Extra")),
               request->LogonName};
      response->SetStatusCode(FStatus);
      response->SetStatusDescription(FReason);
      response->SetContentType("text/xml; charset=utf-8");
      response->SetResponseText(FAnswer);
    };
    // The server must start first, because the client's address needs the port that the system has
    // picked.
    Port = StartOnLoopback(Server, "/");
    Client.InitSOAPEnv(Format("http://127.0.0.1:%d/soap/Shop", Port), "soap",
                       {"xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"", "xmlns:m=\"urn:shop\""});
  }

  void Answer(std::string answer, int status = 200, std::string reason = "OK") {
    const std::lock_guard lock(FLock);
    FAnswer = std::move(answer);
    FStatus = status;
    FReason = std::move(reason);
  }
  Sent LastSent() {
    const std::lock_guard lock(FLock);
    // The copy is made under the lock, so a later request does not change what the caller holds.
    return FSent;
  }

  TQzCustomHTTPServer Server;
  int Port = 0;
  TQzSOAPClient Client;

 private:
  std::mutex FLock;
  std::string FAnswer;
  int FStatus = 200;
  std::string FReason = "OK";
  Sent FSent;
};

}  // namespace qz::test
