#pragma once

#include "controls/codeeditor/parser/ScriptParser.h"

namespace qz {

using TVBTokens = TTokenSet<TVBToken>;
using TQzVBInfo = TQzDrawInfo<TVBToken>;

/// Colours Visual Basic, and writes and finds event handlers in it.
class TQzCodeVBParser : public TQzScriptParser<TVBToken> {
 public:
  using TQzScriptParser::TQzScriptParser;

  QZ_DECLARE_CLASS(TQzCodeVBParser);

  std::string GetLanguage() const override { return "Visual Basic"; }

 protected:
  /// Leaves the end mark unread.
  std::string ReadRemark(std::string_view endMark, TVBToken& kind) override;

 private:
  std::optional<TVBToken> ReadOwnToken(std::string& token) override;
  bool MayPrecedeDeclaration(TVBToken kind) const override;
  bool CanHandle(TVBToken keyword, const TQzMethodDescription& event) const override;
  std::string HandlerText(const TQzMethodDescription& event, std::string_view name,
                          std::string_view parameters) const override;
};

}  // namespace qz
