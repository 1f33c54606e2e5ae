#include "Fixture.h"

namespace qz::test {

bool TTestAppServer::Authenticate(const std::string& userName, const std::string& password, std::string& roleName) {
  roleName.clear();
  const auto user = Users.find(userName);
  const bool success = user != Users.end() && user->second.first == password;
  if (success) {
    roleName = user->second.second;
    if (TQzHTTPServerRequest* request = HTTPRequest()) {
      request->LogonName = userName;
      request->RoleName = roleName;
      request->AuthenticationType = authOther;
    }
  }
  return success;
}

void TTestAppServer::DoCheckPermission(TQzAppServerRequestEntry, TQzAppServerPermission permission,
                                       TQzHTTPServerRequest*, TQzHTTPServerResponse*) {
  {
    const std::lock_guard lock(ChecksLock);
    Checks.push_back(permission);
  }
  if (permission == permUnauthorized) throw EQzHTTPAuthenticationFailure(authNone, "Unauthorized", 401);
  if (permission == permForbidden) throw EQzHTTPForbidden("Forbidden", 403);
}

void TLogCapture::Write(std::string_view, std::string_view loggerName, TQzLogLevel, std::string_view message,
                        const TValue* data, TQzLogIndent) {
  const std::lock_guard lock(FLock);
  FText.append(loggerName).append(": ").append(message);
  if (data) FText.append(" [").append(data->ToString()).append("]");
  FText += '\n';
}

std::string TLogCapture::Text() {
  const std::lock_guard lock(FLock);
  return FText;
}

ModelFixture::ModelFixture() {
  Logger().AddAppender(Log);
  Server.SetName("TestServer");
  Shop = new TShop(&Server);
  Shop->SetName("Shop");
  Module = new TQzAppServerModule(Shop);
  Module->SetModuleName("Shop");
  Manager = new TQzAppServerSessionManager(&Server);
  Server.Manager = Manager;
  Server.Users = {{"joe", {"secret", "user"}}, {"ann", {"admin", "Administrator"}}};
}

ModelFixture::~ModelFixture() {
  SetSession(nullptr);
  Server.Manager = nullptr;
  delete Manager;
  delete Shop;
  Logger().RemoveAppender(Log.get());
}

Ref<IQzAppServerSession> ModelFixture::NewListedSession(std::string_view logonName) {
  const Ref<TQzAppServerSession> before = Session();
  Ref<IQzAppServerSession> session = Manager->CreateSession(logonName, "user", false);
  SetSession(before.get());
  return session;
}

}  // namespace qz::test
