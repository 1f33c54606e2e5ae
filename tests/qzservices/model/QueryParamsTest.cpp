#include "Fixture.h"

namespace qz::test {
namespace {

/// The JSON of the parameters, as the front end sees them.
std::string Members(std::string_view query) {
  const TQzAppServerQueryParams params(query);
  const TQzJSONBase* root = params.SelectNode("$", false);
  return root ? root->GetAsJSON() : "{}";
}

TEST(QueryParams, ValuesAreTypedByTheirText) {
  const struct {
    std::string_view Query;
    std::string_view Expected;
  } cases[] = {
      {"a=1&b=2.5&c=true&d=tom&e=&f", R"({"a": 1, "b": 2.5, "c": true, "d": "tom", "e": null, "f": null})"},
      {"x=1.2.3", R"({"x": "1.2.3"})"},
      {"x=12345678901234567890123456", R"({"x": "12345678901234567890123456"})"},
      {"x=%7B%22k%22%3A1%7D", R"({"x": {"k": 1}})"},
      {"x=%5B1%2C2%5D", R"({"x": [1, 2]})"},
      {"x=%7Bbad", R"({"x": "{bad"})"},
      {"x=1&x=2", R"({"x": 2})"},
      {"x=007&y=-1&z=True", R"({"x": 7, "y": "-1", "z": "True"})"},
      {"a+b=c+d&%41=%42", R"({"a b": "c d", "A": "B"})"},
      {"x=.", R"({"x": "."})"},
      // An empty item is a member too, named as it stands.
      {"a=1&&b=2", R"({"a": 1, "": null, "b": 2})"},
  };
  for (const auto& [query, expected] : cases) EXPECT_EQ(Members(query), expected) << query;
}

TEST(QueryParams, LookupsAndFailures) {
  TQzAppServerQueryParams params("callback=cb&n=5&sessionHeader=%7B%22sessionId%22%3A%22abc%22%7D");
  EXPECT_EQ(params.ValueOfField("callback"), "cb");
  EXPECT_EQ(params.ValueOfField("n"), "5");
  EXPECT_EQ(params.ValueOfField("Callback"), "");
  EXPECT_EQ(params.FindMember("CALLBACK"), nullptr);
  EXPECT_EQ(params.SelectNode("$.sessionHeader.sessionId")->GetAsString(), "abc");
  EXPECT_RAISES(params.ValueOfField("missing", true),
                "EQzHTTPException: There is no value for the parameter with the name missing!");
  EXPECT_EQ(params.GetData().StringData(), "callback=cb&n=5&sessionHeader=%7B%22sessionId%22%3A%22abc%22%7D");
  EXPECT_EQ(params.GetData().GetPosition(), 0);

  TQzAppServerQueryParams empty("");
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.SelectNode("$.x"), nullptr);
  EXPECT_RAISES(empty.ValueOfField("callback", true),
                "EQzHTTPException: There is no value for the parameter with the name callback!");
  EXPECT_RAISES(empty.SelectNode("$.x", true),
                "EQzHTTPException: There is no value for the parameter with the name $.x!");
  try {
    empty.ValueOfField("callback", true);
  } catch (const EQzHTTPException& error) {
    EXPECT_EQ(error.GetHTTPStatus().Code, 400);
  }

  EXPECT_RAISES(TQzAppServerQueryParams("=5"), "Exception: Invalid QueryString (missing keyname)!");
}

}  // namespace
}  // namespace qz::test
