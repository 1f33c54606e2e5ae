/*
 * Checks which method of the Shop module a REST verb and a resource name select, and what runs
 * when the first choice is not published. CallREST returns the chosen method's name with its
 * answer, whose Text is JSON. Failures are compared by their whole message.
 */
#include "Module.h"

namespace qz::shop {
namespace {

using RESTInvoker = InvokerTest;

TEST_F(RESTInvoker, TheVerbAndResourceNameTheMethod) {
  EXPECT_EQ(CallREST(restCreate, "item", {.Query = "name=pen", .Path = "7"}).first, "CreateItem");
  // The calls build on each other: the create above stored "pen" under 7, and this get reads it
  // back.
  const auto [name, answer] = CallREST(restGet, "item", {.Path = "7"});
  EXPECT_EQ(name, "GetItem");
  EXPECT_EQ(answer.Text, R"("pen")");
  // POST updates; with only Create published it creates.
  EXPECT_EQ(CallREST(restUpdate, "item", {.Query = "id=1&name=cup"}).first, "CreateItem");
  // The update took its id from the query and this get takes it from the path, and both mean item
  // 1.
  EXPECT_EQ(CallREST(restGet, "item", {.Path = "1"}).second.Text, R"("cup")");
  EXPECT_EQ(CallREST(restUpdate, "stock", {.Path = "2"}).second.Text, R"("set 2")");
  EXPECT_EQ(CallREST(restCreate, "stock", {.Path = "2"}).second.Text, R"("set 2")");
  EXPECT_EQ(CallREST(restPartialUpdate, "stock", {.Path = "2"}).second.Text, R"("update 2")");
  // PUT creates; with only Update published it updates.
  EXPECT_EQ(CallREST(restCreate, "price", {.Path = "4"}).second.Text, R"("price 4")");
}

TEST_F(RESTInvoker, AMemberNamedAsTheResourceServesEveryVerb) {
  // "count" has a public getter, which the accessor rule admits.
  EXPECT_EQ(CallREST(restGet, "count").second.Text, "3");
  // No path or arguments are given, so the name alone must lead to the member.
  for (const TQzRESTInvokeType verb : {restGet, restCreate, restDelete}) {
    const auto [name, answer] = CallREST(verb, "kept");
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(answer.Text, R"({"text":"","stars":0})");
  }
}

TEST_F(RESTInvoker, AWithdrawnOrMissingMemberFails) {
  EXPECT_RAISES(CallREST(restDelete, "item", {.Path = "1"}),
                "Exception: The method with the name \"item\" of module \"Shop\" cannot be invoked!");
  EXPECT_RAISES(CallREST(restGet, "absent"),
                "Exception: The specified module \"Shop\" does not contain a method or property with the name "
                "\"absent\"!");
  // The cast makes a verb that the invoker does not handle.
  EXPECT_RAISES(CallREST(static_cast<TQzRESTInvokeType>(9), "item"),
                "Exception: An unsupported TQzRESTInvokeType was used in the TQzRESTInvoker.Initialize!");
}

}  // namespace
}  // namespace qz::shop
