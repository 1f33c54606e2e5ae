#pragma once

#include "controls/codeeditor/uQzCodeParser.h"

namespace qz {

// clang-format off
/// The token kinds of the script languages, with a language's own after vtEnd. vtUnitil is never produced.
#define QZ_SCRIPT_TOKENS(...)                                                                                          \
  vtLineBreak, vtUnknown, vtInvalid, vtEndOfFile, vtIdentifier, vtFunction, vtSub, vtEnd, __VA_ARGS__ __VA_OPT__(,)    \
  vtClass, vtPublic, vtPrivate, vtConst, vtDim, vtDo, vtWhile, vtUnitil, vtLoop, vtExit, vtErase, vtExecute,           \
  vtExecuteGlobal, vtEach, vtIn, vtFor, vtTo, vtNext, vtDefault, vtByVal, vtByRef, vtIf, vtThen, vtElse, vtElseIf,     \
  vtOn, vtError, vtResume, vtGoto, vtOption, vtExplicit, vtProperty, vtGet, vtSet, vtLet, vtRandomize, vtReDim,        \
  vtPreserve, vtRem, vtSelect, vtCase, vtWend, vtWith, vtUntil, vtConcat, vtString, vtHexNumber, vtNumber, vtFloat,    \
  vtComment, vtComma, vtSemicolon, vtColon, vtPeriod, vtRange, vtEquals, vtNotEquals, vtLess, vtLessEqual, vtGreater,  \
  vtGreaterEqual, vtOpenParen, vtCloseParen, vtOpenBracket, vtCloseBracket, vtPlus, vtMinus, vtMultiply, vtDivide,     \
  vtDivideInt
// clang-format on

enum class TVBToken { QZ_SCRIPT_TOKENS() };
enum class TJSToken { QZ_SCRIPT_TOKENS(vtBegin) };

#undef QZ_SCRIPT_TOKENS

/// What the Visual Basic and the JavaScript tokenizer share: words, symbols, colours and the search for handlers.
///
/// OnPaintInfo fires twice for a token that a row of DrawInfo names, and once for any other.
template <class Kind>
class TQzScriptParser : public TQzLangParser {
 public:
  using TQzLangParser::TQzLangParser;

  /// The colours of every tokenizer of this language. Row 0 is for the kinds that no other row names.
  static std::array<TQzDrawInfo<Kind>, 7> DrawInfo;

  bool GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                    bool& lineBreak) override;
  Kind InternalGetNextToken(std::string& token);
  /// The next token that is no line break, blank, unknown character, comment, ByVal or ByRef.
  Kind GetNextRealToken(std::string& token);

  std::string CreateMethod(const TObject* instance, std::string_view propName, std::string& name) override;
  std::string GetSameMethods(const TObject* instance, std::string_view propName) override;
  int MethodLineNr(std::string_view methodName) override;

 protected:
  /// Each reads the rest of a token whose start has been read.
  virtual std::string ReadHexNumber();
  virtual std::string ReadString();
  virtual std::string ReadRemark(std::string_view endMark, Kind& kind) = 0;
  virtual std::string ReadNumber(Kind& kind);
  virtual std::string ReadIdentifier();

 private:
  struct TDeclaration;

  /// Reads a token that only this language has, if one comes next.
  virtual std::optional<Kind> ReadOwnToken(std::string& token) = 0;
  /// Whether "function" or "sub" after a token of this kind starts a declaration.
  virtual bool MayPrecedeDeclaration(Kind kind) const = 0;
  /// Whether what was declared with `keyword` can handle the event.
  virtual bool CanHandle(Kind keyword, const TQzMethodDescription& event) const = 0;
  virtual std::string HandlerText(const TQzMethodDescription& event, std::string_view name,
                                  std::string_view parameters) const = 0;

  std::vector<TDeclaration> ReadDeclarations();
};

extern template class TQzScriptParser<TVBToken>;
extern template class TQzScriptParser<TJSToken>;

}  // namespace qz
