#pragma once

#include "controls/codeeditor/uQzCodeParser.h"

namespace qz {

// clang-format off
enum class TPascalToken {
  ptUnknown, ptLineBreak, ptTry, ptExcept, ptFinally, ptInherited, ptSpace, ptAs, ptInvalid, ptEndOfFile, ptFunction,
  ptProcedure, ptConstructor, ptDestructor, ptUnit, ptImplementation, ptProgram, ptUses, ptBegin, ptEnd, ptType, ptIf,
  ptThen, ptElse, ptRepeat, ptUntil, ptDo, ptClass, ptPrivate, ptProtected, ptPublic, ptPublished, ptProperty,
  ptinterface, ptKeyword, ptIdentifier, ptString, ptHexNumber, ptNumber, ptFloat, ptComment, ptSoapComment, ptVar,
  ptConst, ptOut, ptComma, ptSemicolon, ptColon, ptPeriod, ptRange, ptEquals, ptNotEquals, ptLess, ptLessEqual,
  ptGreater, ptGreaterEqual, ptAssign, ptOpenParen, ptCloseParen, ptOpenBracket, ptCloseBracket, ptCaret, ptHash,
  ptAddress, ptPlus, ptMinus, ptMultiply, ptDivide
};
// clang-format on
using TPascalTokens = TTokenSet<TPascalToken>;
using TQzPascalInfo = TQzDrawInfo<TPascalToken>;

inline const TPascalTokens ptSoapMethods = {TPascalToken::ptFunction, TPascalToken::ptProcedure};
inline const TPascalTokens ptComments = {TPascalToken::ptComment, TPascalToken::ptSoapComment};

/// Colours Pascal. It reserves only 32 words: "repeat", "for" and "while" are identifiers to it. They are found in any
/// case, except "as", which is reserved only with a capital A ("As", "AS").
///
/// LineKind is 1 inside (* *) and 2 inside { }; 3, a comment up to the line's end, is accepted but never set.
class TQzCodePascalParser : public TQzLangParser {
 public:
  using TQzLangParser::TQzLangParser;

  /// The colours of every Pascal tokenizer in the process. Row 0 is for the kinds that no other row names.
  static std::array<TQzPascalInfo, 8> DrawInfo;

  QZ_DECLARE_CLASS(TQzCodePascalParser);

  std::string GetLanguage() const override { return "Pascal"; }
  bool GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                    bool& lineBreak) override;
  TPascalToken InternalGetNextToken(std::string& token);

  int GetIDEVersion() const { return FIDEVersion; }
  /// If that version of the development environment is installed, its highlight colours overwrite DrawInfo.
  void SetIDEVersion(int value);

  /// A region and a text for the application to fill. Every comment read resets them to -1 and empty.
  int GetSoapCommentLineStart() const { return FSoapComment.LineStart; }
  void SetSoapCommentLineStart(int value) { FSoapComment.LineStart = value; }
  int GetSoapCommentPosStart() const { return FSoapComment.PosStart; }
  void SetSoapCommentPosStart(int value) { FSoapComment.PosStart = value; }
  int GetSoapCommentLineEnd() const { return FSoapComment.LineEnd; }
  void SetSoapCommentLineEnd(int value) { FSoapComment.LineEnd = value; }
  int GetSoapCommentPosEnd() const { return FSoapComment.PosEnd; }
  void SetSoapCommentPosEnd(int value) { FSoapComment.PosEnd = value; }
  const std::string& GetSoapComment() const { return FSoapComment.Text; }
  void SetSoapComment(std::string_view value) { FSoapComment.Text = value; }

 protected:
  /// Each reads the rest of a token whose start has been read.
  std::string ReadHexNumber();
  std::string ReadString();
  std::string ReadNumber(TPascalToken& kind);
  std::string ReadIdentifier();
  std::string ReadRemark(std::string_view endMark, TPascalToken& kind);

 private:
  struct TRegion {
    int LineStart = -1, PosStart = -1, LineEnd = -1, PosEnd = -1;
    std::string Text;
  };

  TRegion FSoapComment;
  int FIDEVersion = 0;
};

/// The name under which stored forms know the Pascal tokenizer.
class TqzCodePasParser : public TQzCodePascalParser {
 public:
  using TQzCodePascalParser::TQzCodePascalParser;

  QZ_DECLARE_CLASS(TqzCodePasParser);
};

}  // namespace qz
