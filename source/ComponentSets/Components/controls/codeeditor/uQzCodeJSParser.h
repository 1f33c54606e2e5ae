#pragma once

#include "controls/codeeditor/parser/ScriptParser.h"

namespace qz {

using TJSTokens = TTokenSet<TJSToken>;
using TQzJSInfo = TQzDrawInfo<TJSToken>;

/// Colours JavaScript, and writes and finds event handlers in it. Its reserved words are those of Visual Basic, so
/// "var" and "return" are not among them. A string is in double or single quotes, and a backslash in it keeps the
/// next character inside.
///
/// LineKind is 1 inside a block comment; 2 (up to "}") and 3 (up to the line's end) are accepted but never set.
class TQzCodeJSParser : public TQzScriptParser<TJSToken> {
 public:
  using TQzScriptParser::TQzScriptParser;

  QZ_DECLARE_CLASS(TQzCodeJSParser);

  std::string GetLanguage() const override { return "JavaScript"; }

 protected:
  /// After a double quote.
  std::string ReadString() override;
  std::string ReadRemark(std::string_view endMark, TJSToken& kind) override;

 private:
  std::optional<TJSToken> ReadOwnToken(std::string& token) override;
  bool MayPrecedeDeclaration(TJSToken) const override { return true; }
  bool CanHandle(TJSToken keyword, const TQzMethodDescription& event) const override;
  std::string HandlerText(const TQzMethodDescription& event, std::string_view name,
                          std::string_view parameters) const override;
};

}  // namespace qz
