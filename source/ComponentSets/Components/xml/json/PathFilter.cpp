/*
 * Compiles a filter expression into a function that tells whether a candidate node passes.
 * FilterParser descends from chains to terms to tests and returns nested closures, which hold
 * views of the expression, so its text must outlive the filter. Syntax is checked while compiling,
 * but a path inside the expression is parsed step by step as candidates reach it.
 */
#include "xml/json/PathFilter.h"

#include <memory>
#include <optional>

#include "Platform/rtl/Text.h"
#include "common/uQzTextParser.h"
#include "xml/json/Messages.h"
#include "xml/json/Path.h"
#include "xml/json/PathComparison.h"
#include "xml/json/PathText.h"

namespace qz::jsonpath {
namespace {

// Nothing stands for an operand that is missing or cannot be compared. It fails the whole filter, whatever "!" and
// "||" stand around it.
using Truth = std::optional<bool>;
using Term = std::function<Truth(TQzJSONBase& candidate)>;
using Operand = std::function<std::optional<std::string>(TQzJSONBase& candidate)>;

struct Link {
  /// What the chain must have come to for this term to matter: true after "&&", false after "||".
  bool After;
  Term Next;
};

// These end an operand unless they stand inside an atom, such as a bracketed name.
constexpr TQzCharSet OperandEnd("!&)<=>|");

[[noreturn]] void RaiseInvalidExpression() {
  throw EQzJSONException(std::string(cQzJSONScriptExprTooComplex), JSONErrorCode::InvalidExpression);
}

Term Exists(std::string_view text, bool caseInsensitive, int depth) {
  const auto options = caseInsensitive ? TQzJDOCSelectOptions{jsoCaseInsensitive} : TQzJDOCSelectOptions{};
  // The path is shared because std::function needs a copyable closure and a Path cannot be copied.
  // Sharing also keeps its parsed steps from one candidate to the next. Without jsoCreate and
  // jsoRaise, a missing node is just an empty list, and the test is false rather than nothing.
  return [path = std::make_shared<Path>(text, options, depth)](TQzJSONBase& candidate) {
    return !path->Select(candidate).empty();
  };
}

Operand ParseOperand(std::string_view text, int depth) {
  if (text.empty()) return [](TQzJSONBase&) { return std::nullopt; };
  if (text[0] != '$' && text[0] != '@') return [text](TQzJSONBase&) { return std::string(text); };
  const auto path = std::make_shared<Path>(text, TQzJDOCSelectOptions{}, depth);
  return [path](TQzJSONBase& candidate) -> std::optional<std::string> {
    const TQzJSONNodeList nodes = path->Select(candidate);
    // A path that finds nothing gives no operand; one that finds several nodes compares by the
    // first.
    if (nodes.empty()) return std::nullopt;
    TQzJSONBase* node = nodes.front();
    // An object or array has no value to compare, and raises when it is asked for one.
    if (node->GetJSONType() == jdtObject || node->GetJSONType() == jdtArray) return node->GetValueObj()->GetAsString();
    // A value's text as it is written, so that a number set through the API compares by all its digits.
    return node->GetAsString();
  };
}

class FilterParser : TQzTextParser {
 public:
  FilterParser(std::string_view expression, bool caseInsensitive)
      : TQzTextParser(expression), FCaseInsensitive(caseInsensitive) {}

  Term ReadAll(int depth) {
    Term chain = ReadChain(depth);
    // ReadChain also stops at a ")", so one with no group to close is caught here.
    if (!Eof()) RaiseInvalidExpression();
    return chain;
  }

 private:
  // "&&" and "||" rank equal, and are taken from left to right.
  Term ReadChain(int depth) {
    Term first = ReadTerm(depth);
    std::vector<Link> links;
    for (SkipWhile(' '); !Eof() && CurrCharA() != ')'; SkipWhile(' ')) {
      if (!AtConnective()) throw Exception("An invalid operation has been detected!");
      const bool isAnd = ReadConnective() == '&';
      links.push_back({isAnd, ReadTerm(depth)});
    }
    if (links.empty()) return first;
    return [first = std::move(first), links = std::move(links)](TQzJSONBase& candidate) {
      Truth truth = first(candidate);
      for (const Link& link : links) {
        // In "@.a && @.b || @.c" with no a, the "&&" link is skipped because the truth is false,
        // and the "||" link then lets c decide. Nothing equals neither true nor false, so it skips
        // all the links that remain.
        if (truth == link.After) truth = link.Next(candidate);
      }
      return truth;
    };
  }

  Term ReadTerm(int depth) {
    // Each "(" and "!" costs a level of recursion, which this limit bounds.
    if (depth > MaxNestingDepth) RaiseInvalidExpression();
    SkipWhile(' ');
    if (SkipIf("(")) {
      Term group = ReadChain(depth + 1);
      SkipIf(")");
      return group;
    }
    if (SkipIf("!")) {
      // "!" takes in one whole term: "!@.a == 1" negates the comparison, and "!@.a && @.b" negates
      // only the first test.
      return [term = ReadTerm(depth + 1)](TQzJSONBase& candidate) {
        const Truth truth = term(candidate);
        return truth ? Truth(!*truth) : truth;
      };
    }
    if (AtConnective()) {
      // Read first, so that a single "&" is reported as an unfinished "&&", and a complete one as
      // a connective without a term before it.
      ReadConnective();
      RaiseInvalidExpression();
    }
    // Catches a missing term, as in "()" or after the "&&" in "@.a &&".
    if (Eof() || CurrCharA() == ')') RaiseInvalidExpression();
    return ReadTest(depth);
  }

  Term ReadTest(int depth) {
    const std::string_view text = ReadOperand();
    const std::optional<Relation> relation = ReadRelation();
    // An operand with no relation after it asks whether its path finds a node. Any other text
    // raises from StartNode once a candidate is tested.
    if (!relation) return Exists(text, FCaseInsensitive, depth);
    return [left = ParseOperand(text, depth), right = ParseOperand(ReadOperand(), depth), relation = *relation,
            caseInsensitive = FCaseInsensitive](TQzJSONBase& candidate) -> Truth {
      // Both sides are evaluated even when the left one gives nothing.
      const auto a = left(candidate);
      const auto b = right(candidate);
      return a && b ? Compare(*a, relation, *b, caseInsensitive) : std::nullopt;
    };
  }

  // The first character belongs to the operand, whatever it is.
  std::string_view ReadOperand() {
    const std::string_view rest = Rest();
    size_t size = 0;
    while (size < rest.size() && (size == 0 || !OperandEnd.Contains(rest[size]))) {
      // An argument list is skipped up to its ")", which would otherwise end the operand. SkipAtom
      // does the same for brackets, so the ">" in "@['a>b'] == 1" is not taken for a relation.
      size = size > 0 && rest[size] == '(' ? std::min(rest.find(')', size), rest.size()) + 1 : SkipAtom(rest, size);
    }
    const std::string_view operand = rest.substr(0, size);
    // The size may have run past the end at an unclosed bracket, so the cursor moves by the
    // operand's own length, taken before trimming.
    SetCursor(GetCursor() + operand.size());
    return Trim(operand);
  }

  std::optional<Relation> ReadRelation() {
    using enum Relation;
    // "<>" means the same as "!=".
    if (SkipIf("<")) return SkipIf("=") ? SmallerEqual : SkipIf(">") ? Unequal : Smaller;
    if (SkipIf(">")) return SkipIf("=") ? GreaterEqual : Greater;
    if (CurrCharA() != '=' && CurrCharA() != '!') return std::nullopt;
    const Relation relation = ReadCharA() == '=' ? Equal : Unequal;
    // Equality is written "==", so a single "=" raises.
    Expect('=');
    return relation;
  }

  bool AtConnective() const { return CurrCharA() == '&' || CurrCharA() == '|'; }

  char ReadConnective() {
    const char connective = ReadCharA();
    Expect(connective);
    return connective;
  }

  void Expect(char c) {
    if (!SkipIf({&c, 1})) RaiseExpected({&c, 1}, PeekString(1));
  }

  bool FCaseInsensitive;
};

}  // namespace

Filter ParseFilter(std::string_view expression, bool caseInsensitive, int depth) {
  return [term = FilterParser(expression, caseInsensitive).ReadAll(depth + 1)](TQzJSONBase& candidate) {
    // A filter that comes to nothing rejects the candidate.
    return term(candidate).value_or(false);
  };
}

}  // namespace qz::jsonpath
