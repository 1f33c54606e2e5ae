#include <set>
#include <thread>

#include "Fixture.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Text.h"
#include "common/uQzStreams.h"

namespace qz::test {
namespace {

using ModuleTest = ModelFixture;

std::string Text(const std::unique_ptr<TStream>& stream) {
  if (!stream) return "(null)";
  std::string storage;
  stream->SetPosition(0);
  return std::string(QzReadRest(*stream, storage));
}

std::string Encode(std::string_view text) {
  std::string result;
  for (const char c : text) result += IsLetter(c) || IsDigit(c) ? std::string(1, c) : "%" + IntToHex(uint8_t(c), 2);
  return result;
}

std::string CallJSON(TQzAppServerCustomModule& module, std::string_view method, std::string_view query) {
  TQzAppServerQueryParams params(query);
  std::string mimeType = "application/json";
  return Text(module.ExecuteJSONMethod(AppServer(), nullptr, std::string(method), params, nullptr, mimeType));
}

TEST_F(ModuleTest, RegistryFindsModulesByNameIgnoringCase) {
  std::string name = "sessionmanager";
  TQzAppServerCustomModule* found = nullptr;
  ASSERT_TRUE(RegisteredModules().FindModule(name, found));
  EXPECT_EQ(found, Manager);
  EXPECT_EQ(name, "SessionManager");
  EXPECT_EQ(RegisteredModules().FindModule("shop"), Module);
  EXPECT_EQ(Module->GetInstance(), Shop);
  EXPECT_TRUE(Module->IsModule("SHOP"));

  EXPECT_EQ(RegisteredModules().FindModule("Nowhere"), nullptr);
  EXPECT_TRUE(Log->Contains("Module Nowhere requested, but not found"));

  // Of two modules with one name, the first listed wins.
  TShop other;
  auto* second = new TQzAppServerModule(&other);
  second->SetModuleName("Shop");
  EXPECT_EQ(RegisteredModules().FindModule("Shop"), Module);
}

TEST_F(ModuleTest, ModulesLeaveTheRegistryWithTheirInstance) {
  const int before = RegisteredModules().Count();
  auto* instance = new TShop;
  instance->SetName("Temporary");
  TQzAppServerCustomModule* module = RegisterAppServerModule(instance, "");
  EXPECT_EQ(module->GetModuleName(), "Temporary");
  EXPECT_EQ(module->GetInstance(), instance);
  EXPECT_EQ(RegisteredModules().FindModule("temporary"), module);
  EXPECT_EQ(RegisteredModules().Count(), before + 1);

  // Nothing may call into a destroyed instance.
  delete instance;
  EXPECT_EQ(RegisteredModules().FindModule("Temporary"), nullptr);
  EXPECT_EQ(module->GetInstance(), nullptr);
  EXPECT_EQ(RegisteredModules().Count(), before);

  {
    TShop owner;
    new TQzAppServerModule(&owner);
    EXPECT_EQ(RegisteredModules().Count(), before + 1);
  }
  EXPECT_EQ(RegisteredModules().Count(), before);
}

TEST_F(ModuleTest, ANameThatTheDescriptionsCannotWriteIsRefused) {
  const int before = RegisteredModules().Count();
  for (const std::string_view name : {"Shop2", "_store", "a"}) {
    TShop owner;
    TQzAppServerModule module(&owner);
    EXPECT_RAISES(module.SetModuleName(name), "nothing") << name;
  }
  for (const std::string_view name : {"my-store", "my store", "2nd", "a.b", "K\xC3\xA4se", "a$", "x:y"}) {
    const std::string refused = Format(
        "EComponentError: The module name \"%s\" cannot be used: a module's name must begin with a letter or "
        "\"_\" and hold only letters, digits and \"_\", since its WSDL and its JavaScript proxy are named after "
        "it!",
        name);
    TShop owner;
    TQzAppServerModule module(&owner);
    EXPECT_RAISES(module.SetModuleName(name), refused);
    EXPECT_EQ(module.GetModuleName(), "");
    EXPECT_RAISES(RegisterAppServerModule(&owner, name), refused);
    // Nor may a module take such a name from its owner.
    TShop named;
    named.SetName(name);
    EXPECT_RAISES(TQzAppServerModule{&named}, refused);
  }
  EXPECT_EQ(RegisteredModules().Count(), before);
}

TEST_F(ModuleTest, EveryModuleHasALoggerAndLogsItsLife) {
  TShop owner;
  owner.SetName("Unnamed");
  auto* module = new TQzAppServerModule(&owner);
  ASSERT_NE(module->GetInvokerLogger(), nullptr);
  module->SetModuleName("Named");
  EXPECT_TRUE(Log->Contains("Module: Named created"));
  delete module;
  EXPECT_TRUE(Log->Contains("Module: Named destroyed"));
}

TEST_F(ModuleTest, LocalListenersHearTheInstancesEventsNewestFirst) {
  TListener listener;
  std::vector<std::string> order;
  const int first = Module->AddEvent<&TListener::Added>("OnAdded", &listener);
  const int second = Module->AddEvent<&TListener::Sold>("OnSold", &listener);
  EXPECT_EQ(second, first + 1);

  Module->TriggerEvent("OnAdded", {TValue(5)}, "");
  Module->TriggerEvent("OnSold", {TValue("pen"), TValue(2)}, "");
  EXPECT_EQ(listener.Totals, std::vector<int>{5});
  EXPECT_EQ(listener.Sales, std::vector<std::string>{"pen:2"});

  Module->RemoveEvent(first);
  Module->TriggerEvent("OnAdded", {TValue(6)}, "");
  EXPECT_EQ(listener.Totals, std::vector<int>{5});
}

TEST_F(ModuleTest, ADestroyedListenerLosesAllItsListeners) {
  auto* listener = new TListener;
  Module->AddEvent<&TListener::Added>("OnAdded", listener);
  Module->AddEvent<&TListener::Added>("OnAdded", listener);
  Module->AddEvent<&TListener::Sold>("OnSold", listener);
  delete listener;
  EXPECT_NO_THROW(Module->TriggerEvent("OnAdded", {TValue(1)}, ""));
  EXPECT_NO_THROW(Module->TriggerEvent("OnSold", {TValue("a"), TValue(1)}, ""));

  auto counted = MakeRef<TObjectListener>();
  Module->AddEvent<&TObjectListener::Added>("OnAdded", counted.get());
  Module->AddEvent<&TObjectListener::Added>("OnAdded", counted.get());
  Module->TriggerEvent("OnAdded", {TValue(3)}, "");
  EXPECT_EQ(counted->Totals, (std::vector<int>{3, 3}));
  counted = nullptr;
  EXPECT_NO_THROW(Module->TriggerEvent("OnAdded", {TValue(4)}, ""));

  // A module that goes first leaves nothing behind in a listener that stays.
  auto survivor = MakeRef<TObjectListener>();
  {
    TShop owner;
    auto* module = new TQzAppServerModule(&owner);
    module->AddEvent<&TObjectListener::Added>("OnAdded", survivor.get());
  }
  survivor = nullptr;
}

TEST_F(ModuleTest, AddEventRefusesWhatItCannotCall) {
  TListener listener;
  EXPECT_RAISES(Module->AddEvent<&TListener::Hidden>("OnAdded", &listener),
                "EQzAppServerException: The specified event (TListener.OnAdded) cannot be accessed using RTTI!\r\n"
                "Make the method public or published, and list it in the description of its class.");
  EXPECT_RAISES(Module->AddEvent("OnAdded", {}),
                "EAssertionFailed: You must use the RemoveEvent method to remove events!");
}

TEST_F(ModuleTest, TriggerEventChecksTheEventAndItsArguments) {
  const std::string prefix = "EQzAppServerException: Failed to execute the event \"";
  EXPECT_RAISES(Module->TriggerEvent("OnMissing", {}, ""),
                prefix + "OnMissing\"!\r\nThe module does not contain a property with this name.");
  EXPECT_RAISES(Module->TriggerEvent("Plain", {}, ""),
                prefix + "Plain\"!\r\nThe specified property is not an event (method).");
  EXPECT_RAISES(Module->TriggerEvent("OnAdded", {TValue(1), TValue(2)}, ""),
                prefix + "OnAdded\"!\r\nThe parameter lists don't match.");
  EXPECT_RAISES(Module->TriggerEvent("OnAdded", {TValue("x")}, ""),
                prefix +
                    "OnAdded\"!\r\nThe type of parameter Total does not match the specified value for that "
                    "parameter.");
  EXPECT_RAISES(Module->TriggerEvent("OnAdded", {TValue(1)}, "*"),
                prefix + "OnAdded\"!\r\nThe current thread does not have a session assigned to it!");
  // An empty value stands for a null object.
  EXPECT_NO_THROW(Module->TriggerEvent("OnChanged", {TValue()}, ""));
}

TEST_F(ModuleTest, TriggerEventReachesTheChosenSessions) {
  const auto joe = NewListedSession("DOMAIN\\joe");
  const auto ann = NewListedSession("DOMAIN\\ann");
  const auto bob = NewListedSession("OTHER\\bob");
  for (const auto& session : {joe, ann, bob}) session->Advise("Shop", "OnAdded", true, sfJSON, "");
  const auto queued = [&] {
    std::string result;
    for (const auto& [name, session] : {std::pair{"joe", joe}, {"ann", ann}, {"bob", bob}}) {
      while (Impl(session).GetQueudEvent()) result += name;
    }
    return result;
  };

  Module->TriggerEvent("OnAdded", {TValue(1)}, "");
  EXPECT_EQ(queued(), "");
  Module->TriggerEvent("OnAdded", {TValue(1)}, "**");
  EXPECT_EQ(queued(), "joeannbob");
  Module->TriggerEvent("OnAdded", {TValue(1)}, LowerCase(joe->GetSessionId()) + "," + bob->GetSessionId());
  EXPECT_EQ(queued(), "joebob");
  SetSession(&Impl(ann));
  Module->TriggerEvent("OnAdded", {TValue(1)}, "*");
  EXPECT_EQ(queued(), "joeann");
  // Closed sessions hear nothing.
  joe->Close();
  Module->TriggerEvent("OnAdded", {TValue(1)}, "**");
  EXPECT_EQ(queued(), "annbob");
}

TEST_F(ModuleTest, ACallRunsItsEventsWithOneCallNumber) {
  std::vector<std::string> seen;
  const auto note = [&](std::string_view what) {
    return [&, what](TQzAppServerCustomModule*, int64_t id, const std::string& method) {
      seen.push_back(std::string(what) + std::to_string(id) + method);
    };
  };
  Module->OnGetPermission = [&](TQzAppServerCustomModule*, int64_t id, const std::string& method,
                                TQzAppServerPermission&) {
    seen.push_back("permission" + std::to_string(id) + method);
  };
  Module->BeforeExecute = note("before");
  Module->AfterExecute = note("after");
  Module->OnError = [&](TQzAppServerCustomModule*, int64_t id, const std::string& method, const std::exception& e) {
    seen.push_back("error" + std::to_string(id) + method + ":" + e.what());
  };

  EXPECT_EQ(CallJSON(*Module, "Add", "A=2&B=3"), "5");
  EXPECT_EQ(seen, (std::vector<std::string>{"permission1Add", "before1Add", "after1Add"}));
  seen.clear();
  EXPECT_RAISES(CallJSON(*Module, "Fail", ""), "Exception: Boom");
  EXPECT_EQ(seen, (std::vector<std::string>{"permission2Fail", "before2Fail", "error2Fail:Boom"}));
  EXPECT_TRUE(Log->Contains("Shop.Invoker: Boom"));
}

TEST_F(ModuleTest, ConcurrentCallsTakeDistinctNumbers) {
  std::mutex lock;
  std::set<int64_t> numbers;
  Module->BeforeExecute = [&](TQzAppServerCustomModule*, int64_t id, const std::string&) {
    const std::lock_guard guard(lock);
    numbers.insert(id);
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 25; ++j) CallJSON(*Module, "Add", "A=1&B=1");
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(numbers.size(), 100u);
  EXPECT_EQ(*numbers.rbegin(), 100);
}

TEST_F(ModuleTest, RestVerbsChooseTheMember) {
  const auto call = [&](HTTP_VERB verb) {
    TQzAppServerQueryParams params("Id=7");
    std::string mimeType = "application/json";
    return Text(Module->ExecuteRESTMethod(&Server, nullptr, verb, "Item", params, nullptr, mimeType));
  };
  EXPECT_EQ(call(HttpVerbGET), "\"item 7\"");
  EXPECT_EQ(call(HttpVerbPUT), "\"created 7\"");
  EXPECT_EQ(call(HttpVerbPOST), "\"updated 7\"");

  std::string error;
  Module->OnError = [&](TQzAppServerCustomModule*, int64_t, const std::string&, const std::exception& e) {
    error = e.what();
  };
  for (const HTTP_VERB verb : {HttpVerbUnknown, HttpVerbOPTIONS}) {
    error.clear();
    EXPECT_RAISES(call(verb), "EQzHTTPException: REST calls do not support the specified HTTP VERB!");
    EXPECT_EQ(error, "REST calls do not support the specified HTTP VERB!");
  }
}

TEST_F(ModuleTest, AnonymousCallersOfGuardedMethodsStartUnauthorized) {
  TQzAppServerPermission given = permOK;
  Module->OnGetPermission = [&](TQzAppServerCustomModule*, int64_t, const std::string&,
                                TQzAppServerPermission& permission) { given = permission; };
  EXPECT_RAISES(CallJSON(*Module, "Secret", ""), "EQzHTTPAuthenticationFailure: Unauthorized");
  EXPECT_EQ(given, permUnauthorized);

  Module->OnGetPermission = [&](TQzAppServerCustomModule*, int64_t, const std::string&,
                                TQzAppServerPermission& permission) { permission = permOK; };
  EXPECT_EQ(CallJSON(*Module, "Secret", ""), "\"hidden\"");

  // With a session the caller counts as known.
  Module->OnGetPermission = {};
  const auto session = NewListedSession();
  SetSession(&Impl(session));
  EXPECT_EQ(CallJSON(*Module, "Secret", ""), "\"hidden\"");
}

TEST_F(ModuleTest, AMethodThatNeedsASessionRefusesCallersWithout) {
  EXPECT_RAISES(CallJSON(*Module, "Mine", ""), "EQzHTTPAuthenticationFailure: Unauthorized");
  const auto session = NewListedSession();
  SetSession(&Impl(session));
  EXPECT_EQ(CallJSON(*Module, "Mine", ""), "\"mine\"");

  // The hook is asked outside a call too, and has its own call number.
  int64_t number = 0;
  Module->OnGetPermission = [&](TQzAppServerCustomModule*, int64_t id, const std::string&,
                                TQzAppServerPermission& permission) {
    number = id;
    permission = permForbidden;
  };
  TQzAppServerPermission permission = permOK;
  EXPECT_FALSE(Module->HasPermission("Mine", permission));
  EXPECT_EQ(permission, permForbidden);
  EXPECT_EQ(number, 3);
}

TEST_F(ModuleTest, TheSessionHeaderChoosesTheSession) {
  const auto joe = NewListedSession("joe");
  const std::string header = "sessionHeader=" + Encode("{\"SessionId\":\"" + joe->GetSessionId() + "\"}");
  EXPECT_EQ(CallJSON(*Module, "Secret", header), "\"hidden\"");
  EXPECT_EQ(Session(), &Impl(joe));

  SetSession(nullptr);
  EXPECT_RAISES(CallJSON(*Module, "Secret", "sessionHeader=%7B%22SessionId%22%3A%22nobody%22%7D"),
                "EQzHTTPForbidden: You are not allowed to access the requested resource (Secret) with the provided "
                "session information.!!");
  // A method for anybody proceeds without one.
  EXPECT_EQ(CallJSON(*Module, "Add", "A=1&B=1&sessionHeader=%7B%22SessionId%22%3A%22nobody%22%7D"), "2");
  EXPECT_EQ(Session(), nullptr);
}

TEST_F(ModuleTest, WithoutASessionManagerThereAreNoSessions) {
  Server.Manager = nullptr;
  const std::string header = "&sessionHeader=%7B%22SessionId%22%3A%22nobody%22%7D";
  EXPECT_EQ(CallJSON(*Module, "Add", "A=1&B=1" + header), "2");
  EXPECT_RAISES(CallJSON(*Module, "Secret", header.substr(1)),
                "EQzHTTPForbidden: You are not allowed to access the requested resource (Secret) with the provided "
                "session information.!!");
  TListener listener;
  Module->AddEvent<&TListener::Added>("OnAdded", &listener);
  Module->TriggerEvent("OnAdded", {TValue(4)}, "**");
  EXPECT_EQ(listener.Totals, std::vector<int>{4});
  EXPECT_RAISES(Module->Advise("OnAdded", true, "JSON", ""),
                "EQzHTTPNotFound: The specified session does not (or no longer) exist(s)!");
  Server.Manager = Manager;
}

TEST_F(ModuleTest, TheServersOwnModuleHidesItsSettings) {
  auto* own = new TQzAppServerCustomModule(&Server);
  own->SetModuleName("AppServer");
  EXPECT_TRUE(own->IsModule("appserver"));
  for (const std::string_view member : {"SetActive", "SetName", "Bindings", "GetBindings", "SessionManager"}) {
    EXPECT_RAISES(
        CallJSON(*own, member, ""),
        Format("Exception: The method with the name \"%s\" of module \"AppServer\" cannot be invoked!", member));
  }
  delete own;
}

/// A server that describes a setter, as an application's own server class may do.
class TTitledServer : public TQzCustomHTTPServer {
 public:
  std::string GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  QZ_CLASS(TTitledServer) {
    t.Name("Test.TTitledServer")
        .Base<TQzCustomHTTPServer>()
        .Method<&TTitledServer::GetTitle>("GetTitle")
        .Method<&TTitledServer::SetTitle>("SetTitle", {"Value"});
  }

 private:
  std::string FTitle = "old";
};

TEST_F(ModuleTest, NoVerbReachesASetterOfAServer) {
  TTitledServer titled;
  auto* module = new TQzAppServerCustomModule(&titled);
  module->SetModuleName("Titled");
  const auto rest = [&](HTTP_VERB verb, std::string_view query) {
    TQzAppServerQueryParams params(query);
    std::string mimeType = "application/json";
    return Text(module->ExecuteRESTMethod(&Server, nullptr, verb, "title", params, nullptr, mimeType));
  };
  EXPECT_EQ(rest(HttpVerbGET, ""), "\"old\"");
  for (const HTTP_VERB verb : {HttpVerbPUT, HttpVerbPOST, HttpVerbPROPPATCH}) {
    EXPECT_RAISES(rest(verb, "Value=new"),
                  "Exception: The method with the name \"SetTitle\" of module \"Titled\" cannot be invoked!");
  }
  EXPECT_EQ(titled.GetTitle(), "old");
}

/// The same members on a plain component, which are its own to publish.
class TTitled : public TComponent {
 public:
  std::string GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }

  QZ_CLASS(TTitled) {
    t.Name("Test.TTitled")
        .Base<TComponent>()
        .Method<&TTitled::GetTitle>("GetTitle")
        .Method<&TTitled::SetTitle>("SetTitle", {"Value"});
  }

 private:
  std::string FTitle = "old";
};

TEST_F(ModuleTest, OnlyAServerHidesItsSetters) {
  TTitled titled;
  auto* module = new TQzAppServerCustomModule(&titled);
  module->SetModuleName("Titled");
  CallJSON(*module, "SetTitle", "Value=new");
  EXPECT_EQ(titled.GetTitle(), "new");
}

TEST_F(ModuleTest, ModuleAdviseActsOnTheCallersSession) {
  EXPECT_RAISES(Module->Advise("OnAdded", true, "JSON", ""),
                "EQzHTTPNotFound: The specified session does not (or no longer) exist(s)!");
  const auto session = NewListedSession();
  SetSession(&Impl(session));
  Module->Advise("OnAdded", true, "JSON", "");
  EXPECT_TRUE(Module->IsListeningFor("OnAdded"));
  EXPECT_TRUE(session->IsListeningFor("Shop", "OnAdded"));
  Module->Unadvise("OnAdded");
  EXPECT_FALSE(Module->IsListeningFor("OnAdded"));
}

TEST_F(ModuleTest, AppServerExceptionsKeepTheirErrorCode) {
  const auto error = EQzAppServerHTTPException::CreateFmt("E42", "Order %d is \"late\"", 409, 7);
  EXPECT_EQ(error.GetErrorCode(), "E42");
  EXPECT_EQ(error.GetMessage(), "Order 7 is \"late\"");
  EXPECT_EQ(error.GetHTTPStatus().Code, 409);
}

}  // namespace
}  // namespace qz::test
