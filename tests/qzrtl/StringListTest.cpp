/*
 * Checks TStringList as a list of name=value lines, as comma-separated text and as the target of a
 * stream in several encodings.
 */
#include "Platform/rtl/Stream.h"
#include "Platform/rtl/StringList.h"
#include "Platform/rtl/Text.h"
#include "support/Testing.h"

namespace qz {
namespace {

TEST(StringList, NamesIgnoreCaseAndAnEmptyValueRemoves) {
  TObject attached;
  TStringList list{"Colour=red=ish", "bare"};
  list.AddObject("size=3", &attached);
  EXPECT_EQ(list.GetValue("COLOUR"), "red=ish");
  EXPECT_EQ(list.IndexOfName("bare"), -1);
  // A name ends at the first equals sign, so the rest of the line, further signs included, is the
  // value.
  EXPECT_EQ(list.IndexOfName("Colour=red"), -1);
  list.SetValue("colour", "");
  list.SetValue("Size", "4");
  EXPECT_EQ(list.GetText(), "bare\r\nSize=4\r\n");
  // Removing the colour line moved size from index 2 to 1, and its object stayed attached through
  // both the move and the new value.
  EXPECT_EQ(list.GetObject(1), &attached);
  EXPECT_RAISES(list.Get(2), "EListError: List index out of bounds (2)");
}

TEST(StringList, CommaTextSplitsAndRoundTrips) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {" a b , c", "a|b|c"}, {"a,,b,", "a||b|"}, {R"("a, b","say ""hi""")", R"(a, b|say "hi")"}, {R"("open)", "open"}};
  for (const auto& [text, items] : cases) {
    TStringList list, copy;
    list.SetCommaText(text);
    copy.SetCommaText(list.GetCommaText());
    EXPECT_EQ(Join(list, "|"), items);
    EXPECT_EQ(Join(copy, "|"), items);
  }
}

TEST(StringList, LoadsAnyLineBreakAsOneChange) {
  TStringList list;
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  TMemoryStream utf8(std::string("\xEF\xBB\xBFx\r\n\ny\rz\n"));
  list.LoadFromStream(utf8);
  EXPECT_EQ(Join(list, "|"), "x||y|z");
  EXPECT_EQ(changes, 1);
  // The length is given because the text contains a zero byte, at which the constructor would
  // otherwise stop.
  TMemoryStream utf16(std::string("\xFF\xFE\xE9\0", 4));
  list.LoadFromStream(utf16);
  EXPECT_EQ(list[0], "é");
}

}  // namespace
}  // namespace qz
