/*
 * Publishes a component's method as a JSON operation and calls it over HTTP from the same process,
 * once with a named argument and once with the argument in the path.
 */
#include <iostream>

#include "ipc/uQzAppServer.h"
#include "network/uQzHTTPClient.h"

using namespace qz;

// Any component: its described methods become the module's operations.
class TGreeter : public TComponent {
 public:
  TGreeter() { Module.SetModuleName("Greeter"); }
  std::string Hello(const std::string& Name) { return "Hello, " + Name; }

  QZ_CLASS(TGreeter) { t.Name("Quick.TGreeter").Base<TComponent>().Method<&TGreeter::Hello>("Hello", {"Name"}); }

  TQzAppServerModule Module{this};
};

int main() {
  TQzAppServer server;
  server.GetBindings().SetText("http://127.0.0.1:0/localserver/");  // Port 0 picks a free one.
  TGreeter greeter;
  server.SetActive(true);

  // Built after SetActive, since only then is the picked port known.
  const std::string root = Format("http://127.0.0.1:%d/localserver/", server.GetPort());
  TQzWinHTTPClient client;
  std::cout << client.Request(httpGET, root + "json/Greeter/Hello?Name=ann")->AsString() << '\n';  // "Hello, ann"
  // The segment after the method's name fills its first parameter, so bob becomes Name.
  std::cout << client.Request(httpGET, root + "json/Greeter/Hello/bob")->AsString() << '\n';       // "Hello, bob"
}
