/*
 * Splits the raw text of a path by its brackets, recognises its keywords and limits its nesting.
 * XPathFindOutside leaps over each bracketed part by the length that XPathBracketedLength reports,
 * so a separator within a predicate or a call is not found.
 */
#include "xml/xpath/Syntax.h"

#include "Platform/rtl/Text.h"
#include "xml/dom/Types.h"

namespace qz {

size_t XPathFindOutside(std::string_view text, char wanted) {
  for (size_t i = 0; i < text.size();) {
    // Tested before the leap, so an opening bracket can itself be the wanted character.
    if (text[i] == wanted) return i;
    i += text[i] == '[' || text[i] == '(' ? XPathBracketedLength(text.substr(i)) : 1;
  }
  return text.npos;
}

size_t XPathBracketedLength(std::string_view text) {
  int brackets = 0, parentheses = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '[') ++brackets;
    if (c == ']' && brackets > 0) --brackets;
    // A predicate need not close its parentheses.
    if (brackets > 0) continue;
    if (c == '(') ++parentheses;
    if (c == ')') --parentheses;
    if (parentheses == 0) return i + 1;
  }
  return text.size();
}

// The keyword must not be empty, as its first character is read unchecked.
bool XPathIsKeyword(std::string_view text, std::string_view keyword) {
  return text.starts_with(keyword[0]) && SameText(text, keyword);
}

int XPathDeeper(int depth) {
  if (depth >= MaxNestingDepth) throw EQzDomSyntax("The XPath expression is nested too deeply!");
  return depth + 1;
}

}  // namespace qz
