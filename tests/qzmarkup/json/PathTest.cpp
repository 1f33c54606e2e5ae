/*
 * Runs path expressions over small JSON documents and compares the selected nodes, written as
 * JSON, with the expected text. The tables go through ExpectSelections, which turns errors into
 * text too, so that results and failures can stand in one list. The last two tests work on the
 * document directly, because with jsoCreate a selection can change the tree, and they check what
 * is left after success and after failure.
 */
#include "Outcome.h"
#include "xml/uQzJSON.h"

namespace qz {
namespace {

using test::Case;

// Loads the document once for all cases, so a path that changed it would show in the cases after
// it.
void ExpectSelections(std::string_view json, std::initializer_list<Case> cases, TQzJDOCSelectOptions options = {}) {
  const auto document = TQzJSONDocument::CreateFromJSON(json);
  for (const Case& c : cases) {
    // The whole chain runs inside Outcome, so an error from parsing the path or from writing the
    // result is compared like a result. The path is cut to 80 bytes on failure because some are
    // tens of thousands long.
    EXPECT_EQ(test::Outcome([&] { return document->CreateNodeList(c.Input, options)->GetAsJSON(); }), c.Expected)
        << c.Input.substr(0, 80);
  }
}

// A count of zero or less gives an empty string.
std::string Repeat(std::string_view text, int count) {
  std::string result;
  while (count-- > 0) result += text;
  return result;
}

TEST(JSONPath, SelectsByName) {
  ExpectSelections(R"({"a":1,"b c":{"a":2,"l":[{"a":3}]},"x:y, | ]":4,"it's":5,"é":6})",
                   {{"$.a", "[1]"},
                    {"@.b c.a | $.a", "[2, 1]"},
                    {"$['b c']['l'][0].a", "[3]"},
                    {"$['é', a,]", "[6, 1]"},
                    {"$['x:y, | ]']", "[4]"},
                    {"$.it's | $[it's]", "[5, 5]"},
                    {"$.b c.l[*].*", "[3]"},
                    {"$..a", "[1, 2, 3]"},
                    {"$..[0]", "[]"},
                    {"$.a.b | $.A | $[0]", "[]"}});
}

TEST(JSONPath, SelectsByIndex) {
  // With six items, -1 means 5, while 6 and -7 lie outside and are skipped without an error.
  // $[2:2] selects item 2, yet $[5:-1], whose end also counts back to 5, selects nothing. The step
  // 2147483647 added to 1 would overflow a 32-bit int.
  ExpectSelections("[0,1,2,3,4,5]", {{"$[0,0,-1,6,-7]", "[0, 0, 5]"},
                                     {"$.1", "[1]"},
                                     {"$[(@.length-1),(2),(@.Length-6)]", "[5, 2, 0]"},
                                     {"$[4:]", "[4, 5]"},
                                     {"$[:2]", "[0, 1]"},
                                     {"$[::2]", "[0, 2, 4]"},
                                     {"$[-2:]", "[4, 5]"},
                                     {"$[0:-1]", "[0, 1, 2, 3, 4]"},
                                     {"$[5:-1]", "[]"},
                                     {"$[2:2]", "[2]"},
                                     {"$[4:1:-1]", "[4, 3, 2]"},
                                     {"$[2::-1]", "[2, 1, 0]"},
                                     {"$[1::2147483647]", "[1]"}});
}

TEST(JSONPath, Filters) {
  const auto json = R"({"max":10,"l":[{"p":8,"n":"A","f":true},{"p":12,"n":"B","id":9007199254740993},{"n":"C"},
                                      {"p":"x","n":"d && e, f]"}]})";
  // Without parentheses, || and && bind equally, from left to right: A has f but no id, so (f ||
  // p) && id drops it, and only B is left. A quoted operand compares as text, so "12" < '2' holds
  // and "8" < '2' does not. The id is 2^53 + 1, which a double would round to the operand.
  ExpectSelections(json, {{"$.l[?(@.p < 10)].n", R"(["A"])"},
                          {"$.l[?(@.p>=$.max)].p", "[12]"},
                          {"$.l[?(@.p <> 8.0)].p", "[12]"},
                          {"$.l[?(@.p <= 8),?(@.p > 0)].p", "[8, 12]"},
                          {"$.l[?(@.n == \"B\" || @.n=='d && e, f]')].p", R"([12, "x"])"},
                          {"$.l[?(@.p < '2')].p", "[12]"},
                          {"$.l[?(@.f == TRUE)].p", "[8]"},
                          {"$.l[?(@.id != 9007199254740992)].p", "[12]"},
                          {"$.l[?(!@.p)].n", R"(["C"])"},
                          {"$.l[?(!(@.p && !@.f))].n", R"(["A", "C"])"},
                          {"$.l[?(@.f || @.p && @.id)].n", R"(["B"])"},
                          {"$.l[?(@.f || (@.p && @.id))].n", R"(["A", "B"])"},
                          {"$.l[?(@.p == 1 || @.n == 'C')]", "[]"},
                          {"$[?(@[?(@.p == 8)])][0].p", "[8]"},
                          {"$.l[?(@.f" + Repeat(" && @.n", 20'000) + ")].p", "[8]"}});
  // The option covers compared text as well as names: 'a' matches "A".
  ExpectSelections(json, {{"$.L[?(@.F && @.n == 'a')].P", "[8]"}}, {jsoCaseInsensitive});
  ExpectSelections(R"({"l":[{"p":8,"n":"A"},{"p":12,"n":"B"},{"n":"C"}]})",
                   {{"$.l[?(@.p < 10)].n", R"(["A"])"}, {"$..n", R"(["A", "B", "C"])"}});
  // Quotes keep a bracket or parenthesis in an operand from ending the filter.
  ExpectSelections(
      R"({"l":[{"n":"a)b]"},{"n":"(c"}]})",
      {{"$.l[?(@.n == 'a)b]')].n", R"(["a)b]"])"}, {"$.l[?(@.n == \"a)b]\" || @.n == '(c')].n", R"(["a)b]", "(c"])"}});
}

TEST(JSONPath, ReportsMistakesByCode) {
  // With jsoRaise, a path that finds nothing raises code 11 instead of giving an empty list. The
  // 600 nested filters are balanced, so code 17 there comes from their depth.
  ExpectSelections(R"([{"a":{}}])",
                   {{"$.b", "code 11"},
                    {"a", "code 13"},
                    {"$[?(a)]", "code 13"},
                    {"$a", "code 14"},
                    // The message names a character of bytes that are not UTF-8, read from a copy of the path.
                    {"$\x8c\x8c", "code 14"},
                    {"$[?\x8c\x8c]", "code 14"},
                    {"$[10", "code 14"},
                    {"$[?a]", "code 14"},
                    {"$[?(@.a = 1)]", "code 14"},
                    {"$[?(@.a | @.b)]", "code 14"},
                    {"$[0]@", "code 15"},
                    {"$[?(@.a))]", "code 17"},
                    {"$[?(@.a && )]", "code 17"},
                    {"$[?()]", "code 17"},
                    {"$[?(!)]", "code 17"},
                    {"$[?(() && @.a)]", "code 17"},
                    {"$[?(" + Repeat("(!", 50'000) + ")]", "code 17"},
                    {Repeat("$[?(", 600) + "@" + Repeat(")]", 600), "code 17"},
                    {"$[?(@.a == 1)]", "code 9"},
                    {"$[1-]", "EConvertError"},
                    {"$[(@.length)]", "EConvertError"}},
                   {jsoRaise});
}

TEST(JSONPath, CreatesOneMissingMember) {
  const auto document = TQzJSONDocument::CreateFromJSON(R"({"l":[]})");
  document->GetRootValue()->AddMember("empty");
  document->SelectSingleNode("$.empty", {jsoCreate})->SetAsInteger(1);
  // Only the first missing step is created: "missing" stays without a value, so "deeper" has no
  // object to go into and the result is null.
  EXPECT_EQ(document->SelectSingleNode("$.missing.deeper", {jsoCreate}), nullptr);
  EXPECT_FAILS(document->SelectSingleNode("$.l.x", {jsoCreate}), "code 9");
  EXPECT_EQ(document->GetAsJSON(), R"({"l": [], "empty": 1, "missing": null})");
  // "@" starts at the node itself, "$" at the root even from a nested node.
  EXPECT_EQ(document->FindMember("l")->SelectSingleNode("@")->SelectSingleNode("$.empty")->GetAsInteger(), 1);
}

// A selection that fails takes back what it created, so that the tree is as it was.
TEST(JSONPath, ChangesNothingWhenItFails) {
  const std::string json = R"({"a": {"b": {}}, "v": null, "l": [{}]})";
  const auto document = TQzJSONDocument::CreateFromJSON(json);
  // Leaves v as a member with no value node. It is still written as null, so the JSON alone could
  // not show a value that a failed selection left there.
  document->GetRootValue()->FindMember("v")->GetValueObj()->FreeObject();
  // Each path can create something before it fails: in the third, x is missing and would be added
  // before the second alternative raises.
  const std::pair<const char*, TQzJDOCSelectOptions> cases[] = {
      {"$..missing", {jsoCreate}},
      {"$.v.x", {jsoCreate, jsoRaise}},
      {"$.x | $.a[(z)]", {jsoCreate}},
      {"$.x.y", {jsoCreate, jsoRaise}},
  };
  for (const auto& [path, options] : cases) {
    EXPECT_THROW(document->CreateNodeList(path, options), Exception) << path;
    EXPECT_EQ(document->GetAsJSON(), json) << path;
    EXPECT_EQ(document->GetRootValue()->FindMember("v")->GetValueObj(), nullptr) << path;
  }
  EXPECT_RAISES(document->SelectSingleNode("$..missing", {jsoCreate}),
                "EQzJSONException: Instances of TQzJSONArray do not support the AddMember method!");
}

}  // namespace
}  // namespace qz
