/*
 * Turns the text of one predicate into a tree of equations, by recursive descent. ReadChain reads
 * operands and links them with "and" and "or", ReadOperand decides what an operand is, and
 * ReadGroup calls ReadChain again for what a parenthesis or a "not" encloses. The methods share
 * one parser whose cursor moves forward only, so a keyword is checked by peeking before it is
 * skipped. Nothing is evaluated here.
 */
#include "xml/xpath/Predicate.h"

#include "Platform/rtl/Text.h"
#include "common/uQzTextParser.h"
#include "xml/xpath/Conditions.h"
#include "xml/xpath/Syntax.h"
#include "xml/xpath/Terms.h"

namespace qz {
namespace {

constexpr TQzCharSet Digits("0123456789");
constexpr TQzCharSet OperatorCharacters("!<=>");
// What tells "not", "and" and "or" from the start of a name.
constexpr TQzCharSet OperandStarts("(@0123456789");

constexpr std::pair<std::string_view, TQzXPathValueComparisonOperator> Operators[] = {
    {"=", opEqual},   {"!=", opUnequal},      {"<>", opUnequal},      {"<", opSmaller},
    {">", opGreater}, {"<=", opSmallerEqual}, {">=", opGreaterEqual},
};

class PredicateReader {
 public:
  explicit PredicateReader(std::string_view text) : FParser(text) {}

  void Read(TQzXPathEquation& root) {
    if (!FParser.SkipIf("[")) Fail();
    ReadChain(root);
    if (!AtEnd()) Fail();
  }

 private:
  // Stops at whatever does not continue the chain.
  void ReadChain(TQzXPathEquation& first) {
    // For "a and b or c" the operand a gets the sibling b with opAnd, and b gets the sibling c
    // with opOr. The chain stays flat, and no operator ranks above the other.
    TQzXPathEquation* equation = &first;
    for (ReadOperand(first);; ReadOperand(*equation)) {
      FParser.SkipWhile(' ');
      const TQzXPathBoolOperator operation = SkipJoin("and") ? opAnd : SkipJoin("or") ? opOr : opNA;
      if (operation == opNA) return;
      equation = &equation->AddSibling(operation);
      if (AtEnd()) Fail();
    }
  }

  void ReadOperand(TQzXPathEquation& equation) {
    FParser.SkipWhile(' ');
    if (FParser.CurrCharA() == ')') Fail();
    if (FParser.CurrCharA() == '(') {
      ReadGroup<TQzXPathChildTerm>(equation);
    } else if (SkipNot()) {
      ReadGroup<TQzXPathNot>(equation);
    } else if (IsDigit(FParser.CurrCharA())) {
      // A leading digit makes the whole operand an index, so "1 = a" leaves "= a" unread and the
      // caller fails. A number too large for size_t becomes SIZE_MAX instead of raising an error.
      equation.SetValue(std::make_unique<TQzXPathChildNodeX>(TryStrToInt<size_t>(ReadRun(Digits)).value_or(SIZE_MAX)));
    } else {
      equation.SetValue(ReadCondition(equation));
    }
  }

  // A negation without parentheses reaches to the end of the enclosing group. The end of the predicate closes all.
  template <class Term>
  void ReadGroup(TQzXPathEquation& equation) {
    // The term is given the equation whose child is read next. In "not @a and @b" the child takes
    // the whole chain, so the negation covers both operands.
    equation.SetValue(std::make_unique<Term>(equation));
    TQzXPathEquation& child = equation.AddFirstChild();
    const bool parenthesised = FParser.SkipIf("(");
    if (!AtEnd() && FParser.CurrCharA() != ')') ReadChain(child);
    if (parenthesised && !FParser.SkipIf(")") && !AtEnd()) Fail();
  }

  TQzXPathTermPtr ReadCondition(TQzXPathEquation& equation) {
    TQzXPathTermPtr left = equation.ReadTerm(FParser);
    // A boolean term is compared with true at once, and no operator is looked for behind it.
    if (left->GetIsBoolean()) {
      return std::make_unique<TQzXPathValueComparison>(equation, std::move(left),
                                                       std::make_unique<TQzXPathConstantTerm>(Variant(true)), opEqual);
    }
    FParser.SkipWhile(' ');
    // The run is taken whole and must match a table entry exactly, so "==" is refused and not read
    // as "=" with a stray character behind it.
    const std::string_view symbol = ReadRun(OperatorCharacters);
    if (symbol.empty()) {
      return dynamic_cast<TQzXPathValueTerm*>(left.get()) ? std::make_unique<TQzXPathHasNode>(std::move(left))
                                                          : std::move(left);
    }
    TQzXPathTermPtr right = equation.ReadTerm(FParser);
    for (const auto& [known, comparison] : Operators) {
      if (symbol != known) continue;
      return std::make_unique<TQzXPathValueComparison>(equation, std::move(left), std::move(right), comparison);
    }
    throw EQzDomSyntax(
        Format("The filter \"%s\" contains an invalid compare operator (%s)!", FParser.GetText(), symbol));
  }

  bool AtKeyword(std::string_view word) const { return XPathIsKeyword(FParser.Rest().substr(0, word.size()), word); }

  // The character behind the word decides: "or @b" and "or(b)" join, while in "order" the "d"
  // shows that a longer name begins.
  bool SkipJoin(std::string_view word) {
    const char next = FParser.PeekCharA(word.size());
    if (!AtKeyword(word) || (next != ' ' && !OperandStarts.Contains(next))) return false;
    FParser.SkipChars(word.size());
    return true;
  }

  bool SkipNot() {
    constexpr std::string_view word = "not";
    if (!AtKeyword(word)) return false;
    // Looks past the spaces for the operand, so "not(a)" and "not (a)" both leave the cursor on
    // the parenthesis. In "not = 1" the "=" starts no operand, and "not" is read as a name.
    const size_t operand = FParser.Rest().find_first_not_of(' ', word.size());
    if (!OperandStarts.Contains(FParser.PeekCharA(operand))) return false;
    FParser.SkipChars(operand);
    return true;
  }

  std::string_view ReadRun(const TQzCharSet& characters) {
    const char* const start = FParser.GetCursor();
    FParser.SkipWhile(characters);
    return FParser.Since(start);
  }

  // Also skips spaces, so a caller that asks this first can then look at the current character
  // directly.
  bool AtEnd() {
    FParser.SkipWhile(' ');
    return FParser.Eof() || FParser.CurrCharA() == ']';
  }

  [[noreturn]] void Fail() const {
    throw Exception(Format("\"%s\" is an invalid filter expression!", FParser.GetText()));
  }

  TQzTextParser FParser;
};

}  // namespace

std::unique_ptr<TQzXPathEquation> XPathReadPredicate(std::string_view text, const TQzXPathSettings& settings) {
  auto root = std::make_unique<TQzXPathEquation>(settings.MatchOption, settings.Collation, settings.Depth);
  PredicateReader(text).Read(*root);
  return root;
}

}  // namespace qz
