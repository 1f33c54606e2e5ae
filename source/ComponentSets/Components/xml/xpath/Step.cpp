/*
 * Carries out one step of a path: from each given node it collects candidates, filters them by the
 * predicates and, if allowed, adds a missing element. The constructor splits the text and settles
 * the kind of test, while the predicates stay unread until Filter has candidates for them. Select
 * visits the nodes, and their descendants after "//", and calls SelectFrom for each. The candidate
 * lists, the predicates and the group's walk are members reused from call to call, so a step
 * serves one selection at a time.
 */
#include "xml/xpath/Step.h"

#include <algorithm>

#include "Platform/rtl/Text.h"
#include "xml/dom/Document.h"
#include "xml/xpath/Predicate.h"
#include "xml/xpath/Syntax.h"

namespace qz {
namespace {

constexpr std::string_view Any = "*";

TQzDOMNode* SkipAttributes(TQzDOMNode* node) {
  while (node && node->GetNodeType() == ntAttribute) node = node->NextSibling();
  return node;
}

// The node after `node` in document order, attributes aside, while that is still inside `top`.
TQzDOMNode* NextInside(const TQzDOMNode& top, TQzDOMNode* node) {
  if (TQzDOMNode* child = SkipAttributes(node->FirstChild())) return child;
  // Climbs until a node has a next sibling, but never looks at the siblings of `top`. If a holds b
  // and d, and b holds c, the walk from a goes b, c, d and ends.
  for (; node != &top; node = node->ParentNode()) {
    if (TQzDOMNode* sibling = SkipAttributes(node->NextSibling())) return sibling;
  }
  return nullptr;
}

}  // namespace

TQzXPathStep::TQzXPathStep(std::string_view text, bool descendants, bool afterSelf, const TQzXPathSettings& settings)
    : FSettings(settings), FText(text), FDescendants(descendants) {
  const size_t nameEnd = std::min(XPathFindOutside(text, '['), text.size());
  // Must be set before ReadTest, which asks whether a group has predicates. For "item[1][@a]" the
  // name is "item" and this is "[1][@a]".
  FPredicateText = FUnreadPredicates = text.substr(nameEnd);
  FTest = ReadTest(Trim(text.substr(0, nameEnd)), afterSelf);
}

TQzXPathStep::Test TQzXPathStep::ReadTest(std::string_view name, bool afterSelf) {
  // Only "//" may stand before an empty name: the path "a//" then selects the children of a and of
  // all its descendants.
  if (name.empty() && !FDescendants) throw EQzDomSyntax("The XPath expression is not valid!");
  if (name.starts_with('(')) {
    TQzXPathSettings inner = FSettings;
    inner.Depth = XPathDeeper(inner.Depth);
    // Creating while the walk descends would grow the very tree it walks, and a group walks it again from every
    // node, so that what it adds multiplies.
    inner.Descending = inner.Descending || FDescendants;
    inner.InGroup = true;
    // Cuts off the outer parentheses. The inner walk takes over the "//" that stood before the
    // group.
    FGroup = std::make_unique<TQzXPathWalk>(name.substr(1, name.size() - 2), FDescendants, inner);
    // The group descends by itself, so walking it again from each descendant matters only to a predicate.
    if (FPredicateText.empty()) FDescendants = false;
    return Test::Group;
  }

  const size_t colon = name.find(':');
  FPrefix = colon == name.npos ? std::string_view() : name.substr(0, colon);
  FLocalName = colon == name.npos ? name : name.substr(colon + 1);
  const bool byLocalName = FSettings.MatchOption == soLocalName;
  const bool isAttribute = FPrefix.starts_with('@') || FLocalName.starts_with('@');
  if (isAttribute) (FPrefix.starts_with('@') ? FPrefix : FLocalName).remove_prefix(1);
  // An unprefixed "item" matches an empty prefix by qualified name and any prefix by local name,
  // while "*" accepts any prefix in both modes. A written prefix still counts for elements matched
  // by local name, but is ignored for attributes.
  if (FPrefix.empty() ? byLocalName || FLocalName == Any : byLocalName && isAttribute) FPrefix = Any;

  // Comes before the tests of the name, so "@*" stays an attribute test with "*" as its local
  // name.
  if (isAttribute) return Test::Attributes;
  if (FLocalName.empty() || XPathIsKeyword(FLocalName, "node()")) return Test::AllChildren;
  if (XPathIsKeyword(FLocalName, "text()")) return Test::TextNodes;
  if (FLocalName.starts_with('.')) return ReadDots(afterSelf);
  if (FLocalName == Any) return Test::Elements;
  if (FLocalName.starts_with('*')) FailAt(R"(a "/" or "[" was expected after the "*".)");
  return Test::NamedChildren;
}

TQzXPathStep::Test TQzXPathStep::ReadDots(bool afterSelf) const {
  // A "." directly after another "." selects nothing, unless "//" stands between them.
  if (FLocalName == ".") return afterSelf && !FDescendants ? Test::Nothing : Test::Self;
  if (FLocalName != "..") FailAt(R"(a "/" or "[" was expected after the "..".)");
  if (FDescendants) FailAt(R"(The "//" cannot be used in combination with "..".)");
  return Test::Parent;
}

void TQzXPathStep::FailAt(std::string_view reason) const {
  throw EQzDomSyntax(Format("The XPath expression contains an error at \"%s\"!\r\n%s", FText, reason));
}

// Different nodes have different children, so a child test repeats only when "//" starts from
// nodes that lie inside each other. Siblings share a parent, though, so ".." can repeat without
// "//".
bool TQzXPathStep::MayRepeat(size_t nodeCount) const {
  // A document answers with the attributes of its root element.
  if (FTest == Test::Parent || FTest == Test::Group || FTest == Test::Attributes) return nodeCount > 1 || FDescendants;
  return nodeCount > 1 && FDescendants;
}

void TQzXPathStep::Select(const TQzDOMObjectList& nodes, TQzDOMObjectList& found, bool firstOnly) {
  // When elements may be created, no node is skipped, so that each one lacking the element gets
  // its own.
  const bool mayStop = firstOnly && !FSettings.Create;
  for (TQzDOMNode* const top : nodes) {
    // The walk begins with `top` itself, so "//b" finds the direct children named b as well as the
    // deeper ones.
    for (TQzDOMNode* node = top; node; node = FDescendants ? NextInside(*top, node) : nullptr) {
      SelectFrom(*node, found);
      if (mayStop && !found.empty()) return;
    }
  }
}

void TQzXPathStep::SelectFrom(TQzDOMNode& node, TQzDOMObjectList& found) {
  const size_t before = found.size();
  if (FPredicateText.empty()) {
    AddCandidates(node, found);
  } else {
    // Predicates see the candidates of one node at a time, so a position counts within that node's
    // candidates and not within the whole result.
    FCandidates.clear();
    AddCandidates(node, FCandidates);
    Filter(FCandidates);
    found.insert(found.end(), FCandidates.begin(), FCandidates.end());
  }
  // Compares with the count from before this node, since `found` may already hold nodes from
  // earlier ones.
  if (found.size() > before || !CanCreateIn(node)) return;

  if (FDescendants || FSettings.Descending)
    throw Exception(R"(The soCreate option cannot be used in combination with the "//" search option!)");
  // "*" is a wildcard and no real prefix, so "*:item" creates a plain "item".
  const bool hasPrefix = !FPrefix.empty() && FPrefix != Any;
  const std::string name = hasPrefix ? Format("%s:%s", FPrefix, FLocalName) : std::string(FLocalName);
  found.push_back(static_cast<TQzDOMElement&>(node).AddElement(name));
}

bool TQzXPathStep::CanCreateIn(const TQzDOMNode& node) const {
  // A new element is bare and can meet no condition on its content, but it does stand at index 0.
  // The predicate text is compared as written, so "[ 0 ]" does not allow creating.
  return FSettings.Create && FTest == Test::NamedChildren && node.GetNodeType() == ntElement &&
         (FPredicateText.empty() || FPredicateText == "[0]");
}

void TQzXPathStep::AddCandidates(TQzDOMNode& node, TQzDOMObjectList& candidates) {
  switch (FTest) {
    case Test::Nothing: break;
    case Test::Self: candidates.push_back(&node); break;
    case Test::Parent:
      if (node.ParentNode()) candidates.push_back(node.ParentNode());
      break;
    case Test::Group: {
      if (!FSettings.KeepGroups) {
        const TQzDOMObjectList& group = FGroup->From(node);
        candidates.insert(candidates.end(), group.begin(), group.end());
        break;
      }
      // The group is walked once per node and its list copied, because From overwrites its result
      // on the next call. The key is the node's address, which relies on the tree staying
      // unchanged.
      auto [kept, isNew] = FGroupNodes.try_emplace(&node);
      if (isNew) kept->second = FGroup->From(node);
      candidates.insert(candidates.end(), kept->second.begin(), kept->second.end());
      break;
    }
    case Test::Attributes: SelectAllChildAttributes(node, candidates); break;
    default:
      for (TQzDOMNode* child : node.EachChild()) {
        if (child->GetNodeType() != ntAttribute && AcceptsChild(*child)) candidates.push_back(child);
      }
  }
}

void TQzXPathStep::SelectAllChildAttributes(TQzDOMNode& node, TQzDOMObjectList& candidates) const {
  const bool isDocument = node.GetNodeType() == ntDocument;
  // A document stands in for its root element here, so "@id" gives the same attributes from
  // either.
  const TQzDOMElement* element = isDocument ? node.GetDocument()->GetRootNode() : AsElement(&node);
  if (!element) return;
  for (TQzDOMAttribute* attribute : element->EachAttribute()) {
    if (!AcceptsName(*attribute)) continue;
    // Attributes for which IsNamespace holds are left out when matching by qualified name, even
    // for "@*".
    if (FSettings.MatchOption == soLocalName || !attribute->IsNamespace()) candidates.push_back(attribute);
  }
}

bool TQzXPathStep::AcceptsChild(const TQzDOMNode& child) const {
  switch (FTest) {
    case Test::Elements: return child.GetNodeType() == ntElement && AcceptsName(child);
    case Test::TextNodes: return child.GetNodeType() == ntText || child.GetNodeType() == ntCDATA;
    // Checks the name alone and not the node type, unlike the test for "*", which takes elements
    // only.
    case Test::NamedChildren: return AcceptsName(child);
    default: return true;
  }
}

bool TQzXPathStep::AcceptsName(const TQzDOMNode& node) const {
  const auto accepts = [&](std::string_view wanted, std::string_view actual) {
    return wanted == Any || wanted == actual || FSettings.Collation->SameText(wanted, actual);
  };
  return accepts(FLocalName, node.GetLocalName()) && accepts(FPrefix, node.GetPrefix());
}

void TQzXPathStep::Filter(TQzDOMObjectList& candidates) {
  // Each predicate sees just what the one before let through, with positions counted anew: if the
  // first keeps B and D of A, B, C, D, the second finds B at 0 and D at 1. Once no candidate is
  // left, further predicates are not even read.
  for (size_t i = 0; !candidates.empty() && (i < FPredicates.size() || !FUnreadPredicates.empty()); ++i) {
    if (i == FPredicates.size()) {
      const size_t length = XPathBracketedLength(FUnreadPredicates);
      FPredicates.push_back(XPathReadPredicate(FUnreadPredicates.substr(0, length), FSettings));
      // Moves to the next "[" at or after the end of this predicate. When there is none, the
      // unread text becomes empty, which ends the reading for good.
      FUnreadPredicates.remove_prefix(std::min(FUnreadPredicates.find('[', length), FUnreadPredicates.size()));
    }
    FPassed.clear();
    for (size_t index = 0; index < candidates.size(); ++index) {
      // Nodes that pass go to a second list, because the context refers to `candidates`, which
      // must keep its size and order until the last node is tested.
      if (FPredicates[i]->Evaluate({candidates, index})) FPassed.push_back(candidates[index]);
    }
    candidates.swap(FPassed);
  }
}

}  // namespace qz
