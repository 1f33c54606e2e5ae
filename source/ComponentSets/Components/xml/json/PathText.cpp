/*
 * Cuts path and filter text into pieces without breaking quoted texts or square brackets.
 * SplitOutsideAtoms tests for the delimiter at each position and otherwise lets SkipAtom jump over
 * the next piece. Its parts are views, so the text must outlive them.
 */
#include "xml/json/PathText.h"

#include "Platform/rtl/Text.h"
#include "common/uQzTextParser.h"
#include "xml/json/Messages.h"
#include "xml/uQzJSONInterfaces.h"

namespace qz::jsonpath {
namespace {

constexpr TQzCharSet BeforeQuote(" \t.,:[(!&|<=>");

size_t SkipQuotedOrByte(std::string_view text, size_t offset) {
  const char c = text[offset];
  // The quote in "it's" follows a letter, so it opens nothing.
  const bool opens = (c == '\'' || c == '"') && (offset == 0 || BeforeQuote.Contains(text[offset - 1]));
  const size_t close = opens ? text.find(c, offset + 1) : text.npos;
  return (close == text.npos ? offset : close) + 1;
}

}  // namespace

size_t SkipAtom(std::string_view text, size_t offset) {
  for (size_t open = 0; offset < text.size();) {
    if (text[offset] == '[') ++open;
    if (text[offset] == ']' && open > 0) --open;
    // Quoted text is jumped whole, so brackets in it are not counted. From 0, "[a[1]].b" gives 6.
    offset = SkipQuotedOrByte(text, offset);
    if (open == 0) return offset;
  }
  return text.npos;
}

std::vector<std::string_view> SplitOutsideAtoms(std::string_view text, std::string_view delimiter) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at = 0; at < text.size();) {
    // The delimiter must not be empty, or the position would never advance. Adjacent ones yield an
    // empty part: "1::2" gives "1", "" and "2".
    if (text.substr(at).starts_with(delimiter)) {
      parts.push_back(Trim(text.substr(start, at - start)));
      start = at += delimiter.size();
    } else {
      // An unclosed bracket gives npos, which ends the loop and leaves the rest as the last part.
      at = SkipAtom(text, at);
    }
  }
  parts.push_back(Trim(text.substr(start)));
  return parts;
}

// A copy: the parser may read a converted copy of the text, which goes with it.
std::string Left(std::string_view text, size_t count) { return std::string(TQzTextParser(text).PeekString(count)); }

std::string_view Inner(std::string_view text) {
  TQzTextParser parser(text);
  if (!parser.Eof()) parser.NextChar();
  parser.SetMark(tpMark3);
  parser.SetCursor(parser.GetEnd());
  return parser.Selected(tpMark3, tpPrevious);
}

void RaiseExpected(std::string_view expected, std::string_view found) {
  throw EQzJSONException(Format(cQzJSONInvalidCharInPath1, expected, found), JSONErrorCode::CharExpectedInPath);
}

}  // namespace qz::jsonpath
