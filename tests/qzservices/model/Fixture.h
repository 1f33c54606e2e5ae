#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ipc/uQzAppServer.h"
#include "support/HttpTesting.h"

// A stand-in for the application server, a module with events, and a log that tests can read.

namespace qz::test {

/// Knows the users it is given, and refuses what a permission check refuses.
class TTestAppServer : public TQzCustomAppServer {
 public:
  ~TTestAppServer() override { SetActive(false); }

  TQzAppServerSessionManager* GetSessionManager() const override { return Manager; }
  bool GetUseSessionCookies() const override { return UseCookies; }
  bool Authenticate(const std::string& userName, const std::string& password, std::string& roleName) override;
  void DoCheckPermission(TQzAppServerRequestEntry entry, TQzAppServerPermission permission,
                         TQzHTTPServerRequest* request, TQzHTTPServerResponse* response) override;

  TQzAppServerSessionManager* Manager = nullptr;
  bool UseCookies = false;
  /// By name: the password and the role.
  std::map<std::string, std::pair<std::string, std::string>> Users;
  std::mutex ChecksLock;
  std::vector<TQzAppServerPermission> Checks;
};

/// The module's instance in most tests.
class TShop : public TComponent {
 public:
  explicit TShop(TComponent* owner = nullptr) : TComponent(owner) {}

  int Add(int A, int B) { return A + B; }
  void Fail() { throw Exception("Boom"); }
  std::string Secret() { return "hidden"; }
  std::string Mine() { return "mine"; }
  std::string GetItem(int Id) { return "item " + std::to_string(Id); }
  std::string CreateItem(int Id) { return "created " + std::to_string(Id); }
  std::string UpdateItem(int Id) { return "updated " + std::to_string(Id); }

  Event<int> OnAdded;
  Event<std::string, int> OnSold;
  Event<TObject*> OnChanged;
  int Plain = 0;

  QZ_CLASS(TShop) {
    t.Name("Test.TShop")
        .Method<&TShop::Add>("Add", {"A", "B"})
        .Method<&TShop::Fail>("Fail")
        .Method<&TShop::Secret>("Secret", QzInvokableMethod(invAuthenticated, false))
        .Method<&TShop::Mine>("Mine", QzInvokableMethod(true))
        .Method<&TShop::GetItem>("GetItem", {"Id"})
        .Method<&TShop::CreateItem>("CreateItem", {"Id"})
        .Method<&TShop::UpdateItem>("UpdateItem", {"Id"})
        .Event<&TShop::OnAdded>("OnAdded", {"Total"})
        .Event<&TShop::OnSold>("OnSold", {"Name", "Count"})
        .Event<&TShop::OnChanged>("OnChanged", {"Sender"})
        .Property<&TShop::Plain>("Plain");
  }
};

/// A listener of module events that the type information knows.
class TListener : public TComponent {
 public:
  explicit TListener(TComponent* owner = nullptr) : TComponent(owner) {}

  void Added(int Total) { Totals.push_back(Total); }
  void Sold(std::string Name, int Count) { Sales.push_back(Name + ":" + std::to_string(Count)); }
  void Hidden(int) {}

  std::vector<int> Totals;
  std::vector<std::string> Sales;

  QZ_CLASS(TListener) {
    t.Name("Test.TListener")
        .Method<&TListener::Added>("Added", {"Total"})
        .Method<&TListener::Sold>("Sold", {"Name", "Count"});
  }
};

/// The same as a counted object that announces its destruction.
class TObjectListener : public TQzObjectEx {
 public:
  void Added(int Total) { Totals.push_back(Total); }
  std::vector<int> Totals;

  QZ_CLASS(TObjectListener) { t.Name("Test.TObjectListener").Method<&TObjectListener::Added>("Added", {"Total"}); }
};

/// Keeps what the loggers write, from any thread.
class TLogCapture : public TInterfacedObject, public virtual IQzLogAppender {
 public:
  void Write(std::string_view, std::string_view loggerName, TQzLogLevel level, std::string_view message,
             const TValue* data, TQzLogIndent) override;
  std::string GetAppenderName() const override { return "Capture"; }

  std::string Text();
  bool Contains(std::string_view part) { return Text().find(part) != std::string::npos; }

 private:
  std::mutex FLock;
  std::string FText;
};

/// A server with a session manager, and a log that is captured while the test runs.
class ModelFixture : public testing::Test {
 protected:
  ModelFixture();
  ~ModelFixture() override;

  /// A listed session for the user, which is not left as the thread's session.
  Ref<IQzAppServerSession> NewListedSession(std::string_view logonName = "joe");
  TQzAppServerSession& Impl(const Ref<IQzAppServerSession>& session) {
    return dynamic_cast<TQzAppServerSession&>(*session);
  }

  Ref<TLogCapture> Log = MakeRef<TLogCapture>();
  TTestAppServer Server;
  TShop* Shop;
  TQzAppServerModule* Module;
  TQzAppServerSessionManager* Manager;
};

}  // namespace qz::test
