/*
 * Reads the operands of a predicate from its text and gives their values for a candidate.
 * Constants are converted once, while reading; paths and lists are evaluated again for each
 * candidate. A list gets its items from the equation that reads it, so lists and other terms can
 * nest.
 */
#include "xml/xpath/Terms.h"

#include "common/uQzTextParser.h"
#include "common/uQzVariants.h"
#include "xml/dom/Attribute.h"
#include "xml/xpath/Equation.h"

namespace qz {
namespace {

constexpr TQzCharSet NumberCharacters("0123456789.");
constexpr TQzCharSet Parentheses("()");

Variant ReadString(TQzTextParser& parser) {
  const char* const start = parser.GetCursor();
  parser.SkipTo('"');
  const std::string_view text = parser.Since(start);
  if (!parser.SkipIf("\"")) throw EQzDomSyntax("The specified XPath statement is not valid!");
  return text;
}

// Whole numbers become int64_t and others floating: "12" gives the integer 12 and "1.5" a float.
// Digits too many for 64 bits fall through to the float, while "1.2.3" passes the character set
// but neither conversion, and raises.
Variant ReadNumber(TQzTextParser& parser) {
  const char* const start = parser.GetCursor();
  parser.SkipWhile(NumberCharacters);
  const std::string_view text = parser.Since(start);
  if (text.empty()) throw EQzDomSyntax("Either a number of a string was expected!");
  if (const auto integer = TryStrToInt<int64_t>(text)) return *integer;
  if (const auto number = TryStrToFloat(text)) return *number;
  throw EQzDomSyntax("Either a number or a string was expected!");
}

Variant ValueOf(const TQzDOMNode& node) {
  const bool isNamespace = node.GetNodeType() == ntAttribute && static_cast<const TQzDOMAttribute&>(node).IsNamespace();
  return isNamespace ? Variant::Null() : Variant(node.GetNodeValue());
}

}  // namespace

TQzXPathConstantTerm::TQzXPathConstantTerm(TQzTextParser& parser)
    : FValue(parser.SkipIf("\"") ? ReadString(parser) : ReadNumber(parser)) {}

Variant TQzXPathValueTerm::Value(const TQzXPathContext& context) {
  const TQzDOMObjectList& nodes = Nodes(context);
  if (nodes.empty()) return Variant::Null();
  if (nodes.size() == 1) return ValueOf(*nodes[0]);
  std::vector<Variant> values;
  values.reserve(nodes.size());
  for (const TQzDOMNode* node : nodes) values.push_back(ValueOf(*node));
  return Variant::ArrayOf(std::move(values));
}

// The comma is optional and blanks around it are dropped, so "(1 2)" and "(1, 2)" give the same
// two items. The closing bracket is tested before each item, which makes "()" an empty list.
TQzXPathListTerm::TQzXPathListTerm(TQzXPathEquation& equation, TQzTextParser& parser, std::string_view closing) {
  parser.NextChar();
  for (parser.SkipWhile(' '); !parser.SkipIf(closing); parser.SkipWhile(' ')) {
    FList.push_back(equation.ReadTerm(parser));
    parser.SkipWhile(' ');
    parser.SkipIf(",");
  }
}

TQzXPathBaseTerm& TQzXPathListTerm::GetTerm(size_t index) const {
  CheckIndex(index, FList.size());
  return *FList[index];
}

Variant TQzXPathListTerm::Value(const TQzXPathContext& context) {
  std::string text;
  for (const auto& term : FList) {
    if (term != FList.front()) text += ", ";
    text += QzVarToStr(term->Value(context));
  }
  return text;
}

// The opening parenthesis is already behind the cursor, hence the depth of 1. For "a(b)c)" the
// depth goes 2, 1, 0, and the cursor ends behind the last character. Text that ends too early ends
// the loop without an error.
void TQzXPathFunctionTerm::ParseParams(TQzTextParser& parser) {
  for (int depth = 1; depth > 0;) {
    parser.SkipTo(Parentheses);
    if (parser.Eof()) return;
    depth += parser.ReadCharA() == '(' ? 1 : -1;
  }
}

}  // namespace qz
