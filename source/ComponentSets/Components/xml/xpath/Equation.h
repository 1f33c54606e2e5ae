#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "xml/xpath/Term.h"

namespace qz {

enum class TQzXPathBoolOperator { opNA, opAnd, opOr };
using enum TQzXPathBoolOperator;

/// One operand of a predicate, with the chain of operands that "and" and "or" join to it. A group or a negation has
/// the chain inside it as its child. An equation owns its term, its children and the rest of its chain.
class TQzXPathEquation {
 public:
  /// `depth` is how deep the equation stands in its path.
  TQzXPathEquation(TQzDOMSelectMatchOption matchOption, TQzXPathCollationClass collation, int depth = 0)
      : FMatchOption(matchOption), FCollation(collation), FDepth(depth) {}
  TQzXPathEquation(const TQzXPathEquation&) = delete;
  ~TQzXPathEquation();

  TQzDOMSelectMatchOption GetMatchOption() const { return FMatchOption; }
  TQzXPathCollationClass GetCollation() const { return FCollation; }
  /// The options with which the paths in the equation are selected.
  TQzDOMSelectOptions GetSelectOptions() const;
  TQzXPathEquation* GetParent() const { return FParent; }
  const std::vector<std::unique_ptr<TQzXPathEquation>>& GetChilds() const { return FChilds; }
  TQzXPathBaseTerm* GetTerm() const { return FTerm.get(); }
  void SetValue(TQzXPathTermPtr term) { FTerm = std::move(term); }

  /// Each gives the new equation, and sets the operator that joins this one to its sibling.
  TQzXPathEquation& AddFirstChild();
  TQzXPathEquation& AddChild(TQzXPathBoolOperator operation);
  TQzXPathEquation& AddSibling(TQzXPathBoolOperator operation);

  /// "and" and "or" rank equally and bind from left to right, and an operand that cannot change the outcome is skipped.
  /// Nothing, when an operand has no value.
  std::optional<bool> TryEvaluate(const TQzXPathContext& context);
  bool Evaluate(const TQzXPathContext& context) { return TryEvaluate(context).value_or(false); }

  /// Reads a constant, a list, a function call or a path. Raises EQzDomSyntax.
  TQzXPathTermPtr ReadTerm(TQzTextParser& parser);

 private:
  std::unique_ptr<TQzXPathEquation> NewEquation(TQzXPathEquation* parent, int depth) const;
  TQzXPathTermPtr ReadNamedTerm(TQzTextParser& parser);

  TQzDOMSelectMatchOption FMatchOption;
  TQzXPathCollationClass FCollation;
  int FDepth;
  TQzXPathBoolOperator FOperation = opNA;
  TQzXPathEquation* FParent = nullptr;
  std::unique_ptr<TQzXPathEquation> FSibling;
  std::vector<std::unique_ptr<TQzXPathEquation>> FChilds;
  TQzXPathTermPtr FTerm;
};

}  // namespace qz
