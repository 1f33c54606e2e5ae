#pragma once

#include <vector>

#include "controls/codeeditor/uQzCodeParser.h"

namespace qz {

// clang-format off
enum class TQzSqlToken {
  vtLineBreak, vtUnknown, vtInvalid, vtEndOfFile, vtKeyWord, vtFieldName, vtQuotedValue, vtNumber, vtParameter,
  vtComment
};
// clang-format on
using TQzSqlTokens = TTokenSet<TQzSqlToken>;
using TQzSqlTokenInfo = TQzDrawInfo<TQzSqlToken>;

/// The reserved words, which a tokenizer reads when it is constructed. An empty entry matches nothing.
extern std::array<std::string, 176> QzSqlKeyWords;

/// Colours SQL. A word, number or parameter counts only after a blank, a tab, a line break or certain punctuation, so
/// "x=1" has no number. A word is looked up as far as its first character that is no letter: "order_id" starts with
/// the reserved word "order", and IDENTITY_INSERT with IDENTITY. The rest of a word that is not reserved comes letter
/// by letter. Outside a comment, a tab, a lone line feed or another control character is a token of its own that holds
/// it, so that painting shows every character, and it separates words as a blank does.
///
/// 'it''s' is one quoted value; "from" and [select] are field names, with "" and ]] standing for the mark itself. A
/// comment after "--" runs to the line's end, tabs included, and the "*" of "/*/" opens a comment without closing it.
/// LineKind is 1 inside a block comment, so that the editor can start below the line that opened it. Reset sets it to
/// 0.
class TQzCodeSqlParser : public TQzLangParser {
 public:
  /// Raises Exception when a reserved word has a character outside "A" to "_".
  explicit TQzCodeSqlParser(TComponent* owner = nullptr);

  /// The colours of every SQL tokenizer in the process.
  static std::array<TQzSqlTokenInfo, 8> DrawInfo;

  QZ_DECLARE_CLASS(TQzCodeSqlParser);

  std::string GetLanguage() const override { return "Sql"; }
  bool GetNextToken(std::string& token, TColor& background, TColor& textColor, TFontStyles& fontStyle,
                    bool& lineBreak) override;
  virtual TQzSqlToken InternalGetNextToken(std::string& token);

 protected:
  void Reset() override;

  /// The next `count` characters, or as many as the text has left. They stay unread.
  std::string PeekString(int count);

 private:
  /// A node of the letter tree of the reserved words. Children are indexes, and 0, the root, stands for none.
  struct TLetterNode {
    std::array<uint16_t, '_' - 'A' + 1> Children{};
    bool EndsWord = false;
  };

  void AddKeyWord(std::string_view word);
  TQzSqlToken ReadToken(std::string& token);
  TQzSqlToken ReadBlockComment(std::string& token);
  TQzSqlToken ReadQuoted(std::string& token, char close, TQzSqlToken kind);
  TQzSqlToken ReadWord(std::string& token);
  bool Follows(std::string_view characters) const;

  std::vector<TLetterNode> FKeyWordTree{1};
  bool FInComment = false;
  char FLastChar = ' ';
};

}  // namespace qz
