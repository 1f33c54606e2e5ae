#pragma once

#include <string_view>

namespace qz {

/// The offset of the first `wanted` outside all square brackets and parentheses, or npos.
size_t XPathFindOutside(std::string_view text, char wanted);

/// The length of the "[...]" or "(...)" that the text starts with, or of the whole text if that is never closed.
/// Brackets in quoted literals do not count.
size_t XPathBracketedLength(std::string_view text);

/// The words of the language start in lower case; the case of their other letters is free.
bool XPathIsKeyword(std::string_view text, std::string_view keyword);

/// One level further down in a path. Raises EQzDomSyntax beyond MaxNestingDepth.
int XPathDeeper(int depth);

}  // namespace qz
