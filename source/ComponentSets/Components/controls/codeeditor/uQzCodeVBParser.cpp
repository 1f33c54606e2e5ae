#include "controls/codeeditor/uQzCodeVBParser.h"

#include "controls/codeeditor/parser/Scanning.h"

namespace qz {

std::string TQzCodeVBParser::ReadRemark(std::string_view endMark, TVBToken& kind) {
  kind = TVBToken::vtComment;
  return scan::Until(*this, endMark, false);
}

std::optional<TVBToken> TQzCodeVBParser::ReadOwnToken(std::string& token) {
  if (!scan::Take(*this, "'", token)) return std::nullopt;
  TVBToken kind = TVBToken::vtComment;
  token += ReadRemark("\r", kind);
  return kind;
}

bool TQzCodeVBParser::MayPrecedeDeclaration(TVBToken kind) const {
  return kind != TVBToken::vtEnd && kind != TVBToken::vtExit;
}

bool TQzCodeVBParser::CanHandle(TVBToken keyword, const TQzMethodDescription& event) const {
  return (keyword == TVBToken::vtFunction) == event.IsFunction();
}

std::string TQzCodeVBParser::HandlerText(const TQzMethodDescription& event, std::string_view name,
                                         std::string_view parameters) const {
  const std::string_view keyword = event.IsFunction() ? "function" : "sub";
  return Format("\r\n%s %s(%s)\r\n  \r\nend %s rem %s\r\n", keyword, name, parameters, keyword, name);
}

}  // namespace qz
