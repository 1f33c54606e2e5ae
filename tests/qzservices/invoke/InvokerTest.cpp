/*
 * Drives the invokers mostly one step at a time, so that arguments, header and the count of living
 * TNote objects can be looked at between Initialize and Invoke. Initialize finds the member and
 * makes its arguments; Invoke then runs it and gives the answer as a stream. The fixture supplies
 * a new Server and Shop for each test, and the invokers get pointers to them. Much of what is
 * checked is ownership: which objects go with the invoker and which stay with the module.
 */
#include "Module.h"

namespace qz::shop {
namespace {

/// The protocol-neutral base, through the JSON invoker without a request.
class BaseTest : public InvokerTest {
 protected:
  // Gives the class and message of what Initialize raised, or "nothing" when binding succeeded.
  std::string Bind(TQzInvoker& invoker, std::string_view name) {
    return test::Raised([&] { invoker.Initialize(name); });
  }
  std::string Bind(std::string_view name) {
    TQzJSONInvoker invoker(&Server, &Shop, "Shop");
    return Bind(invoker, name);
  }
};

// HasMethod answers two questions at once: its result says whether the protocol may call the
// member, while the method pointer is set even for a refusal. OnlyJSON gives true, false, false,
// yet is found three times.
TEST_F(BaseTest, PublishedAndAttributedMembersAreInvokableAsTheirProtocolsAllow) {
  TQzJSONInvoker json(&Server, &Shop, "Shop");
  TQzSOAPInvoker soap(&Server, &Shop, "Shop");
  TQzRESTInvoker rest(&Server, &Shop, "Shop");
  const auto refused = [](std::string_view name) {
    return Format("Exception: The method with the name \"%s\" of module \"Shop\" cannot be invoked!", name);
  };
  struct Case {
    std::string_view Name;
    bool JSON, SOAP, REST;
  };
  // Public and ForREST are both registered as mvPublic, which alone opens no protocol; the
  // attribute of ForREST lets REST in. The name getcount finds GetCount because the lookup ignores
  // case.
  for (const Case& c : std::initializer_list<Case>{{"add", true, true, true},
                                                   {"OnlyJSON", true, false, false},
                                                   {"ForREST", false, false, true},
                                                   {"Public", false, false, false},
                                                   // The public getter of a published property, in any case.
                                                   {"getcount", true, true, true},
                                                   // A private accessor, and one withdrawn by its attribute.
                                                   {"SetCount", false, false, false},
                                                   {"GetHidden", false, true, false},
                                                   // The prefix must be "Get" exactly.
                                                   {"getTotal", false, false, false}}) {
    for (const auto& [invoker, allowed] :
         {std::pair<TQzInvoker*, bool>{&json, c.JSON}, {&soap, c.SOAP}, {&rest, c.REST}}) {
      // Reset for each invoker, or a pointer left by the one before could satisfy the assertion
      // below.
      const TRttiMethod* method = nullptr;
      const TRttiProperty* property = nullptr;
      EXPECT_EQ(invoker->HasMethod(Shop.ClassInfo(), c.Name, method, property), allowed) << c.Name;
      ASSERT_TRUE(method) << c.Name;
      EXPECT_FALSE(property);
    }
    EXPECT_EQ(Bind(c.Name), c.JSON ? "nothing" : refused(c.Name)) << c.Name;
  }
  EXPECT_EQ(
      Bind("Nowhere"),
      "Exception: The specified module \"Shop\" does not contain a method or property with the name \"Nowhere\"!");
}

// The name kept finds the published property Kept, which takes no arguments. Its object is a
// member of Shop, so an invoker that freed it would destroy part of the fixture.
TEST_F(BaseTest, APropertyIsReadAndItsObjectIsNeverFreed) {
  {
    TQzJSONInvoker invoker(&Server, &Shop, "Shop");
    invoker.Initialize("kept");
    EXPECT_EQ(invoker.ArgumentCount(), 0);
    std::string type;
    EXPECT_EQ(invoker.Invoke(type)->ReadToEnd(), R"({"text":"","stars":0})");
  }
  // The module, the property's object and what an accessor gives are the module's own.
  for (std::string_view name : {"Self", "KeptNote"}) {
    TQzJSONInvoker invoker(&Server, &Shop, "Shop");
    invoker.Initialize(name);
    std::string type;
    EXPECT_TRUE(invoker.Invoke(type));
  }
  // The invokers above have gone by now, so this write and the read after it show that the object
  // outlived them.
  Shop.FKept.Text = "still here";
  EXPECT_EQ(CallJSON("kept").Text, R"({"text":"still here","stars":0})");
}

TEST_F(BaseTest, ArgumentsStartEmptyOrAsNewObjects) {
  TQzJSONInvoker invoker(&Server, &Shop, "Shop");
  invoker.Initialize("Split");
  ASSERT_EQ(invoker.ArgumentCount(), 3);
  EXPECT_EQ(invoker.GetArgument(0).AsString(), "");
  int index = -1;
  EXPECT_TRUE(invoker.FindArgument("TAIL", index));
  EXPECT_EQ(index, 2);
  TValue value;
  // Head is registered with Out and matches the flag. Text is a plain input, so it is not found
  // although a parameter of that name exists.
  EXPECT_TRUE(invoker.FindArgument("head", pfOut, value));
  EXPECT_FALSE(invoker.FindArgument("text", pfOut, value));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_THROW(invoker.GetArgument(3), EListError);

  const int before = TNote::Alive;
  {
    // Binding alone makes the TNote argument, without an Invoke, and the invoker's end frees it.
    // Read declares no header, so the invoker supplies a TQzSessionHeader.
    TQzJSONInvoker reader(&Server, &Shop, "Shop");
    reader.Initialize("Read");
    EXPECT_EQ(TNote::Alive, before + 1);
    EXPECT_TRUE(dynamic_cast<TQzSessionHeader*>(reader.GetMethodHeader()));
  }
  EXPECT_EQ(TNote::Alive, before);

  EXPECT_EQ(Bind("Interface"), "Exception: Arguments of type \"tkInterface\" are not supported by Invokable Methods!");
  EXPECT_EQ(Bind("Owned"), "Exception: Arguments of type \"TComponent\" are not supported by Invokable Methods!");
}

// One object is reached both as argument 0 and as the method header. Freeing it in both roles
// would delete it twice.
TEST_F(BaseTest, TheHeaderParameterIsTheHeaderAndIsFreedOnce) {
  TQzJSONInvoker invoker(&Server, &Shop, "Shop");
  invoker.Initialize("Session");
  auto* header = dynamic_cast<TQzSessionHeader*>(invoker.GetMethodHeader());
  ASSERT_TRUE(header);
  EXPECT_EQ(invoker.GetArgument(0).AsObject(), header);
  header->SessionId = "s-1";
  std::string type;
  EXPECT_EQ(invoker.Invoke(type)->ReadToEnd(), R"("s-1")");
  EXPECT_EQ(invoker.GetMethodHeader(), header);
}

TEST_F(BaseTest, TheHeaderComesFromAParameterOrTheMethodsAttribute) {
  TQzJSONInvoker stamp(&Server, &Shop, "Shop");
  // Stamp has no parameters: its header class, access level and need for a session come from the
  // attributes it is registered with.
  stamp.Initialize("Stamp");
  EXPECT_TRUE(dynamic_cast<TTicket*>(stamp.GetMethodHeader()));
  EXPECT_EQ(stamp.GetAccess(), invAuthenticated);
  EXPECT_TRUE(stamp.GetSessionRequired());

  // A class with the header attribute makes its parameter the header.
  TQzJSONInvoker wear(&Server, &Shop, "Shop");
  const auto body = Body("application/json", R"({"text": "worn by ", "badge": {"holder": "ann"}})");
  wear.Initialize("Wear", nullptr, nullptr, body.get());
  ASSERT_TRUE(dynamic_cast<TBadge*>(wear.GetMethodHeader()));
  EXPECT_EQ(wear.GetArgument(1).AsObject(), wear.GetMethodHeader());
  EXPECT_EQ(wear.GetAccess(), invAnonymous);
  EXPECT_FALSE(wear.GetSessionRequired());
  std::string type;
  EXPECT_EQ(wear.Invoke(type)->ReadToEnd(), R"("worn by ann")");

  // The attribute on Broken names a direction but no class, and there is no parameter to take one
  // from.
  EXPECT_EQ(Bind("Broken"), "EAssertionFailed: A Header of an Invokable Method must have a HeaderClass Assigned!");

  const TTypeInfo* shop = Shop.ClassInfo();
  EXPECT_TRUE(QzGetHeaderAttribute(*shop->GetMethod("Stamp")));
  EXPECT_TRUE(QzGetHeaderAttribute(TypeOf<TBadge>()));
  // TTicket descends from the header base class but carries no attribute, and descent does not
  // count here.
  EXPECT_FALSE(QzGetHeaderAttribute(TypeOf<TTicket>()));
  EXPECT_TRUE(IsMethodHeaderParam(shop->GetMethod("Session")->Parameters[0]));
  EXPECT_TRUE(IsSessionHeaderParam(shop->GetMethod("Session")->Parameters[0]));
  EXPECT_FALSE(IsSessionHeaderParam(shop->GetMethod("Wear")->Parameters[1]));
  // Starts with a class in it, so that the last check proves it is cleared when the answer is no.
  TQzSessionHeaderClass headerClass = TypeOf<TQzSessionHeader>();
  EXPECT_FALSE(HasSessionHeaderAttribute(*shop->GetMethod("Stamp"), headerClass));
  EXPECT_FALSE(headerClass);
}

TEST_F(BaseTest, AComponentWithAnOwnerIsNeverFreed) {
  // The second round would meet a freed child if the first invoker had deleted the result.
  for (int i = 0; i < 2; ++i) {
    TQzJSONInvoker invoker(&Server, &Shop, "Shop");
    invoker.Initialize("Child");
    std::string type;
    EXPECT_TRUE(invoker.Invoke(type));
  }
  EXPECT_EQ(Shop.FChild->GetOwner(), &Shop);
}

TEST_F(BaseTest, AResultObjectLivesUntilTheInvokerGoes) {
  // The count is taken after the fixture is built, since Shop holds a note of its own.
  const int before = TNote::Alive;
  {
    TQzJSONInvoker invoker(&Server, &Shop, "Shop");
    TQzStringStream query("text=new");
    invoker.Initialize("MakeNote", &query, nullptr, nullptr);
    std::string type;
    EXPECT_EQ(invoker.Invoke(type)->ReadToEnd(), R"({"text":"new","stars":0})");
    EXPECT_EQ(TNote::Alive, before + 1);
  }
  EXPECT_EQ(TNote::Alive, before);
}

}  // namespace
}  // namespace qz::shop
