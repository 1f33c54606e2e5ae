/*
 * Checks TRegEx: what each option changes, how replacing and splitting treat empty or missing
 * pieces, and which exceptions a bad pattern or an exhausted search raises.
 */
#include "Platform/rtl/Regex.h"

#include "Platform/rtl/Text.h"
#include "support/Testing.h"

namespace qz {
namespace {

TEST(Regex, EachOptionChangesWhatMatches) {
  const struct {
    const char *Input, *Pattern;
    TRegExOption Option;
  } cases[] = {{"ÉCOLE", "école", roIgnoreCase},
               {"a\r\nb", "^a$", roMultiLine},
               {"a\nb", "a.b", roSingleLine},
               {"ab", "a b", roIgnorePatternSpace}};
  for (const auto& c : cases) {
    EXPECT_FALSE(TRegEx::IsMatch(c.Input, c.Pattern)) << c.Pattern;
    EXPECT_TRUE(TRegEx::IsMatch(c.Input, c.Pattern, {c.Option})) << c.Pattern;
  }
  // With explicit capture the plain (a) gets no number, so $1 is the group named second and "ab"
  // becomes "b".
  EXPECT_EQ(TRegEx("(a)(?<second>b)", {roExplicitCapture}).Replace("ab", "$1"), "b");
  EXPECT_TRUE(TRegEx::IsMatch("\xFF 15", "5"));
}

TEST(Regex, ReplacesAndSplits) {
  EXPECT_EQ(TRegEx("(a)|(b)").Replace("abc", "[$1|$2|$$]"), "[a||$][|b|$]c");
  EXPECT_EQ(TRegEx("x").Replace({}, {}), "");
  EXPECT_EQ(Join(TRegEx(",\\s*").Split(",a, b,,"), "|"), "|a|b||");
  EXPECT_EQ(Join(TRegEx("-*").Split("ab-c"), "|"), "ab|c");
  EXPECT_TRUE(TRegEx(",").Split("").empty());
}

TEST(Regex, RaisesForBadPatternsAndRunawaySearches) {
  EXPECT_THROW(TRegEx("(a"), ERegularExpressionError);
  // Sixty letters can be divided into a and aa in exponentially many ways, so backtracking must
  // end at a limit.
  EXPECT_RAISES(TRegEx::IsMatch(std::string(60, 'a') + "!", "^(a|aa)+$"),
                "ERegularExpressionError: Error executing regular expression: match limit exceeded");
}

}  // namespace
}  // namespace qz
