/*
 * Evaluates the conditions of an XPath predicate: groups, negations, existence tests and
 * comparisons. Outcomes have three states, since a comparison without a usable value gives Null;
 * an equation passes that on as an empty result, which a group and its negation both turn into
 * false. A comparison tries pairs of items from its operands until one holds, and the kinds of the
 * two values decide how they are ordered.
 */
#include "xml/xpath/Conditions.h"

#include "common/uQzVariants.h"
#include "xml/xpath/Equation.h"
#include "xml/xpath/Terms.h"

namespace qz {
namespace {

// Keeps large integers from being rounded: as doubles, 9007199254740993 and 9007199254740992 would
// be equal.
std::optional<int64_t> ExactInteger(const Variant& value) {
  if (value.IsText()) return TryStrToInt<int64_t>(value.GetText());
  return value.GetKind() == vkInteger ? value.TryToInteger<int64_t>() : std::nullopt;
}

template <class T>
std::optional<std::partial_ordering> Order(std::optional<T> a, std::optional<T> b) {
  if (a && b) return *a <=> *b;
  return std::nullopt;
}

// For two values that are not both texts.
std::optional<std::partial_ordering> OrderByValue(const Variant& a, const Variant& b) {
  // Comes first because a text such as "true" has no order as a number.
  if ((a.GetKind() == vkBoolean && b.IsText()) || (a.IsText() && b.GetKind() == vkBoolean)) {
    return Order(a.TryToBoolean(), b.TryToBoolean());
  }
  // Doubles serve when either side is not an integer: "10" beside 9 is ordered as 10 > 9, and
  // "1.5" beside 2 as 1.5 < 2.
  if (const auto order = Order(ExactInteger(a), ExactInteger(b))) return order;
  return Order(a.TryToDouble(), b.TryToDouble());
}

// The first true outcome for an item of an array, else the last outcome. Any other value is its own only item.
Variant ForAnyItem(const Variant& value, const auto& test) {
  if (!value.IsArray()) return test(value);
  // The outcome for an empty array, which is thus false and not Null.
  Variant outcome = false;
  for (size_t i = 0; i < value.GetCount() && !QzVarToBool(outcome); ++i) outcome = test(value.GetItem(i));
  return outcome;
}

}  // namespace

TQzXPathEquation& TQzXPathChildTerm::Child(std::string_view advice) const {
  const auto& children = FEquation.GetChilds();
  if (children.size() != 1 || !children[0]->GetTerm()) {
    throw Exception(Format("An invalid expression was detected!\r\n%s", advice));
  }
  return *children[0];
}

Variant TQzXPathChildTerm::Value(const TQzXPathContext& context) {
  return Child("Check the parenthesis.").TryEvaluate(context) == true;
}

Variant TQzXPathNot::Value(const TQzXPathContext& context) {
  // An empty optional equals neither true nor false. Negating the truth of the group instead would
  // turn a missing value into true.
  return Child("A \"not\" operator must have a child value.").TryEvaluate(context) == false;
}

// FPath only looks into the term that FTerm owns. FTerm is declared first, so it is set by the
// time the cast reads it.
TQzXPathHasNode::TQzXPathHasNode(TQzXPathTermPtr path)
    : FTerm(std::move(path)), FPath(dynamic_cast<TQzXPathValueTerm*>(FTerm.get())) {}

Variant TQzXPathHasNode::Value(const TQzXPathContext& context) {
  return FPath ? !FPath->Nodes(context).empty() : !QzVarIsEmpty(FTerm->Value(context));
}

TQzXPathValueComparison::TQzXPathValueComparison(const TQzXPathEquation& equation, TQzXPathTermPtr value1,
                                                 TQzXPathTermPtr value2, TQzXPathValueComparisonOperator comparison)
    : FCollation(equation.GetCollation()),
      FValue1(std::move(value1)),
      FValue2(std::move(value2)),
      FOperator(comparison) {}

Variant TQzXPathValueComparison::Value(const TQzXPathContext& context) {
  const Variant left = FValue1->Value(context), right = FValue2->Value(context);
  // The values (1, 2) and (2, 3) are equal through the pair 2 and 2, and also unequal through 1
  // and 2, so opUnequal is not the negation of opEqual.
  return ForAnyItem(
      left, [&](const Variant& a) { return ForAnyItem(right, [&](const Variant& b) { return CompareValues(a, b); }); });
}

Variant TQzXPathValueComparison::CompareValues(const Variant& a, const Variant& b) const {
  if (QzVarIsEmpty(a) || QzVarIsEmpty(b)) return Variant::Null();
  if (!a.IsText() || !b.IsText()) {
    const auto order = OrderByValue(a, b);
    return order ? Variant(Holds(*order)) : Variant::Null();
  }
  if (FOperator == opEqual || FOperator == opUnequal) {
    return FCollation->SameText(a.GetText(), b.GetText()) == (FOperator == opEqual);
  }
  return Holds(FCollation->Compare(a.GetText(), b.GetText()) <=> 0);
}

// NaN gives an unordered result, for which opUnequal holds and the other operators do not.
bool TQzXPathValueComparison::Holds(std::partial_ordering order) const {
  switch (FOperator) {
    case opUnequal: return order != 0;
    case opEqual: return order == 0;
    case opSmaller: return order < 0;
    case opSmallerEqual: return order <= 0;
    case opGreater: return order > 0;
    case opGreaterEqual: return order >= 0;
  }
  return false;
}

}  // namespace qz
