#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xml/xpath/Equation.h"
#include "xml/xpath/Path.h"

namespace qz {

/// One step of a path: a test that finds candidates from a node, and the predicates that filter them.
class TQzXPathStep {
 public:
  /// The text must outlive the step. `descendants` says that "//" stands before it, and `afterSelf` that "." does.
  TQzXPathStep(std::string_view text, bool descendants, bool afterSelf, const TQzXPathSettings& settings);

  std::string_view GetText() const { return FText; }
  /// Appends what the step finds from each of the nodes. With `firstOnly` it may stop at the first find.
  void Select(const TQzDOMObjectList& nodes, TQzDOMObjectList& found, bool firstOnly);
  /// Whether Select can find a node twice from so many different nodes.
  bool MayRepeat(size_t nodeCount) const;

 private:
  enum class Test { Nothing, Self, Parent, Group, Attributes, Elements, TextNodes, AllChildren, NamedChildren };

  Test ReadTest(std::string_view name, bool afterSelf);
  Test ReadDots(bool afterSelf) const;
  [[noreturn]] void FailAt(std::string_view reason) const;

  void SelectFrom(TQzDOMNode& node, TQzDOMObjectList& found);
  void AddCandidates(TQzDOMNode& node, TQzDOMObjectList& candidates);
  void SelectAllChildAttributes(TQzDOMNode& node, TQzDOMObjectList& candidates) const;
  bool AcceptsChild(const TQzDOMNode& child) const;
  bool AcceptsName(const TQzDOMNode& node) const;
  void Filter(TQzDOMObjectList& candidates);
  bool CanCreateIn(const TQzDOMNode& node) const;

  TQzXPathSettings FSettings;
  std::string_view FText;
  bool FDescendants;
  std::string_view FPrefix, FLocalName;
  std::unique_ptr<TQzXPathWalk> FGroup;
  // What the group found from each node. Nested groups after "..//" would otherwise walk the same nodes again for
  // every node above them, at a cost that multiplies with each level.
  std::unordered_map<const TQzDOMNode*, TQzDOMObjectList> FGroupNodes;
  Test FTest;

  std::string_view FPredicateText;
  // A predicate is read when it first has a candidate to test.
  std::string_view FUnreadPredicates;
  std::vector<std::unique_ptr<TQzXPathEquation>> FPredicates;
  TQzDOMObjectList FCandidates, FPassed;
};

}  // namespace qz
