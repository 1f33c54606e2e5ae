#pragma once

#include "xml/xpath/Term.h"

// The terms that the reader of a predicate builds around the operands.

namespace qz {

class TQzXPathValueTerm;

/// A group in parentheses: the truth of its equation's child, and false when an operand in there has no value.
class TQzXPathChildTerm : public TQzXPathBaseTerm {
 public:
  explicit TQzXPathChildTerm(TQzXPathEquation& equation) : FEquation(equation) {}

  Variant Value(const TQzXPathContext& context) override;
  bool GetIsBoolean() const override { return true; }

 protected:
  /// Raises Exception, with the advice, unless there is exactly one child.
  TQzXPathEquation& Child(std::string_view advice) const;

 private:
  TQzXPathEquation& FEquation;
};

/// A negated group. It too is false when an operand has no value.
class TQzXPathNot : public TQzXPathChildTerm {
 public:
  using TQzXPathChildTerm::TQzXPathChildTerm;

  Variant Value(const TQzXPathContext& context) override;
};

/// A bare number: the position of a candidate, counted from 0.
class TQzXPathChildNodeX : public TQzXPathBaseTerm {
 public:
  explicit TQzXPathChildNodeX(size_t index) : FIndex(index) {}

  Variant Value(const TQzXPathContext& context) override { return context.Index == FIndex; }
  bool GetIsBoolean() const override { return true; }

 private:
  size_t FIndex;
};

/// Whether a path selects anything, or another term has a value.
class TQzXPathHasNode : public TQzXPathBaseTerm {
 public:
  explicit TQzXPathHasNode(TQzXPathTermPtr path);

  Variant Value(const TQzXPathContext& context) override;
  bool GetIsBoolean() const override { return true; }

 private:
  TQzXPathTermPtr FTerm;
  TQzXPathValueTerm* FPath;
};

enum class TQzXPathValueComparisonOperator { opUnequal, opEqual, opSmaller, opSmallerEqual, opGreater, opGreaterEqual };
using enum TQzXPathValueComparisonOperator;

/// Holds when it holds for any pair of the operands' values.
class TQzXPathValueComparison : public TQzXPathBaseTerm {
 public:
  TQzXPathValueComparison(const TQzXPathEquation& equation, TQzXPathTermPtr value1, TQzXPathTermPtr value2,
                          TQzXPathValueComparisonOperator comparison);

  Variant Value(const TQzXPathContext& context) override;
  /// Two texts compare by the collation. Beside a number or a Boolean, a text is read as one. The result is Null when
  /// it is none, and when either value is Null.
  Variant CompareValues(const Variant& a, const Variant& b) const;

 private:
  bool Holds(std::partial_ordering order) const;

  TQzXPathCollationClass FCollation;
  TQzXPathTermPtr FValue1, FValue2;
  TQzXPathValueComparisonOperator FOperator;
};

}  // namespace qz
