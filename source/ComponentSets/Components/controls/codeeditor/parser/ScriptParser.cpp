/*
 * Splits Visual Basic and JavaScript text into coloured tokens, and finds or writes event handlers
 * in those languages. InternalGetNextToken is the core: painting takes its tokens one by one
 * through GetNextToken, while the handler search reads the whole text through GetNextRealToken and
 * ReadDeclarations. Both share one input position and one comment state, so a search leaves the
 * input at its end and not where painting stood. What differs between the languages comes from
 * virtual methods such as ReadOwnToken and CanHandle.
 */
#include "controls/codeeditor/parser/ScriptParser.h"

#include <utility>

#include "controls/codeeditor/parser/Scanning.h"

namespace qz {
namespace {

// clang-format off
template <class K>
constexpr scan::TSpelling<K> ReservedWords[] = {
    {"ByRef", K::vtByRef}, {"ByVal", K::vtByVal}, {"Case", K::vtCase}, {"Class", K::vtClass}, {"Const", K::vtConst},
    {"Default", K::vtDefault}, {"Dim", K::vtDim}, {"Do", K::vtDo}, {"Each", K::vtEach}, {"Else", K::vtElse},
    {"ElseIf", K::vtElseIf}, {"End", K::vtEnd}, {"Erase", K::vtErase}, {"Error", K::vtError},
    {"Execute", K::vtExecute}, {"ExecuteGlobal", K::vtExecuteGlobal}, {"Exit", K::vtExit},
    {"Explicit", K::vtExplicit}, {"For", K::vtFor}, {"Function", K::vtFunction}, {"Get", K::vtGet},
    {"Goto", K::vtGoto}, {"If", K::vtIf}, {"In", K::vtIn}, {"Let", K::vtLet}, {"Loop", K::vtLoop},
    {"Next", K::vtNext}, {"On", K::vtOn}, {"Option", K::vtOption}, {"Preserve", K::vtPreserve},
    {"Private", K::vtPrivate}, {"Property", K::vtProperty}, {"Public", K::vtPublic}, {"Randomize", K::vtRandomize},
    {"ReDim", K::vtReDim}, {"Rem", K::vtRem}, {"Resume", K::vtResume}, {"Select", K::vtSelect}, {"Set", K::vtSet},
    {"Sub", K::vtSub}, {"Then", K::vtThen}, {"To", K::vtTo}, {"Until", K::vtUntil}, {"Wend", K::vtWend},
    {"While", K::vtWhile}, {"With", K::vtWith}};

// TakeSymbol takes the first fit, so the two-character symbols stand first; with "<" ahead of "<="
// the latter would come out as two tokens.
template <class K>
constexpr scan::TSpelling<K> Symbols[] = {
    {"..", K::vtRange}, {"<=", K::vtLessEqual}, {"<>", K::vtNotEquals}, {">=", K::vtGreaterEqual},
    {"&", K::vtConcat}, {"(", K::vtOpenParen}, {")", K::vtCloseParen}, {"*", K::vtMultiply}, {"+", K::vtPlus},
    {",", K::vtComma}, {"-", K::vtMinus}, {".", K::vtPeriod}, {"/", K::vtDivide}, {";", K::vtSemicolon},
    {"<", K::vtLess}, {"=", K::vtEquals}, {">", K::vtGreater}, {"[", K::vtOpenBracket}, {"\\", K::vtDivideInt},
    {"]", K::vtCloseBracket}};
// clang-format on

}  // namespace

// The ranges follow the order of the enumerators, so moving one in QZ_SCRIPT_TOKENS can change its
// colours. The reserved words run from vtFunction to vtUntil and so take in a language's own
// kinds, such as vtBegin.
template <class Kind>
std::array<TQzDrawInfo<Kind>, 7> TQzScriptParser<Kind>::DrawInfo = {{
    {"WhiteSpace", clWindowText, clWindow},
    {"Reserved word", clBlue, clWindow, TTokenSet<Kind>::Range(Kind::vtFunction, Kind::vtUntil), {fsBold}},
    {"string", clWindowText, clYellow, {Kind::vtString}},
    {"Comment", clGreen, clWindow, {Kind::vtComment}},
    {"Identifier", clWindowText, clWindow, {Kind::vtIdentifier}},
    {"Symbol", clRed, clWindow, {Kind::vtHexNumber, Kind::vtNumber, Kind::vtFloat}},
    {"Symbol", clBlue, clWindow,
     TTokenSet<Kind>::Range(Kind::vtComment, Kind::vtDivideInt) | TTokenSet<Kind>{Kind::vtConcat, Kind::vtString}},
}};

template <class Kind>
bool TQzScriptParser<Kind>::GetNextToken(std::string& token, TColor& background, TColor& textColor,
                                         TFontStyles& fontStyle, bool& lineBreak) {
  const Kind kind = InternalGetNextToken(token);
  const size_t row = FindDrawInfo(DrawInfo, kind);
  DrawInfo[row].GetPaintInfo(background, textColor, fontStyle);
  if (row != 0) GetPaintInfo(token, background, textColor, fontStyle);
  lineBreak = kind == Kind::vtLineBreak;
  GetPaintInfo(token, background, textColor, fontStyle);
  return kind != Kind::vtEndOfFile;
}

template <class Kind>
Kind TQzScriptParser<Kind>::InternalGetNextToken(std::string& token) {
  token.clear();
  while (PeekChar() == '\n') ReadChar();
  if (scan::Take(*this, "\r", token)) return Kind::vtLineBreak;
  // A language's own tokens come before the shared symbols, so it can claim a character that the
  // table would take otherwise.
  if (const auto own = ReadOwnToken(token)) return *own;
  if (const auto symbol = scan::TakeSymbol(*this, Symbols<Kind>, token)) return *symbol;

  const char32_t c = ReadChar();
  if (c == 0) return Kind::vtEndOfFile;
  AppendUtf8(token, c);
  Kind kind = Kind::vtUnknown;
  if (c == '"') {
    token += ReadString();
    kind = Kind::vtString;
  } else if (c == '$') {
    token += ReadHexNumber();
    kind = Kind::vtNumber;
  } else if (IsDigit(c)) {
    // The first digit is in the token already. From "1.5" ReadNumber gets ".5" and sets vtFloat;
    // from "1..5" it gets nothing, sets vtNumber and leaves ".." for the next token.
    token += ReadNumber(kind);
  } else if (scan::IsIdentifierStart(c)) {
    token += ReadIdentifier();
    kind = scan::FindWord(ReservedWords<Kind>, token).value_or(Kind::vtIdentifier);
    // Rem makes the rest of its line a comment. ReadRemark gets the kind by reference and may
    // change it.
    if (kind == Kind::vtRem) token += ReadRemark("\r", kind);
  }
  return kind;
}

template <class Kind>
Kind TQzScriptParser<Kind>::GetNextRealToken(std::string& token) {
  static const TTokenSet<Kind> Skipped = {Kind::vtLineBreak, Kind::vtUnknown, Kind::vtInvalid, Kind::vtByVal,
                                          Kind::vtByRef,     Kind::vtRem,     Kind::vtComment};
  // Ends at the latest with vtEndOfFile, which is not among the skipped kinds.
  for (;;) {
    if (const Kind kind = InternalGetNextToken(token); !Skipped.Contains(kind)) return kind;
  }
}

template <class Kind>
std::string TQzScriptParser<Kind>::ReadHexNumber() {
  return scan::HexDigits(*this);
}

template <class Kind>
std::string TQzScriptParser<Kind>::ReadString() {
  return scan::Quoted(*this, '"');
}

template <class Kind>
std::string TQzScriptParser<Kind>::ReadNumber(Kind& kind) {
  std::string text = scan::Decimal(*this);
  kind = text.find('.') == text.npos ? Kind::vtNumber : Kind::vtFloat;
  return text;
}

template <class Kind>
std::string TQzScriptParser<Kind>::ReadIdentifier() {
  return scan::Identifier(*this);
}

template <class Kind>
struct TQzScriptParser<Kind>::TDeclaration {
  Kind Keyword;
  std::string Name;
  int LineNr;
  int ParamCount = 0;
};

template <class Kind>
auto TQzScriptParser<Kind>::ReadDeclarations() -> std::vector<TDeclaration> {
  ResetBuffer();
  // The last painting may have stopped inside a comment.
  SetLineKind(0);
  SetRemarkEnd({});

  std::vector<TDeclaration> declarations;
  std::string token;
  // GetNextRealToken never gives vtInvalid, so here it stands for the start of the text.
  Kind previous = Kind::vtInvalid;
  Kind kind = GetNextRealToken(token);
  // Moves one token on and keeps the kind it leaves in `previous`. The text in `token` is
  // overwritten, so a name has to be stored first.
  const auto advance = [&] { previous = std::exchange(kind, GetNextRealToken(token)); };
  while (kind != Kind::vtEndOfFile) {
    const bool declares = (kind == Kind::vtFunction || kind == Kind::vtSub) && MayPrecedeDeclaration(previous);
    advance();
    if (!declares || kind != Kind::vtIdentifier) continue;
    // In "function Foo(a, b)" `previous` is now vtFunction and the token is "Foo"; the loop below
    // then counts a and b, giving 2. The line number is taken before reading on, or it could be
    // that of a later line.
    declarations.push_back({previous, token, GetLineNr()});
    advance();
    if (kind != Kind::vtOpenParen) continue;
    for (; kind != Kind::vtCloseParen && kind != Kind::vtEndOfFile; advance()) {
      if (kind == Kind::vtIdentifier) ++declarations.back().ParamCount;
    }
  }
  return declarations;
}

template <class Kind>
std::string TQzScriptParser<Kind>::CreateMethod(const TObject* instance, std::string_view propName, std::string& name) {
  const auto event = GetMethodDescription(instance, propName);
  if (!event) return {};
  // Gives "Button1_OnClick" for a component named Button1, and "OnClick" for an object without a
  // name.
  name = event->Name.empty() ? std::string(propName) : Format("%s_%s", event->Name, propName);
  std::vector<std::string_view> parameters;
  // These are views into `event`, which has to outlive the Join.
  for (int i = 0; i < event->GetParamCount(); ++i) parameters.push_back(event->GetParams(i).Name);
  return HandlerText(*event, name, Join(parameters, ", "));
}

template <class Kind>
std::string TQzScriptParser<Kind>::GetSameMethods(const TObject* instance, std::string_view propName) {
  const auto event = GetMethodDescription(instance, propName);
  if (!event) return {};
  std::string names;
  for (const TDeclaration& declared : ReadDeclarations()) {
    // The declaration's parameters are compared by number alone, not by name or type.
    if (CanHandle(declared.Keyword, *event) && declared.ParamCount == event->GetParamCount()) {
      names.append(declared.Name).append(sLineBreak);
    }
  }
  return names;
}

template <class Kind>
int TQzScriptParser<Kind>::MethodLineNr(std::string_view methodName) {
  // The whole text is read before the first comparison; of several declarations with the same name
  // the first counts.
  for (const TDeclaration& declared : ReadDeclarations()) {
    if (SameText(declared.Name, methodName)) return declared.LineNr;
  }
  return -1;
}

// The template's members are defined in this file, so each language needs its instantiation here,
// to match the extern declarations in the header.
template class TQzScriptParser<TVBToken>;
template class TQzScriptParser<TJSToken>;

}  // namespace qz
