#pragma once

#include <filesystem>
#include <fstream>

#include "ipc/uQzAppServer.h"
#include "support/HttpTesting.h"

namespace qz::test {

/// What the tests publish: a module "Shop" over a plain component.
class TShop : public TComponent {
 public:
  TShop() {
    SetName("Shop");
    FModule.SetModuleName("Shop");
  }

  /// Tells every session that listens.
  int Add(int A, int B) {
    FModule.TriggerEvent("OnAdded", {A + B}, "**");
    return A + B;
  }
  void Fail(const std::string& Text) { throw EQzAppServerHTTPException("E42", Text, 409); }
  void Crash() { throw EConvertError("Boom <b>"); }
  std::string DeleteItem(int Id) { return Format("deleted %d", Id); }
  std::string Echo(const std::string& Text) { return Text; }

  QZ_CLASS(TShop) {
    t.Name("Test.TShop")
        .Base<TComponent>()
        .Method<&TShop::Add>("Add", {"A", "B"})
        .Method<&TShop::Fail>("Fail", {"Text"})
        .Method<&TShop::Crash>("Crash")
        .Method<&TShop::DeleteItem>("DeleteItem", {"Id"})
        .Method<&TShop::Echo>("Echo", {"Text"})
        .Event<&TShop::OnAdded>("OnAdded", {"Sum"});
  }

  Event<int> OnAdded;
  TQzAppServerModule FModule{this};
};

/// An application server on a free loopback port, with a web root in a scratch folder, the users ann and bob
/// (password "pw") and a session manager.
class AppServerFixture : public testing::Test {
 protected:
  AppServerFixture() {
    Server.SetWebServerRootDir(Root());
    Server.OnGetStoredPassword = [this](TQzCustomHTTPServer*, TQzHTTPAuthentication, const std::string& userName,
                                        std::string& passwordHash, std::string& roleName, std::string&, TDateTime&) {
      if (userName != "ann" && userName != "bob") return false;
      passwordHash = Server.CalculatePasswordHash(userName, "pw");
      roleName = "staff";
      return true;
    };
    Server.SetSessionManager(&Sessions);
  }
  ~AppServerFixture() override { Server.SetActive(false); }

  void Start() { Port = StartOnLoopback(Server, "/localserver/"); }

  std::string Root() const { return Folder.Path() + "/www/"; }
  /// Writes a file below the web root, with its folders.
  void Put(const std::string& name, std::string_view text) const {
    const std::string path = Root() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  HttpAnswer Call(std::string method, std::string target, std::vector<std::string> headers = {},
                  std::string body = {}) const {
    return Fetch(Port, {.Method = std::move(method),
                        .Target = "/localserver/" + target,
                        .Headers = std::move(headers),
                        .Body = std::move(body)});
  }
  HttpAnswer Get(std::string target, std::vector<std::string> headers = {}) const {
    return Call("GET", std::move(target), std::move(headers));
  }

  /// Logs on through the session manager and returns the header that names the session.
  std::string LogOn(const std::string& userName) const {
    const std::string id = Get("json/SessionManager/Authenticate?userName=" + userName + "&passWord=pw").Body;
    EXPECT_EQ(id.size(), 42u) << id;
    return "X-Session-Id: " + id.substr(1, id.size() - 2);
  }

  ScratchFolder Folder;
  TQzAppServer Server;
  TQzAppServerSessionManager Sessions{&Server};
  TShop Shop;
  int Port = 0;
};

}  // namespace qz::test
