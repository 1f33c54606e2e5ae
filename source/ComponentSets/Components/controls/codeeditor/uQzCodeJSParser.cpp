/*
 * Reads the JavaScript tokens that need rules of their own: strings in single or double quotes,
 * block and line comments, and braces. ReadOwnToken tries its cases in turn and answers with no
 * kind when none fits, while CanHandle and HandlerText serve the event handlers.
 */
#include "controls/codeeditor/uQzCodeJSParser.h"

#include "controls/codeeditor/parser/Scanning.h"

namespace qz {
namespace {

constexpr std::string_view BlockEnd = "*/";
constexpr scan::TSpelling<TJSToken> Braces[] = {{"{", TJSToken::vtBegin}, {"}", TJSToken::vtEnd}};

}  // namespace

std::string TQzCodeJSParser::ReadRemark(std::string_view endMark, TJSToken& kind) {
  kind = TJSToken::vtComment;
  return scan::Remark(*this, std::string(endMark), BlockEnd);
}

std::string TQzCodeJSParser::ReadString() { return scan::Escaped(*this, '"'); }

std::optional<TJSToken> TQzCodeJSParser::ReadOwnToken(std::string& token) {
  TJSToken kind = TJSToken::vtComment;
  if (scan::Take(*this, "'", token)) {
    token += scan::Escaped(*this, '\'');
    kind = TJSToken::vtString;
  } else if (scan::ResumeRemark(*this, BlockEnd)) {
    token = ReadRemark(std::string(GetRemarkEnd()), kind);
  } else if (scan::Take(*this, "/*", token)) {
    token += ReadRemark(BlockEnd, kind);
  } else if (scan::Take(*this, "//", token)) {
    token += ReadRemark("\r", kind);
  } else {
    return scan::TakeSymbol(*this, Braces, token);
  }
  return kind;
}

// The function keyword fits every event; another keyword fits only an event whose IsFunction is
// false.
bool TQzCodeJSParser::CanHandle(TJSToken keyword, const TQzMethodDescription& event) const {
  return keyword == TJSToken::vtFunction || !event.IsFunction();
}

// The name goes in twice: "Click" with the parameters "Sender" gives "function Click(Sender)", an
// empty body and "} // Click".
std::string TQzCodeJSParser::HandlerText(const TQzMethodDescription&, std::string_view name,
                                         std::string_view parameters) const {
  return Format("\r\nfunction %s(%s)\r\n{  \r\n} // %s\r\n", name, parameters, name);
}

}  // namespace qz
