// Modules, sessions and events, called in-process as the server calls them for its clients.

#include <iostream>
#include <thread>

#include "ipc/uQzAppServer.h"

using namespace qz;

class TShop : public TComponent {
 public:
  TShop() { FModule.SetModuleName("Shop"); }

  int Sell(int Count) {
    FModule.TriggerEvent("OnSold", {TValue(Count)}, "**");  // To every session that listens for it.
    return Count;
  }
  Event<int> OnSold;

  QZ_CLASS(TShop) {
    t.Name("Shop.TShop")
        .Base<TComponent>()
        .Method<&TShop::Sell>("Sell", {"Count"})
        .Event<&TShop::OnSold>("OnSold", {"Count"});
  }

 private:
  TQzAppServerModule FModule{this};  // Listed in RegisteredModules() as "Shop" while it lives.
};

int main() {
  TQzAppServer server;
  server.OnGetStoredPassword = [&](TQzCustomHTTPServer*, TQzHTTPAuthentication, const std::string& userName,
                                   std::string& passwordHash, std::string& roleName, std::string&, TDateTime&) {
    passwordHash = server.CalculatePasswordHash(userName, "secret");
    roleName = "user";
    return userName == "ann";
  };
  TQzAppServerSessionManager sessions(&server);
  server.SetSessionManager(&sessions);
  TShop shop;
  std::cout << RegisteredModules().FindModule("shop")->GetModuleName() << "\n";  // As a request names it, any case.

  // What "json/SessionManager/Authenticate?userName=ann&passWord=secret" does: the session becomes the thread's, and
  // its id is the client's credential.
  const std::string id = sessions.Authenticate("ann", "secret");
  const Ref<IQzAppServerSession> session = sessions.FindSessionById(id);
  session->SetValue("cart", TValue(3));
  session->Advise("Shop", "OnSold", true, sfJSON, "");

  // A long poll, as "json/*/GetEvent" makes one, waits until the event comes.
  std::string module, event;
  bool timedOut = false;
  TQzSerializeFormat format{};
  std::thread poll([&] { std::cout << session->WaitForEvent(nullptr, 5000, {}, module, event, timedOut, format); });
  shop.Sell(2);
  poll.join();
  std::cout << "\n" << module << "." << event << " cart=" << session->GetValue("cart").ToString() << "\n";

  sessions.CloseSession();  // The thread's session, as "json/SessionManager/CloseSession" closes the caller's.
  std::cout << std::boolalpha << session->GetActive() << "\n";
}
