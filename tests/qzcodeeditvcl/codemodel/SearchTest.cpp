/*
 * Checks FindNext and ReplaceMatch directly on a model, without the dialog. A match ends up as the
 * selection, with the caret at the end that the search is heading for. Both calls share one
 * options object, which FindNext also updates during a run.
 */
#include "controls/codeeditor/model/Search.h"

#include "../Marked.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

TEST(Search, FindsTheNextMatch) {
  const struct {
    TQzSearchReplaceOptions Options;
    const char *Before, *After;
  } cases[] = {
      {{"ab"}, "a|b AB ab", "ab ^AB| ab"},
      {{"É"}, "|😀é", "😀^é|"},
      {{.SearchString = "ab", .CaseSensitive = true}, "|AB\nab", "AB\n^ab|"},
      {{.SearchString = "ab", .WholeWordsOnly = true}, "x|ab ab_ (ab)", "xab ab_ (^ab|)"},
      {{.SearchString = "ab", .Origin = SearchEntireScope}, "ab ab|", "^ab| ab"},
      {{.SearchString = "ab", .SearchForward = false}, "ab ab a|b", "ab |ab^ ab"},
      {{.SearchString = "ab", .WholeWordsOnly = true, .SearchForward = false}, "ab abc\n|ab", "|ab^ abc\nab"},
      {{.SearchString = "ab", .SearchForward = false, .Origin = SearchEntireScope}, "|ab\nab", "ab\n|ab^"},
      {{"ab"}, "^a|b", "^a|b"},
      {{""}, "|ab", "|ab"},
  };
  // Copies the options, because FindNext may change them.
  for (auto [options, before, after] : cases) {
    TQzCodeModel model;
    SetMarked(model, before);
    // A search without a match returns false and must leave the selection as it was.
    EXPECT_EQ(FindNext(model, options), std::string(before) != after);
    EXPECT_EQ(Marked(model), after);
  }
}

TEST(Search, ReplacingEndsAndGoesBeyondTheSelectionAfterItsFirstMatch) {
  for (bool forward : {true, false}) {
    for (std::string with : {"aa", "", "a\r\na"}) {
      TQzCodeModel model;
      model.SetText("a.a.a\na.a.a");
      TQzSearchReplaceOptions options = {"a", false, false, forward, SearchEntireScope, true, 0, 2, 1, 3, true, with};
      // Allows nine replacements for at most six matches, so finding its own replacements fails
      // the comparison instead of looping forever.
      int count = 0;
      while (FindNext(model, options) && ++count < 10) ReplaceMatch(model, options);
      EXPECT_EQ(model.GetText(), ReplaceAll(forward ? "a.#.#\r\n#.#.#\r\n" : "#.#.#\r\n#.#.a\r\n", "#", with));
      // Cleared by the first match, which is why later matches may lie outside the selection.
      EXPECT_FALSE(options.SelectedTextOnly);
    }
  }
}

}  // namespace
}  // namespace qz::test
