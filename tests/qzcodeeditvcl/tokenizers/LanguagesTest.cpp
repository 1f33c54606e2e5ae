#include "Platform/rtl/Text.h"
#include "Tokens.h"
#include "controls/codeeditor/uQzCodeJSParser.h"
#include "controls/codeeditor/uQzCodePascalParser.h"
#include "controls/codeeditor/uQzCodeSqlParser.h"
#include "controls/codeeditor/uQzCodeVBParser.h"
#include "controls/codeeditor/uQzCodeXmlParser.h"

namespace qz::test {
namespace {

/// The text with "|" between its tokens, and their kinds.
template <class Kind>
struct TCase {
  std::string Tokens;
  std::vector<Kind> Kinds;
};

template <class Parser, class Kind>
void Check(Kind endOfFile, const std::vector<TCase<Kind>>& cases) {
  for (const auto& expected : cases) {
    Parser parser;
    Feed(parser, ReplaceAll(ReplaceAll(expected.Tokens, "|", ""), "\r", "\r\n"));
    std::vector<std::string> tokens;
    std::vector<Kind> kinds;
    std::string token;
    for (Kind kind; (kind = parser.InternalGetNextToken(token)) != endOfFile;) {
      tokens.push_back(token);
      kinds.push_back(kind);
    }
    EXPECT_EQ(Join(tokens, "|"), expected.Tokens);
    EXPECT_EQ(kinds, expected.Kinds) << expected.Tokens;
  }
}

// clang-format off
TEST(Pascal, Tokens) {
  using enum TPascalToken;
  Check<TQzCodePascalParser>(ptEndOfFile, {
      {"a|:=|b_1|;", {ptIdentifier, ptAssign, ptIdentifier, ptSemicolon}},
      {"1|..|10|  |1.2|.|3", {ptNumber, ptRange, ptNumber, ptSpace, ptFloat, ptPeriod, ptNumber}},
      {"$FF|#|13|\t|é", {ptNumber, ptHash, ptNumber, ptUnknown, ptUnknown}},
      {"'it''s'|+|'open|\r|x", {ptString, ptPlus, ptString, ptLineBreak, ptIdentifier}},
      {"BEGIN|<>|as|<=|object|>=|repeat", {ptBegin, ptNotEquals, ptAs, ptLessEqual, ptClass, ptGreaterEqual, ptIdentifier}},
      {"{open|\r|\r|close}|(|x", {ptComment, ptLineBreak, ptLineBreak, ptComment, ptOpenParen, ptIdentifier}},
      {"(*) **)|/|x|// {|\r|y", {ptComment, ptDivide, ptIdentifier, ptComment, ptLineBreak, ptIdentifier}}});
}

TEST(VisualBasic, Tokens) {
  using enum TVBToken;
  Check<TQzCodeVBParser>(vtEndOfFile, {
      {"a| |=|\"x\"\"y\"|' note|\r|End| |sub", {vtIdentifier, vtUnknown, vtEquals, vtString, vtComment, vtLineBreak, vtEnd, vtUnknown, vtSub}},
      {"Rem \"x|\r|remark|&|$1f|\\|2.5|:", {vtComment, vtLineBreak, vtIdentifier, vtConcat, vtNumber, vtDivideInt, vtFloat, vtUnknown}},
      {"(|*|until|*|)|{", {vtOpenParen, vtMultiply, vtUntil, vtMultiply, vtCloseParen, vtUnknown}}});
}

TEST(JavaScript, Tokens) {
  using enum TJSToken;
  Check<TQzCodeJSParser>(vtEndOfFile, {
      {"/* a|\r|b */|/|x|// c|\r|{|}", {vtComment, vtLineBreak, vtComment, vtDivide, vtIdentifier, vtComment, vtLineBreak, vtBegin, vtEnd}},
      {"var|'|then|'|\"s\"", {vtIdentifier, vtUnknown, vtThen, vtUnknown, vtString}}});
}

TEST(Xml, Tokens) {
  using enum TQzXmlToken;
  Check<TQzCodeXMLParser>(vtEndOfFile, {
      {"<|a| |x|=|\"|>|\"|>|\t|<|/|a|>",
       {vtElmStart, vtElmName, vtAttrName, vtAttrName, vtAttrEqual, vtAttrQuote, vtAttrValue, vtAttrQuote, vtElmEnd,
        vtElmCharacters, vtElmStart, vtElmEndSlash, vtElmName, vtElmEnd}},
      {"<|!-- a -- <b|\r|c---|>", {vtElmStart, vtComment, vtLineBreak, vtComment, vtElmEnd}},
      {"<|?pi|\r|x?|>|<|?open", {vtElmStart, vtProcessing, vtLineBreak, vtProcessing, vtElmEnd, vtElmStart, vtProcessing}},
      {"<|![cdata[|<|]|]]>|t", {vtElmStart, vtCDATAStart, vtCDATACharacters, vtCDATACharacters, vtCDATAEnd, vtElmCharacters}},
      {"<|!|[|C|\r", {vtElmStart, vtAttrName, vtElmName, vtElmName, vtLineBreak}}});
}

TEST(Sql, Tokens) {
  using enum TQzSqlToken;
  Check<TQzCodeSqlParser>(vtEndOfFile, {
      {"select| |*|\t|FROM| |T", {vtKeyWord, vtUnknown, vtUnknown, vtUnknown, vtKeyWord, vtUnknown, vtUnknown}},
      {"x|=|1|(|1,| |2.5|)| |123|x", {vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtNumber, vtUnknown, vtNumber, vtUnknown, vtUnknown, vtUnknown, vtUnknown}},
      {"current_date|,|order_|i|d", {vtKeyWord, vtUnknown, vtUnknown, vtUnknown, vtUnknown}},
      {"@id| |'a b'|--\tnote|\r|or", {vtParameter, vtUnknown, vtQuotedValue, vtComment, vtLineBreak, vtKeyWord}},
      {"/* a|\r|or */| |or", {vtComment, vtLineBreak, vtComment, vtUnknown, vtKeyWord}}});
}
// clang-format on

TEST(Sql, KnowsEveryReservedWordAndRefusesABadOne) {
  TQzCodeSqlParser parser;
  for (const std::string& word : QzSqlKeyWords) {
    if (word.empty()) continue;
    Feed(parser, LowerCase(word));
    EXPECT_EQ(Paint(parser), (std::vector<TPainted>{{LowerCase(word), clWindow, clRed}}));
  }
  ScopeExit restore = [] { QzSqlKeyWords[116].clear(); };
  QzSqlKeyWords[116] = "INT8";
  EXPECT_RAISES(TQzCodeSqlParser(), "Exception: Invalid Character \"8\" in keyword \"INT8\" ");
}

TEST(Pascal, ColoursAndResumesFromALineKind) {
  TQzCodePascalParser parser;
  Feed(parser, "} *)var\b#1;1.5");
  parser.SetLineKind(1);
  parser.SetSoapCommentLineStart(4);
  EXPECT_EQ(Paint(parser), (std::vector<TPainted>{{"} *)", clHighlight, clHighlightText},
                                                  {"var", clWindow, clWindowText, {fsBold}},
                                                  {"    ", clWindow, clWindowText},
                                                  {"#", clWhite, clBlue, {fsItalic}},
                                                  {"1", clGreen, clBlue},
                                                  {";", clRed, clBlue},
                                                  {"1.5", clWindow, clWindowText}}));
  EXPECT_EQ(parser.GetLineKind(), 0);
  EXPECT_EQ(parser.GetSoapCommentLineStart(), -1);
}

TEST(Pascal, WithoutEndLinesACommentIsOneToken) {
  TQzCodePascalParser parser;
  Feed(parser, "{a\r\nb}// c\r");
  parser.SetEndLines(false);
  const auto tokens = Paint(parser);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].Text, "{a\r\nb}");
  EXPECT_EQ(tokens[1].Text, "// c\r");
}

TEST(JavaScript, OnPaintInfoSeesAColouredTokenTwiceAndMayChangeIt) {
  TQzCodeJSParser parser;
  std::string seen;
  parser.OnPaintInfo = [&](std::string_view token, TColor& background, TColor&, TFontStyles&) {
    seen += token;
    if (token == "1") background = clAqua;
  };
  Feed(parser, "{ 1\"\"");
  EXPECT_EQ(Paint(parser), (std::vector<TPainted>{{"{", clWindow, clBlue, {fsBold}},
                                                  {" ", clWindow, clWindowText},
                                                  {"1", clAqua, clRed},
                                                  {"\"\"", clYellow, clWindowText}}));
  EXPECT_EQ(seen, "{{ 11\"\"\"\"");
}

}  // namespace
}  // namespace qz::test
