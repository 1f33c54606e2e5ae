// The whole road of the application server, a JSON call of Calculator/Add, beside Poco's server with a handler.

#include "ipc/uQzAppServer.h"
#include "qznet/HttpLoad.h"

using namespace qz;

class TCalculator : public TComponent {
 public:
  TCalculator() {
    SetName("Calculator");
    FModule.SetModuleName(GetName());
  }
  int Add(int A, int B) { return A + B; }

  QZ_CLASS(TCalculator) { t.Name("Bench.TCalculator").Base<TComponent>().Method<&TCalculator::Add>("Add", {"A", "B"}); }

 private:
  TQzAppServerModule FModule{this};
};

int main() {
  TQzAppServer server;
  server.GetBindings().SetText("http://127.0.0.1:0/localserver/");
  TQzAppServerSessionManager sessions(&server);
  server.SetSessionManager(&sessions);
  TCalculator calculator;
  server.SetActive(true);
  bench::MeasureAddCall("qzservices", server.GetPort(), "/localserver/json/Calculator/Add");
}
