/*
 * Checks the tokens and colours of the Pascal, Visual Basic, JavaScript, XML and SQL tokenizers.
 * Tables of split texts go through Check, which joins each text, reads it back with
 * InternalGetNextToken and compares the pieces and their kinds. TokensByLine works one level
 * higher, with painted tokens and a buffer handler that delivers line by line as an editor would.
 * The remaining tests cover what a parser carries from one line to the next, tokens that span
 * lines and the event that may change colours.
 */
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
  // The bars are removed before parsing, so a bar itself cannot be tested. A "\r" stands for a
  // whole line break.
  std::string Tokens;
  std::vector<Kind> Kinds;
};

// The end marker is a parameter because each language has its own enumeration of kinds.
template <class Parser, class Kind>
void Check(Kind endOfFile, const std::vector<TCase<Kind>>& cases) {
  for (const auto& expected : cases) {
    Parser parser;
    // The parser gets "\r\n" for each break but returns the break as "\r", which is why the joined
    // tokens can be compared with the table as it stands.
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
  // Two dots after a number make a range, so 1..10 is not read as the float "1.". A string left
  // open ends with its line, while a comment goes on and comes as one token per line. In "(*)" the
  // star belongs to the opening and cannot close the comment as well, and a brace after // opens
  // nothing.
  Check<TQzCodePascalParser>(ptEndOfFile, {
      {"a|:=|b_1|;", {ptIdentifier, ptAssign, ptIdentifier, ptSemicolon}},
      {"1|..|10|  |1.2|.|3", {ptNumber, ptRange, ptNumber, ptSpace, ptFloat, ptPeriod, ptNumber}},
      {"$FF|#|13|\t|é", {ptNumber, ptHash, ptNumber, ptUnknown, ptUnknown}},
      {"'it''s'|+|'open|\r|x", {ptString, ptPlus, ptString, ptLineBreak, ptIdentifier}},
      {"BEGIN|<>|as|<=|object|>=|repeat", {ptBegin, ptNotEquals, ptIdentifier, ptLessEqual, ptClass, ptGreaterEqual, ptIdentifier}},
      {"begin| |As| |AS| |aS| |Object", {ptBegin, ptSpace, ptAs, ptSpace, ptAs, ptSpace, ptIdentifier, ptSpace, ptClass}},
      {"{open|\r|\r|close}|(|x", {ptComment, ptLineBreak, ptLineBreak, ptComment, ptOpenParen, ptIdentifier}},
      {"(*) **)|/|x|// {|\r|y", {ptComment, ptDivide, ptIdentifier, ptComment, ptLineBreak, ptIdentifier}}});
}

TEST(VisualBasic, Tokens) {
  using enum TVBToken;
  // Rem starts a comment only as a whole word, so remark is an identifier. A doubled quote stays
  // inside its string.
  Check<TQzCodeVBParser>(vtEndOfFile, {
      {"a| |=|\"x\"\"y\"|' note|\r|End| |sub", {vtIdentifier, vtUnknown, vtEquals, vtString, vtComment, vtLineBreak, vtEnd, vtUnknown, vtSub}},
      {"Rem \"x|\r|remark|&|$1f|\\|2.5|:", {vtComment, vtLineBreak, vtIdentifier, vtConcat, vtNumber, vtDivideInt, vtFloat, vtUnknown}},
      {"(|*|until|*|)|{", {vtOpenParen, vtMultiply, vtUntil, vtMultiply, vtCloseParen, vtUnknown}}});
}

TEST(JavaScript, Tokens) {
  using enum TJSToken;
  // A backslash keeps the next quote inside the string, but "\\" is a complete pair, so the quote
  // after it closes. Even a backslash at the end of a line does not carry an open string over to
  // the next one.
  Check<TQzCodeJSParser>(vtEndOfFile, {
      {"/* a|\r|b */|/|x|// c|\r|{|}", {vtComment, vtLineBreak, vtComment, vtDivide, vtIdentifier, vtComment, vtLineBreak, vtBegin, vtEnd}},
      {"var|'then'|\"s\"", {vtIdentifier, vtString, vtString}},
      {"\"a \\\" b\"|;| |/* block", {vtString, vtSemicolon, vtUnknown, vtComment}},
      {"'it\\'s'|+|'\\\\'|'open \\|\r|\"\"|x", {vtString, vtPlus, vtString, vtString, vtLineBreak, vtString, vtIdentifier}}});
}

TEST(Xml, Tokens) {
  using enum TQzXmlToken;
  // Kinds depend on where the tokenizer is: the same > is part of a value between quotes and
  // otherwise ends the element. Inside single quotes a double quote is plain value. The < and >
  // around a comment or an instruction are tokens of their own, and neither "--" nor < ends a
  // comment early.
  Check<TQzCodeXMLParser>(vtEndOfFile, {
      {"<|a| |x|=|\"|>|\"|>|\t|<|/|a|>",
       {vtElmStart, vtElmName, vtAttrName, vtAttrName, vtAttrEqual, vtAttrQuote, vtAttrValue, vtAttrQuote, vtElmEnd,
        vtElmCharacters, vtElmStart, vtElmEndSlash, vtElmName, vtElmEnd}},
      {"<|!-- a -- <b|\r|c---|>", {vtElmStart, vtComment, vtLineBreak, vtComment, vtElmEnd}},
      {"<|?pi|\r|x?|>|<|?open", {vtElmStart, vtProcessing, vtLineBreak, vtProcessing, vtElmEnd, vtElmStart, vtProcessing}},
      {"<|![cdata[|<|]|]]>|t", {vtElmStart, vtCDATAStart, vtCDATACharacters, vtCDATACharacters, vtCDATAEnd, vtElmName}},
      {"<|![CDATA[|x|]]>|a|b| |c|>|t",
       {vtElmStart, vtCDATAStart, vtCDATACharacters, vtCDATAEnd, vtElmName, vtElmName, vtAttrName, vtAttrName, vtElmEnd,
        vtElmCharacters}},
      {"<|a| |x|=|'|1|\"|'|>|'",
       {vtElmStart, vtElmName, vtAttrName, vtAttrName, vtAttrEqual, vtAttrQuote, vtAttrValue, vtAttrValue, vtAttrQuote,
        vtElmEnd, vtElmCharacters}},
      {"<|!|[|C|\r", {vtElmStart, vtAttrName, vtElmName, vtElmName, vtLineBreak}},
      {"<|a|\t|\n|b|>|\t|\n|\x01", {vtElmStart, vtElmName, vtElmName, vtElmName, vtElmName, vtElmEnd, vtElmCharacters, vtElmCharacters, vtElmCharacters}}});
}

TEST(Sql, Tokens) {
  using enum TQzSqlToken;
  Check<TQzCodeSqlParser>(vtEndOfFile, {
      {"select| |*|\t|FROM| |T", {vtKeyWord, vtUnknown, vtUnknown, vtUnknown, vtKeyWord, vtUnknown, vtUnknown}},
      {"x|=|1|(|1,| |2.5|)| |123|x", {vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtNumber, vtUnknown, vtNumber, vtUnknown, vtUnknown, vtUnknown, vtUnknown}},
      {"current|_|d|a|t|e|,|orders|,|order|_|i|d", {vtKeyWord, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtKeyWord, vtUnknown, vtUnknown, vtUnknown}},
      {"IDENTITY|_|I|N|S|E|R|T", {vtKeyWord, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtUnknown, vtUnknown}},
      {"'it''s'| |[select]|,|\"from\"|.|[a]]b]| |'open|\t|x|\r|\"", {vtQuotedValue, vtUnknown, vtFieldName, vtUnknown, vtFieldName, vtUnknown, vtFieldName, vtUnknown, vtQuotedValue, vtUnknown, vtUnknown, vtLineBreak, vtFieldName}},
      {"@id| |'a b'|--\tnote|\r|or", {vtParameter, vtUnknown, vtQuotedValue, vtComment, vtLineBreak, vtKeyWord}},
      {"/* a|\r|or */| |or", {vtComment, vtLineBreak, vtComment, vtUnknown, vtKeyWord}},
      {"/*/ or */| |or", {vtComment, vtUnknown, vtKeyWord}},
      {"select|\n|from|\t|1|\n|@p|\x01", {vtKeyWord, vtUnknown, vtKeyWord, vtUnknown, vtNumber, vtUnknown, vtParameter, vtUnknown}}});
}
// clang-format on

TEST(Sql, KnowsEveryReservedWordUpToItsUnderlineAndRefusesABadOne) {
  TQzCodeSqlParser parser;
  // The part before the underline is coloured only if it is a reserved word in its own right. For
  // an entry like A_B that means A has to be in the table too, and exactly once.
  const auto isReserved = [](std::string_view head) { return std::ranges::count(QzSqlKeyWords, head) == 1; };
  for (const std::string& word : QzSqlKeyWords) {
    // The table has unused, empty entries, which would give no token to look at.
    if (word.empty()) continue;
    Feed(parser, LowerCase(word));
    const std::string head = word.substr(0, word.find('_'));
    EXPECT_EQ(Paint(parser).front(), (TPainted{LowerCase(head), clWindow, isReserved(head) ? clRed : clWindowText}));
  }
  // The table is shared, and with the bad entry left in it a later parser could not be created.
  // Clearing it relies on entry 116 being one of the empty ones.
  ScopeExit restore = [] { QzSqlKeyWords[116].clear(); };
  QzSqlKeyWords[116] = "INT8";
  // The constructor is what checks the table, so the parser created before the change is not
  // affected.
  EXPECT_RAISES(TQzCodeSqlParser(), "Exception: Invalid Character \"8\" in keyword \"INT8\" ");
}

/// The tokens of each line, read as the editor does from `first` on, starting with `lineKind`. `states` gets the
/// LineKind with which each line was asked for.
std::vector<std::string> TokensByLine(TQzLangParser& parser, const std::vector<std::string>& lines, size_t first,
                                      int lineKind, std::vector<int>* states = nullptr) {
  // The handler refers to the arguments of this call and is of use only until the function
  // returns; the next call installs its own before it resets the parser.
  parser.OnGetNewBuffer = [&, next = first](bool reset, std::string& text) mutable {
    // A reset just goes back to the first line and delivers nothing; the line follows with the
    // next request.
    if (reset) next = first;
    if (reset || next == lines.size()) return false;
    // Noted before the line is handed over, so entry n is the state in which line n begins.
    if (states) states->push_back(parser.GetLineKind());
    text = lines[next++] + "\r\n";
    return true;
  };
  parser.ResetBuffer();
  parser.SetEndLines(true);
  // Comes after the reset, so that the first line is read with this kind.
  parser.SetLineKind(lineKind);
  // Starts with one empty line for the tokens before the first break. As each line ends with a
  // break, n lines leave n + 1 entries, the last one empty.
  std::vector<std::string> shown(1);
  for (TPainted t; parser.GetNextToken(t.Text, t.Background, t.Color, t.Style, t.LineBreak);) {
    // Adding the colour after each token makes two lines differ even if just their colours do.
    t.LineBreak ? shown.emplace_back()
                : shown.back().append(t.Text).append(std::to_string(static_cast<uint32_t>(t.Color)) + "|");
  }
  return shown;
}

TEST(Languages, ALineReadAloneFromItsLineKindComesOutAsInTheWholeText) {
  // The texts break off inside each construct that can span lines, such as comments, a quoted
  // attribute, an instruction and CDATA. Empty lines within a comment must pass the state on as
  // well.
  const std::pair<std::function<TQzLangParser*()>, const char*> cases[] = {
      {[] { return new TQzCodePascalParser; }, "a { b\nc } (* d\n\ne *) f // g\nh"},
      {[] { return new TQzCodeVBParser; }, "' a\nb"},
      {[] { return new TQzCodeJSParser; }, "/* a\nb */ 'x' /* c\nd"},
      {[] { return new TQzCodeXMLParser; }, "<a x='1\n2'><!-- a\n\nb --><?p\nq?><![CDATA[\n]]>z>t\nu"},
      {[] { return new TQzCodeSqlParser; }, "select /* a\n\nb */ from\n[x] /* c\nd"}};
  for (const auto& [create, text] : cases) {
    const std::unique_ptr<TQzLangParser> parser(create());
    SCOPED_TRACE(parser->GetLanguage());
    const auto pieces = Split(text, '\n');
    const std::vector<std::string> lines(pieces.begin(), pieces.end());
    std::vector<int> states;
    const std::vector<std::string> whole = TokensByLine(*parser, lines, 0, 0, &states);
    // Each line must have been asked for exactly once, or the states would not match the lines.
    ASSERT_EQ(states.size(), lines.size());
    for (size_t line = 1; line < lines.size(); ++line) {
      EXPECT_EQ(TokensByLine(*parser, lines, line, states[line]).at(0), whole.at(line)) << lines[line];
    }
  }
}

TEST(Pascal, ColoursAndResumesFromALineKind) {
  TQzCodePascalParser parser;
  Feed(parser, "} *)var\b#1;1.5");
  // Kind 1 continues a comment that ends with "*)", so the } in front of it closes nothing.
  parser.SetLineKind(1);
  parser.SetSoapCommentLineStart(4);
  // The "\b" is painted as four blanks. The special colours last from the # to the semicolon, and
  // the number after it is plain again.
  EXPECT_EQ(Paint(parser), (std::vector<TPainted>{{"} *)", clHighlight, clHighlightText},
                                                  {"var", clWindow, clWindowText, {fsBold}},
                                                  {"    ", clWindow, clWindowText},
                                                  {"#", clWhite, clBlue, {fsItalic}},
                                                  {"1", clGreen, clBlue},
                                                  {";", clRed, clBlue},
                                                  {"1.5", clWindow, clWindowText}}));
  EXPECT_EQ(parser.GetLineKind(), 0);
  // The start given above serves for one comment and is then back at -1.
  EXPECT_EQ(parser.GetSoapCommentLineStart(), -1);
}

TEST(Pascal, WithoutEndLinesACommentIsOneToken) {
  TQzCodePascalParser parser;
  Feed(parser, "{a\r\nb}// c\r");
  parser.SetEndLines(false);
  const auto tokens = Paint(parser);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].Text, "{a\r\nb}");
  // A line comment keeps the "\r" that ends it when breaks are not split off.
  EXPECT_EQ(tokens[1].Text, "// c\r");
}

TEST(Xml, WithoutEndLinesACommentOrInstructionIsOneToken) {
  for (const std::string text : {"<!--a\r\nb-->", "<?a\r\nb?>", "<!--a\r\n"}) {
    TQzCodeXMLParser parser;
    Feed(parser, text);
    parser.SetEndLines(false);
    std::vector<std::string> tokens;
    for (TPainted t; parser.GetNextToken(t.Text, t.Background, t.Color, t.Style, t.LineBreak);)
      tokens.push_back(t.Text);
    // The outer < and > stay separate tokens: "<?a\r\nb?>" gives "<", then "?a\r\nb?" with its
    // break, then ">". The unclosed comment has no > and runs to the end of the text.
    EXPECT_EQ(Join(tokens, "|"),
              text.ends_with(">") ? "<|" + text.substr(1, text.size() - 2) + "|>" : "<|" + text.substr(1));
  }
}

TEST(JavaScript, OnPaintInfoSeesAColouredTokenTwiceAndMayChangeIt) {
  TQzCodeJSParser parser;
  std::string seen;
  // The handler is called with the colours by reference, and what it sets is what gets painted.
  parser.OnPaintInfo = [&](std::string_view token, TColor& background, TColor&, TFontStyles&) {
    seen += token;
    if (token == "1") background = clAqua;
  };
  Feed(parser, "{ 1\"\"");
  EXPECT_EQ(Paint(parser), (std::vector<TPainted>{{"{", clWindow, clBlue, {fsBold}},
                                                  {" ", clWindow, clWindowText},
                                                  {"1", clAqua, clRed},
                                                  {"\"\"", clYellow, clWindowText}}));
  // The blank has no colour of its own and is seen once, the other three tokens twice. A handler
  // that counts or toggles something has to allow for that.
  EXPECT_EQ(seen, "{{ 11\"\"\"\"");
}

}  // namespace
}  // namespace qz::test
