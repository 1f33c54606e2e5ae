/*
 * Reads the arguments of a call into owned terms through the equation's reader, then hands them
 * out by checked index as a term, a value, text or a single node.
 */
#include "xml/xpath/Function.h"

#include "Platform/rtl/Text.h"
#include "common/uQzTextParser.h"
#include "common/uQzVariants.h"

namespace qz {

void TQzXPathFunction::ParseParams(TQzTextParser& parser) {
  parser.SkipWhile(' ');
  // An empty list needs its own test, because the loop reads a term before it looks for the
  // closing parenthesis.
  if (parser.SkipIf(")")) return;
  do {
    FParams.push_back(FEquation->ReadTerm(parser));
    parser.SkipWhile(' ');
    parser.SkipIf(",");
  } while (!parser.Eof() && !parser.SkipIf(")"));
}

void TQzXPathFunction::RequireCount(size_t least, size_t most, std::string_view message) const {
  // Both bounds are inclusive, so passing the same number twice asks for an exact count.
  if (GetCount() < least || GetCount() > most) throw EQzDomSyntax(ReplaceAll(message, "%s", FName));
}

TQzXPathBaseTerm& TQzXPathFunction::Param(size_t index) const {
  CheckIndex(index, FParams.size());
  return *FParams[index];
}

std::string TQzXPathFunction::TextOf(size_t index, const TQzXPathContext& context) const {
  return QzVarToStr(ValueOf(index, context));
}

TQzDOMNode& GetXPathNodeParam(TQzXPathValueTerm& term, const TQzXPathContext& context, std::string_view signature) {
  const TQzDOMObjectList& nodes = term.Nodes(context);
  if (nodes.size() == 1) return *nodes[0];
  const std::string subject = Format("The node parameter of function \"%s\"", signature);
  if (nodes.empty()) throw EQzXPathException("XPDY0002", subject + " may not be nil!");
  throw EQzXPathException("XPTY0004", subject + " must be a single node!");
}

}  // namespace qz
