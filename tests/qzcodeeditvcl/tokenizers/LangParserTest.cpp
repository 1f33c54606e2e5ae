/*
 * Checks the base tokenizer's reading of text and streams, then a property that all the tokenizers
 * listed here must keep, and last the colours taken from an IDE's settings. Feed gives a parser
 * its text and Paint collects the painted tokens until the end. A line break comes as a token with
 * empty text and a flag. The Pascal colours are one table shared by its parsers, so the test that
 * changes it has to put it back.
 */
#include <random>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Settings.h"
#include "Tokens.h"
#include "controls/codeeditor/uQzCodePascalParser.h"

namespace qz::test {
namespace {

// The size is in bytes, two for each unit. The tests pass the new stream on with true and do not
// delete it themselves.
TMemoryStream* Utf16Stream(std::u16string_view text) {
  return new TMemoryStream(std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size()));
}

TEST(LangParser, HandsOutWholeLinesIncludingAnUnfinishedLastOne) {
  TQzLangParser parser;
  Feed(parser, "ab\r\n\r\nc");
  const TPainted lineBreak = {"", clWindow, clWindowText, {}, true};
  EXPECT_EQ(Paint(parser), (std::vector<TPainted>{
                               {"ab", clWindow, clWindowText}, lineBreak, lineBreak, {"c", clWindow, clWindowText}}));
  EXPECT_EQ(parser.GetLineNr(), 3);
  // Reading past the end gives a zero character, and may be repeated.
  EXPECT_EQ(parser.PeekChar(), U'\0');
  EXPECT_EQ(parser.ReadChar(), U'\0');
}

TEST(LangParser, PushedCharactersAreReadFirst) {
  TQzLangParser parser;
  Feed(parser, "a\nb");
  EXPECT_EQ(parser.ReadChar(), U'a');
  EXPECT_EQ(parser.ReadCurrChar(), U'a');
  EXPECT_EQ(parser.PeekChar(), U'\n');
  EXPECT_EQ(parser.GetLineNr(), 1);
  parser.PushStr("xé");
  // The bare "\n" after a does not split the token; a line break is counted by its "\r".
  EXPECT_EQ(Paint(parser).at(0).Text, "xéb");
}

TEST(LangParser, ReadsAndRewindsAStreamWithAPairAcrossItsChunks) {
  TQzLangParser parser;
  parser.SetInputStream(Utf16Stream(u"replaced"), true);
  // The emoji takes units 4095 and 4096, so a reader that fetches 4096 units at a time gets its
  // halves in different chunks. Setting this stream also replaces the first one.
  parser.SetInputStream(Utf16Stream(std::u16string(4095, u'a') + u"😀z"), true);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Paint(parser).at(0).Text, std::string(4095, 'a') + "😀z");
    parser.ResetBuffer();
  }
}

class EveryTokenizer : public testing::TestWithParam<const char*> {};

TEST_P(EveryTokenizer, TokensGiveTheTextBackAndEveryLineBreakIsOne) {
  // Mostly openers and closers of comments, strings and tags, so that random joins leave many of
  // them unfinished. "\r\n" is listed twice to come up more often.
  const std::vector<std::string> pieces = {
      "\r\n", "\r\n", "\r", "\n",   " ",   " ",  "\t",  "\x01", "{",     "}",  "(*",  "*)",        "/*",
      "*/",   "//",   "--", "<!--", "-->", "<?", "?>",  "<",    ">",     "<!", "]]>", "<![CDATA[", "'",
      "\"",   "(",    ")",  "*",    "/",   "-",  "=",   ":",    ".",     ",",  "$",   "#",         "@",
      "1",    "25",   "x",  "_",    "é",   "😀",  "rem", "end",  "order", "]",  "\\",  "&",         "sub"};
  // Break tokens carry no text, so breaks are left out of the comparison and counted separately.
  const auto withoutBreaks = [](std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
  };
  std::mt19937 random(12);
  for (int round = 0; round < 1500; ++round) {
    std::string text;
    for (size_t count = random() % 30; count > 0; --count) text += pieces[random() % pieces.size()];
    // Creates the tokenizer by its registered name; the cast throws if that class is no tokenizer.
    const auto object = GetClass(GetParam())->CreateInstance();
    auto& parser = dynamic_cast<TQzLangParser&>(*object);
    Feed(parser, text);
    parser.SetEndLines(round % 3 != 0);

    std::string joined;
    int breaks = 0;
    for (const TPainted& token : Paint(parser)) {
      joined += token.Text;
      breaks += token.LineBreak;
    }
    ASSERT_EQ(withoutBreaks(joined), withoutBreaks(text));
    // Without EndLines a break may stay inside a comment token, so the count holds only with it.
    if (parser.GetEndLines()) {
      ASSERT_EQ(breaks, std::ranges::count(text, '\r')) << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByRegisteredName, EveryTokenizer,
                         testing::Values("TQzLangParser", "TqzCodePasParser", "TQzCodeVBParser", "TQzCodeJSParser",
                                         "TQzCodeXMLParser", "TQzCodeSqlParser"));

TEST(HighlightSettings, AnInstalledVersionRecoloursEveryPascalTokenizer) {
  const auto settings = MakeRef<TMemorySettings>();
  SetSystemSettings(settings);
  auto& table = TQzCodePascalParser::DrawInfo;
  // Keeps a copy of the table and restores it even if an assertion ends the test early. Otherwise
  // later tests would see these colours.
  ScopeExit restore = [&, before = table] {
    table = before;
    SetSystemSettings(nullptr);
  };
  const auto write = [&](std::string element, std::string_view name, TSettingValue value) {
    settings->Write(TSettingsRoot::CurrentUser, "Software\\IDE\\7.0\\Editor\\HighLight\\" + element, name, value);
  };
  write("Reserved word", "Foreground Color New", "clTeal");
  // A number in a string is read as a colour index, and 11 gives yellow. The unknown name below
  // ends as clWindow, the index 16 as clWindowText, and the default flag overrides the red
  // background of comments.
  write("Reserved word", "Background Color New", "11");
  write("Reserved word", "Italic", "True");
  write("string", "Foreground Color", 9);
  write("string", "Background Color New", "clNoSuch");
  write("string", "Underline", 1);
  write("Comment", "Foreground Color", 16);
  write("Comment", "Background Color New", "clRed");
  write("Comment", "Default BackGround", "1");
  // No setting mentions this style, so it must still be there after loading.
  table[1].Style.Include(fsStrikeOut);

  TQzCodePascalParser parser;
  parser.SetIDEVersion(7);
  EXPECT_EQ(table[2].BckColor, clYellow) << "not installed yet";

  // Without this value the version counts as not installed, and the call above changes nothing.
  settings->Write(TSettingsRoot::CurrentUser, "Software\\IDE\\7.0", "App", "ide");
  parser.SetIDEVersion(7);
  // Never told of a version, yet painted in the new colours, because the table is shared.
  TQzCodePascalParser other;
  Feed(other, "end'a'{}");
  EXPECT_EQ(Paint(other), (std::vector<TPainted>{{"end", clYellow, clTeal, {fsItalic, fsStrikeOut}},
                                                 {"'a'", clWindow, clRed, {fsUnderline}},
                                                 {"{}", clWindow, clWindowText}}));
}

}  // namespace
}  // namespace qz::test
