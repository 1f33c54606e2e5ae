/*
 * Serves the hand-written sum on a loopback port that the system picks, then passes the port of
 * the running server to the shared load measurement.
 */
#include "network/uQzHTTPServer.h"
#include "qznet/HttpLoad.h"

using namespace qz;

int main() {
  TQzCustomHTTPServer server;
  server.GetBindings().SetText("http://127.0.0.1:0/");
  server.OnResponse = [](auto*, TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) {
    response->SetContentType("application/json");
    response->SetResponseText(bench::AddByHand(request->GetBody()->AsString()));
  };
  server.SetActive(true);
  bench::MeasureAddCall("qznet", server.GetPort(), "/localserver/json/Calculator/Add");
}
