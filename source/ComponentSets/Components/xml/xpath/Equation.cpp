/*
 * Holds one operand of a predicate with the operator that links it to the next, and evaluates such
 * a chain from left to right. Siblings continue a chain at the same depth, children form a group
 * one level down, and both inherit the collation and the match option. ReadTerm chooses by the
 * next character between a literal, a sequence, an array and a named term, and ReadNamedTerm tells
 * calls from paths.
 */
#include "xml/xpath/Equation.h"

#include "Platform/rtl/Text.h"
#include "common/uQzTextParser.h"
#include "common/uQzVariants.h"
#include "xml/xpath/Registry.h"
#include "xml/xpath/Syntax.h"
#include "xml/xpath/Terms.h"

namespace qz {
namespace {

constexpr TQzCharSet NameEnds("=<>!()[]\" ,");

template <class Term>
TQzXPathTermPtr ReadCall(TQzTextParser& parser) {
  auto term = std::make_unique<Term>();
  term->ParseParams(parser);
  return term;
}

}  // namespace

// The move empties the link of a sibling before that sibling is deleted, so its destructor finds
// no chain to follow.
TQzXPathEquation::~TQzXPathEquation() {
  // One at a time, since a chain can be longer than the stack is deep.
  while (FSibling) FSibling = std::move(FSibling->FSibling);
}

TQzDOMSelectOptions TQzXPathEquation::GetSelectOptions() const {
  return {FCollation == TQzXPathCollationASCIICI::Class() ? soCaseInsensitive : soCaseSensitive, FMatchOption};
}

std::unique_ptr<TQzXPathEquation> TQzXPathEquation::NewEquation(TQzXPathEquation* parent, int depth) const {
  auto equation = std::make_unique<TQzXPathEquation>(FMatchOption, FCollation, depth);
  equation->FParent = parent;
  return equation;
}

// Goes in front of the children already there, unlike AddChild, and resets the operator of this
// equation.
TQzXPathEquation& TQzXPathEquation::AddFirstChild() {
  FOperation = opNA;
  return **FChilds.insert(FChilds.begin(), NewEquation(this, XPathDeeper(FDepth)));
}

TQzXPathEquation& TQzXPathEquation::AddChild(TQzXPathBoolOperator operation) {
  FOperation = operation;
  return *FChilds.emplace_back(NewEquation(this, XPathDeeper(FDepth)));
}

// To be called on the last operand of a chain: a sibling already there would be replaced, and
// deleted with those after it.
TQzXPathEquation& TQzXPathEquation::AddSibling(TQzXPathBoolOperator operation) {
  FOperation = operation;
  FSibling = NewEquation(FParent, FDepth);
  return *FSibling;
}

std::optional<bool> TQzXPathEquation::TryEvaluate(const TQzXPathContext& context) {
  bool result = false;
  TQzXPathBoolOperator operation = opOr;
  for (TQzXPathEquation* operand = this; operand; operand = operand->FSibling.get()) {
    if (operation == opNA) throw Exception("An invalid operation has been detected!");
    // An operand is read only when it can change the result: after opAnd while that is true, after
    // opOr while it is false. Starting from false and opOr gets the first one read. Neither
    // operator binds tighter: "true or x and y" skips x and reads y, as in "(true or x) and y".
    if (result == (operation == opAnd)) {
      QZ_ASSERT(operand->FTerm);
      const Variant value = operand->FTerm->Value(context);
      // Ends the whole chain, but only for an operand that is reached: a true operand before opOr
      // hides a missing value after it, not one ahead of it.
      if (QzVarIsEmpty(value)) return std::nullopt;
      result = QzVarToBool(value);
    }
    operation = operand->FOperation;
  }
  return result;
}

TQzXPathTermPtr TQzXPathEquation::ReadTerm(TQzTextParser& parser) {
  // Lists and calls come back here for their items.
  FDepth = XPathDeeper(FDepth);
  // Set up after the count is raised, so it is lowered again on a return and on an exception
  // alike.
  const ScopeExit leave = [this] { --FDepth; };

  parser.SkipWhile(' ');
  const char c = parser.CurrCharA();
  // A point starts a number only before a digit: ".5" is a constant, while "." alone goes on as a
  // path.
  if (IsDigit(c) || c == '"' || (c == '.' && IsDigit(parser.PeekCharA()))) {
    return std::make_unique<TQzXPathConstantTerm>(parser);
  }
  if (c == '(') return std::make_unique<TQzXPathSequenceTerm>(*this, parser);
  if (c == '[') return std::make_unique<TQzXPathArrayTerm>(*this, parser);
  return ReadNamedTerm(parser);
}

TQzXPathTermPtr TQzXPathEquation::ReadNamedTerm(TQzTextParser& parser) {
  const char* const start = parser.GetCursor();
  parser.SkipTo(NameEnds);
  const std::string_view name = Trim(parser.Since(start));
  parser.SkipWhile(' ');

  const std::string_view function = name.starts_with("fn:") ? name.substr(3) : name;
  // The prefix is tested first, so that the parenthesis is consumed only for a call: "fn:last(" is
  // read as last, while a name with another prefix stays a path.
  if (function.find(':') == name.npos && parser.SkipIf("(")) {
    if (function == "first") return ReadCall<TQzXPathFirstNode>(parser);
    if (function == "last") return ReadCall<TQzXPathLastNode>(parser);
    if (function == "position") return ReadCall<TQzXPathFnPositionTerm>(parser);
    if (function == "node") return ReadCall<TQzXPathFnNodeTerm>(parser);
    return CreateFunctionTerm(function, *this, parser);
  }
  const char c = parser.CurrCharA();
  if (IsDigit(c) || c == '.' || c == '"') return std::make_unique<TQzXPathConstantTerm>(parser);

  std::string path(name);
  // A bracket after a name belongs to the path. It is copied unparsed, so the cursor has to be
  // moved past it here.
  if (c == '[') {
    const size_t length = XPathBracketedLength(parser.Rest());
    path += parser.Rest().substr(0, length);
    parser.SetCursor(parser.GetCursor() + length);
  }
  if (path.empty()) throw EQzDomSyntax("The specified XPath statement is not valid!");
  // A collation other than TQzXPathCollationASCIICI becomes TQzXPathCollationCodepoint for the
  // path. FDepth goes along, so nesting inside the path is not counted from zero.
  const bool ignoreCase = GetSelectOptions().Contains(soCaseInsensitive);
  const auto collation = ignoreCase ? TQzXPathCollationASCIICI::Class() : TQzXPathCollationCodepoint::Class();
  return std::make_unique<TQzXPathValueTerm>(path, TQzXPathSettings{collation, FMatchOption, false, FDepth});
}

}  // namespace qz
