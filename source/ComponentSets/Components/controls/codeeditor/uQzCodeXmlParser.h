#pragma once

#include "controls/codeeditor/uQzCodeParser.h"

namespace qz {

// clang-format off
enum class TQzXmlToken {
  vtLineBreak, vtUnknown, vtInvalid, vtEndOfFile, vtAttrName, vtAttrEqual, vtAttrQuote, vtAttrValue, vtElmName,
  vtElmStart, vtElmEnd, vtElmEndSlash, vtElmCharacters, vtCDATAStart, vtCDATAEnd, vtCDATACharacters, vtComment,
  vtProlog, vtProcessing
};
// clang-format on
using TQzXmlTokens = TTokenSet<TQzXmlToken>;
using TQzXmlTokenInfo = TQzDrawInfo<TQzXmlToken>;

enum class TParseInfo { pNone, pData, pElement, pAttribute, pAttrValue, pCDATA };

/// Colours XML, mostly one character to a token. After "]]>" it is inside a tag, as after "<". Outside a comment or a
/// processing instruction, a tab, a lone line feed or another control character is a token of its own that holds it,
/// so that painting shows every character.
///
/// LineKind holds the whole state, so that the editor can start anywhere: where it is (TParseInfo, 0 to 5), plus 8
/// while an attribute's value is in single quotes, 16 inside a comment and 32 inside a processing instruction. Reset
/// sets it to 0.
class TQzCodeXMLParser : public TQzLangParser {
 public:
  using TQzLangParser::TQzLangParser;

  /// The colours of every XML tokenizer in the process.
  static std::array<TQzXmlTokenInfo, 8> DrawInfo;

  QZ_DECLARE_CLASS(TQzCodeXMLParser);

  std::string GetLanguage() const override { return "XML"; }
  bool GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                    bool& lineBreak) override;
  TQzXmlToken InternalGetNextToken(std::string& token);

 protected:
  void Reset() override;

  /// The next `count` characters, or as many as the text has left.
  std::string ReadString(int count);
  std::string PeekString(int count);

 private:
  TQzXmlToken ReadToken(std::string& token);
  std::optional<TQzXmlToken> ReadMarkup(char32_t c, std::string& token);
  void LoadState();
  void SaveState();
  TQzXmlToken ReadSection(TQzXmlToken kind, std::string& token);

  TParseInfo FParseInfo = TParseInfo::pNone;
  /// The comment or processing instruction that goes on after a line break.
  std::optional<TQzXmlToken> FOpenSection;
  /// The quote that opened the attribute's value.
  char FQuote = '"';
};

}  // namespace qz
