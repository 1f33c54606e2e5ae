/*
 * Splits SQL into tokens and colours them by kind. InternalGetNextToken takes the comment state
 * from LineKind, has ReadToken read one token, and stores the state again, so reading can go on
 * inside a block comment. It also keeps the token's last character, which decides whether a
 * number, parameter or word may start next. Keywords are found in a letter tree that the
 * constructor fills.
 */
#include "controls/codeeditor/uQzCodeSqlParser.h"

#include "controls/codeeditor/parser/Scanning.h"

namespace qz {
namespace {

using enum TQzSqlToken;

// The "KeyWords" row of DrawInfo, used for kinds that no row names, such as vtLineBreak. Inserting
// a row above it would shift this index.
constexpr size_t DefaultRow = 2;

enum LineKind { NothingOpen, InBlockComment };

}  // namespace

std::array<TQzSqlTokenInfo, 8> TQzCodeSqlParser::DrawInfo = {{
    {"WhiteSpace", clWindowText, clWindow},
    {"Text", clWindowText, clWindow, {vtUnknown}},
    {"KeyWords", clRed, clWindow, {vtKeyWord}},
    {"QuotedValues", clBlue, clWindow, {vtQuotedValue}},
    {"Numbers", clBlue, clWindow, {vtNumber}},
    {"Parameters", clNavy, clWindow, {vtParameter}},
    {"Fieldnames", clWindowText, clWindow, {vtFieldName}},
    {"Comment", clGreen, clWindow, {vtComment}},
}};

TQzCodeSqlParser::TQzCodeSqlParser(TComponent* owner) : TQzLangParser(owner) {
  for (const std::string& word : QzSqlKeyWords) AddKeyWord(word);
}

// Node 0 is the root, and a child of 0 means that there is none. Letters are stored in capitals,
// so "or" goes through child 14 of the root and then child 17, and "order" shares those two nodes.
void TQzCodeSqlParser::AddKeyWord(std::string_view word) {
  size_t node = 0;
  for (char c : UpperCase(word)) {
    if (c < 'A' || c > '_') throw Exception(Format("Invalid Character \"%s\" in keyword \"%s\" ", c, word));
    if (FKeyWordTree[node].Children[c - 'A'] == 0) {
      // The size before the append is the index that the new node gets, so the link must be set
      // first.
      FKeyWordTree[node].Children[c - 'A'] = static_cast<uint16_t>(FKeyWordTree.size());
      FKeyWordTree.emplace_back();
    }
    node = FKeyWordTree[node].Children[c - 'A'];
  }
  FKeyWordTree[node].EndsWord = !word.empty();
}

bool TQzCodeSqlParser::GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                                    bool& lineBreak) {
  const TQzSqlToken kind = InternalGetNextToken(token);
  DrawInfo[FindDrawInfo(DrawInfo, kind, DefaultRow)].GetPaintInfo(background, textColor, fontStyle);
  lineBreak = kind == vtLineBreak;
  return kind != vtInvalid && kind != vtEndOfFile;
}

TQzSqlToken TQzCodeSqlParser::InternalGetNextToken(std::string& token) {
  token.clear();
  FInComment = GetLineKind() == InBlockComment;
  // Answered before ReadToken, because the code below takes the last character of a token that
  // must not be empty.
  if (PeekChar() == 0) return vtEndOfFile;
  const TQzSqlToken kind = ReadToken(token);
  // Tabs and line breaks separate words as a blank does.
  FLastChar = static_cast<unsigned char>(token.back()) < ' ' ? ' ' : token.back();
  SetLineKind(FInComment ? InBlockComment : NothingOpen);
  return kind;
}

TQzSqlToken TQzCodeSqlParser::ReadToken(std::string& token) {
  if (scan::Take(*this, "\r", token)) {
    scan::SkipLineFeed(*this);
    return vtLineBreak;
  }
  if (scan::Take(*this, "\n", token)) return vtUnknown;
  if (FInComment || scan::Take(*this, "/*", token)) return ReadBlockComment(token);
  if (scan::Take(*this, "--", token)) {
    token += scan::Until(*this, "\r", true);
    return vtComment;
  }
  if (scan::Take(*this, "'", token)) return ReadQuoted(token, '\'', vtQuotedValue);
  if (scan::Take(*this, "\"", token)) return ReadQuoted(token, '"', vtFieldName);
  if (scan::Take(*this, "[", token)) return ReadQuoted(token, ']', vtFieldName);

  const char32_t first = PeekChar();
  // In "(10,5)" the token is "10,5", and the ")" after it makes it a vtNumber. In "3*2" the "*"
  // makes "3" a vtUnknown, and "2" does not follow one of these characters. The end of the text
  // reads as 0 and so counts as a blank.
  if (IsDigit(first) && Follows(" (,.")) {
    token = scan::While(*this, [](char32_t c) { return IsDigit(c) || c == ',' || c == '.'; });
    const char32_t next = PeekChar();
    return next <= ' ' || next == ')' ? vtNumber : vtUnknown;
  }
  if (first == '@' && Follows(" (,")) {
    token = scan::While(*this, [](char32_t c) { return c > ' '; });
    return vtParameter;
  }
  // A period is not among these characters, so "order" in "t.order" is never looked up as a
  // keyword.
  if (IsLetter(first) && Follows(" (),")) return ReadWord(token);
  AppendUtf8(token, ReadChar());
  return vtUnknown;
}

TQzSqlToken TQzCodeSqlParser::ReadBlockComment(std::string& token) {
  token += scan::Until(*this, "*/", true);
  FInComment = !scan::Take(*this, "*/", token);
  return vtComment;
}

TQzSqlToken TQzCodeSqlParser::ReadQuoted(std::string& token, char close, TQzSqlToken kind) {
  // A doubled closing mark stands for itself; a control character ends the token unclosed.
  const std::string_view mark(&close, 1);
  // For 'it''s' the first round reads "it" and both marks, the second reads "s" and the closing
  // mark, and the loop ends as no other mark follows.
  do {
    token += scan::While(*this, [close](char32_t c) { return c >= ' ' && c != static_cast<char32_t>(close); });
  } while (scan::Take(*this, mark, token) && scan::Take(*this, mark, token));
  return kind;
}

TQzSqlToken TQzCodeSqlParser::ReadWord(std::string& token) {
  // The token ends with the first letter that leaves the tree, and the rest of such a word comes letter by letter. A
  // word is looked up only as far as its first character that is no letter, so that "order_id" starts with "order".
  size_t node = 0;
  while (IsLetter(PeekChar())) {
    token += static_cast<char>(ReadChar());
    node = FKeyWordTree[node].Children[UpperCase(token.back()) - 'A'];
    // The last character is now a letter, which ReadToken does not accept before a word, so the
    // remaining letters fall through to its single-character case.
    if (node == 0) return vtUnknown;
  }
  return FKeyWordTree[node].EndsWord ? vtKeyWord : vtUnknown;
}

bool TQzCodeSqlParser::Follows(std::string_view characters) const {
  return characters.find(FLastChar) != characters.npos;
}

// The blank lets a number, parameter or keyword start the text. To resume inside a comment,
// LineKind must be set after this call, which clears it.
void TQzCodeSqlParser::Reset() {
  TQzLangParser::Reset();
  FLastChar = ' ';
  FInComment = false;
  SetLineKind(NothingOpen);
}

// The characters are pushed back, so the next read starts where this one did.
std::string TQzCodeSqlParser::PeekString(int count) {
  std::string text = scan::Characters(*this, count);
  PushStr(text);
  return text;
}

}  // namespace qz
