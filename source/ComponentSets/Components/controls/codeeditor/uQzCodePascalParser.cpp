/*
 * Splits Pascal source into tokens and gives each the colours of its kind. GetNextToken has
 * InternalGetNextToken read one token, then looks the kind up in DrawInfo, a table that all Pascal
 * tokenizers share. The first character decides which Read method gets the rest. A comment left
 * open is picked up again by the next call, before anything but a line break is considered.
 */
#include "controls/codeeditor/uQzCodePascalParser.h"

#include "controls/codeeditor/parser/Scanning.h"

namespace qz {
namespace {

using enum TPascalToken;

constexpr std::string_view BlockEnd = "*)";

// clang-format off
constexpr scan::TSpelling<TPascalToken> ReservedWords[] = {
    {"As", ptAs}, {"begin", ptBegin}, {"class", ptClass}, {"const", ptConst}, {"constructor", ptConstructor},
    {"destructor", ptDestructor}, {"do", ptDo}, {"else", ptElse}, {"end", ptEnd}, {"except", ptExcept},
    {"finally", ptFinally}, {"function", ptFunction}, {"if", ptIf}, {"implementation", ptImplementation},
    {"inherited", ptInherited}, {"interface", ptinterface}, {"object", ptClass}, {"out", ptOut},
    {"private", ptPrivate}, {"procedure", ptProcedure}, {"program", ptProgram}, {"property", ptProperty},
    {"protected", ptProtected}, {"public", ptPublic}, {"published", ptPublished}, {"then", ptThen}, {"try", ptTry},
    {"type", ptType}, {"unit", ptUnit}, {"until", ptUntil}, {"uses", ptUses}, {"var", ptVar}};

// The two-character symbols stand before the single characters they begin with, so a search from
// the top meets ":=" before ":" and ".." before ".".
constexpr scan::TSpelling<TPascalToken> Symbols[] = {
    {"..", ptRange}, {":=", ptAssign}, {"<=", ptLessEqual}, {"<>", ptNotEquals}, {">=", ptGreaterEqual},
    {"#", ptHash}, {"(", ptOpenParen}, {")", ptCloseParen}, {"*", ptMultiply}, {"+", ptPlus}, {",", ptComma},
    {"-", ptMinus}, {".", ptPeriod}, {"/", ptDivide}, {":", ptColon}, {";", ptSemicolon}, {"<", ptLess},
    {"=", ptEquals}, {">", ptGreater}, {"@", ptAddress}, {"[", ptOpenBracket}, {"]", ptCloseBracket}, {"^", ptCaret}};
// clang-format on

constexpr std::pair<std::string_view, std::string_view> CommentMarks[] = {{"(*", BlockEnd}, {"{", "}"}, {"//", "\r"}};

}  // namespace

// The ranges follow the order of the enumerators in TPascalToken, so moving one there can change
// its colours. The reserved words declared outside ptFunction to ptKeyword, such as ptTry and
// ptVar, are therefore listed singly. ptHash lies between ptComma and ptDivide but has the
// "Character" row, so the "Symbol" row takes it out.
std::array<TQzPascalInfo, 8> TQzCodePascalParser::DrawInfo = {{
    {"WhiteSpace", clWindowText, clWindow},
    {"Reserved word",
     clWindowText,
     clWindow,
     TPascalTokens::Range(ptFunction, ptKeyword) |
         TPascalTokens{ptTry, ptExcept, ptFinally, ptInherited, ptAs, ptVar, ptConst, ptOut},
     {fsBold}},
    {"string", clWindowText, clYellow, {ptString}},
    {"Comment", clHighlightText, clHighlight, {ptComment}},
    {"Identifier", clRed, clWhite, {ptIdentifier}},
    {"Character", clBlue, clWhite, {ptHash}, {fsItalic}},
    {"Number", clBlue, clGreen, {ptNumber}},
    {"Symbol", clBlue, clRed, TPascalTokens::Range(ptComma, ptDivide) - TPascalTokens{ptHash}},
}};

bool TQzCodePascalParser::GetNextToken(std::string& token, TColor& background, TColor& textColor,
                                       TFontStyles& fontStyle, bool& lineBreak) {
  const TPascalToken kind = InternalGetNextToken(token);
  DrawInfo[FindDrawInfo(DrawInfo, kind)].GetPaintInfo(background, textColor, fontStyle);
  lineBreak = kind == ptLineBreak;
  return kind != ptEndOfFile;
}

TPascalToken TQzCodePascalParser::InternalGetNextToken(std::string& token) {
  token.clear();
  TPascalToken kind = ptUnknown;
  char32_t c = ReadChar();
  // Tested before an open comment is resumed, so a line break inside a comment is still a token of
  // its own and GetNextToken can report it.
  if (c == '\r') {
    token = "\r";
    scan::SkipLineFeed(*this);
    return ptLineBreak;
  }
  if (scan::ResumeRemark(*this, BlockEnd)) {
    // The character was read only to look for a line break. It belongs to the comment, so it goes
    // back before ReadRemark runs; a line feed is dropped instead.
    if (c != '\n') PushChar(c);
    token = ReadRemark(GetRemarkEnd(), kind);
    return kind;
  }
  // Comments and symbols start with punctuation; most tokens do not.
  if (scan::IsPunctuation(c)) {
    PushChar(c);
    // Comments must be tried before symbols: "(*" and "//" would otherwise be read as ptOpenParen
    // and ptDivide.
    for (const auto& [start, end] : CommentMarks) {
      if (c != static_cast<char32_t>(start[0]) || !scan::Take(*this, start, token)) continue;
      token += ReadRemark(end, kind);
      return kind;
    }
    if (const auto symbol = scan::TakeSymbol(*this, Symbols, token, c)) return *symbol;
    // Neither a comment nor a symbol took the character that was pushed back, so it is read again
    // for the cases below.
    c = ReadChar();
  }
  if (c == 0) return ptEndOfFile;
  AppendUtf8(token, c);
  switch (c) {
    case '\b': token = "    "; return ptSpace;
    case ' ': token += scan::While(*this, [](char32_t next) { return next == ' '; }); return ptSpace;
    case '$': token += ReadHexNumber(); return ptNumber;
    case '\'': token += ReadString(); return ptString;
  }
  if (IsDigit(c)) {
    token += ReadNumber(kind);
  } else if (scan::IsIdentifierStart(c)) {
    token += ReadIdentifier();
    // Reserved words are found in any case, except that "as" must start with a capital.
    const auto word = c != 'a' ? scan::FindWord(ReservedWords, token) : std::nullopt;
    kind = word.value_or(ptIdentifier);
  }
  return kind;
}

std::string TQzCodePascalParser::ReadHexNumber() { return scan::HexDigits(*this); }

std::string TQzCodePascalParser::ReadString() { return scan::Quoted(*this, '\''); }

std::string TQzCodePascalParser::ReadIdentifier() { return scan::Identifier(*this); }

// The caller has already read the first digit, which cannot be the point, so looking at the rest
// is enough: for 12.5 the rest "2.5" gives ptFloat, for 12 the rest "2" gives ptNumber.
std::string TQzCodePascalParser::ReadNumber(TPascalToken& kind) {
  std::string text = scan::Decimal(*this);
  kind = text.find('.') == text.npos ? ptNumber : ptFloat;
  return text;
}

std::string TQzCodePascalParser::ReadRemark(std::string_view endMark, TPascalToken& kind) {
  FSoapComment = {};
  kind = ptComment;
  return scan::Remark(*this, std::string(endMark), BlockEnd);
}

// The version is stored even when it is not known, and the colours then stay as they are.
// Otherwise the change reaches every Pascal tokenizer and outlasts this one. The row names are
// what the colours are looked up by, so renaming a row changes what is found.
void TQzCodePascalParser::SetIDEVersion(int value) {
  FIDEVersion = value;
  if (!IDEKnown(value)) return;
  for (TQzPascalInfo& row : DrawInfo) {
    if (!row.Name.empty()) GetPaintInfoFromIDE(value, row.Name, row.BckColor, row.TextColor, row.Style);
  }
}

}  // namespace qz
