/*
 * Keeps ordered lists of nodes in two modes that FParent tells apart. With a parent, FNodes is a
 * cache of those children that pass Holds, filled on first use and then patched or marked stale by
 * NodeLinked and NodeUnlinked; edits go to the parent. Without one, FNodes is the list itself and
 * holds one reference for each entry. Reads must pass through Nodes() before they touch FNodes,
 * because that call refreshes a stale cache.
 */
#include "xml/dom/NodeList.h"

#include <algorithm>

#include "xml/dom/Element.h"
#include "xml/dom/NameTest.h"

namespace qz {
namespace {

using enum TQzDOMListContent;

void CheckNotEmpty(const std::vector<TQzDOMNode*>& nodes) {
  if (nodes.empty()) throw EQzDomNotFound(std::string(cQzDOMEmptyList));
}

}  // namespace

// The constructors know just three contents, so FContent is set again here: TQzDOMNodeList also
// serves CharNodes, and TQzDOMAttrList also serves Namespaces. Starting stale puts off the walk
// over the children until somebody reads the list.
std::unique_ptr<TQzDOMNodeListBase> TQzDOMNodeListBase::CreateView(TQzDOMNode& owner, TQzDOMListContent content) {
  std::unique_ptr<TQzDOMNodeListBase> list;
  if (content == Elements) {
    list = std::make_unique<TQzDOMElementList>();
  } else if (content == Attributes || content == Namespaces) {
    list = std::make_unique<TQzDOMAttrList>();
  } else {
    list = std::make_unique<TQzDOMNodeList>();
  }
  list->FParent = &owner;
  list->FContent = content;
  list->FStale = true;
  return list;
}

TQzDOMNodeListBase::~TQzDOMNodeListBase() {
  // A view never took references to its nodes, so it must not release any.
  if (FParent) return;
  for (TQzDOMNode* node : FNodes) node->Release();
}

bool TQzDOMNodeListBase::Holds(const TQzDOMNode& node) const {
  switch (FContent) {
    case Children: return true;
    case Elements: return node.GetNodeType() == ntElement;
    case CharNodes: return IsCharacterData(node);
    default: return node.GetNodeType() == ntAttribute;
  }
}

// The result refers to FNodes itself, so any later change to the list or rebuild of it alters what
// the caller sees.
const std::vector<TQzDOMNode*>& TQzDOMNodeListBase::Nodes() const {
  if (!FStale) return FNodes;
  FNodes.clear();
  if (FContent == Namespaces) {
    // Stays stale, because it is not told when an ancestor's declarations change.
    const auto declarations = static_cast<const TQzDOMElement*>(FParent)->DeclarationsInScope();
    FNodes.assign(declarations.begin(), declarations.end());
    return FNodes;
  }
  for (TQzDOMNode* child : FParent->EachChild()) {
    if (Holds(*child)) FNodes.push_back(child);
  }
  FStale = false;
  return FNodes;
}

void TQzDOMNodeListBase::NodeLinked(TQzDOMNode& child) {
  if (FStale || !Holds(child)) return;
  // Only a child linked at the very end can be appended cheaply. One with a next sibling, such as
  // an attribute put before existing elements, might belong in the middle, so the next read
  // rebuilds the order.
  FStale = child.NextSibling() != nullptr;
  if (!FStale) FNodes.push_back(&child);
}

void TQzDOMNodeListBase::NodeUnlinked(TQzDOMNode& child) {
  if (!FStale && Holds(child)) FNodes.erase(FNodes.begin() + IndexOf(&child));
}

int TQzDOMNodeListBase::IndexOf(const TQzDOMNode* node) const {
  const auto& nodes = Nodes();
  // With FHint at 4, a walk by Next finds its node at 5 and a backward walk at 3, without a
  // search. At FHint 0 the subtraction wraps to the largest size_t, which the bounds check
  // rejects.
  for (const size_t index : {FHint, FHint + 1, FHint - 1}) {
    if (index < nodes.size() && nodes[index] == node) return static_cast<int>(FHint = index);
  }
  const auto found = std::ranges::find(nodes, node);
  return found == nodes.end() ? -1 : static_cast<int>(FHint = found - nodes.begin());
}

TQzDOMNode* TQzDOMNodeListBase::GetItem(int index) const {
  CheckIndex(index, Nodes().size());
  return FNodes[index];
}

TQzDOMNode* TQzDOMNodeListBase::First() const {
  CheckNotEmpty(Nodes());
  return FNodes.front();
}

TQzDOMNode* TQzDOMNodeListBase::Last() const {
  CheckNotEmpty(Nodes());
  return FNodes.back();
}

TQzDOMNode* TQzDOMNodeListBase::Next(const TQzDOMNode* refNode) const {
  // A node that is not in the list has index -1, so this becomes 0 and yields the first node, or
  // null if the list is empty.
  const int index = IndexOf(refNode) + 1;
  return index < Count() ? FNodes[index] : nullptr;
}

TQzDOMNode* TQzDOMNodeListBase::Previous(const TQzDOMNode* refNode) const {
  const int index = IndexOf(refNode);
  if (index < 0) throw EListError("The specified referencenode is not part of this list!");
  return index > 0 ? FNodes[index - 1] : nullptr;
}

TQzDOMNode* TQzDOMNodeListBase::Find(const TQzDOMNameTest& test) const {
  const auto& nodes = Nodes();
  // Searching from the back is what makes the last of several matching nodes win.
  const auto found = std::find_if(nodes.rbegin(), nodes.rend(), [&](auto* node) { return test.Matches(*node); });
  return found != nodes.rend() ? *found : test.NotFound();
}

TQzDOMNode* TQzDOMNodeListBase::Find(std::string_view nodeName, TQzDOMSelectOptions options) const {
  return Find(TQzDOMNameTest(*this, nodeName, options));
}

TQzDOMNode* TQzDOMNodeListBase::Find(std::string_view namespaceURI, std::string_view localName) const {
  return Find(TQzDOMNameTest(*this, namespaceURI, localName));
}

void TQzDOMNodeListBase::CheckWritable() const {
  // These declarations may stand on ancestors, so they are not simply children of FParent to add
  // or remove.
  if (FContent == Namespaces) throw EQzDomNoModificationAllowed("The list of namespaces in scope is read-only!");
}

TQzDOMNode* TQzDOMNodeListBase::Add(TQzDOMNode* node, TQzDOMNode* refNode, TQzDOMPosition position) {
  QZ_ASSERT(node);
  CheckWritable();
  if (!Holds(*node)) throw EQzDomHierarchyRequest("The list does not hold this kind of node!");
  if (FParent) return FParent->AddChild(node, refNode, position);

  // In a free-standing list A, B, C, adding before B gives index 1 and after B gives 2. If the
  // reference node is null or not in the list, rdpBefore falls back to the front and rdpAfter to
  // the end.
  int index = position == rdpFirst || position == rdpBefore ? 0 : Count();
  if (refNode && (position == rdpBefore || position == rdpAfter) && ContainsNode(refNode)) {
    index = IndexOf(refNode) + (position == rdpAfter);
  }
  FNodes.insert(FNodes.begin() + index, node);
  node->AddRef();
  return node;
}

TQzDOMNode* TQzDOMNodeListBase::Add(TQzDOMNode* node, TQzDOMRelPosition position, TQzDOMNode* refNode) {
  QZ_ASSERT(refNode);
  return Add(node, refNode, position);
}

Ref<TQzDOMNode> TQzDOMNodeListBase::Delete(TQzDOMNode* node) {
  CheckWritable();
  const int index = IndexOf(node);
  // The overloads that delete by name pass on a null from Find, which ends here as a null result.
  if (index < 0) return nullptr;
  // Taken before the removal, since the list or the parent may hold the last reference to the
  // node.
  Ref<TQzDOMNode> result = node;
  if (FParent) {
    FParent->RemoveChild(node);
  } else {
    FNodes.erase(FNodes.begin() + index);
    node->Release();
  }
  return result;
}

void TQzDOMNodeListBase::Clear() {
  CheckWritable();
  // A view lives with its parent, so the parent is held until the loop has ended.
  const Ref<TQzDOMNode> owner = FParent;
  while (Count() > 0) Delete(Last());
}

TQzDOMElement* TQzDOMElementList::GetItem(int index) const {
  // The cast relies on Holds, which lets nothing but elements into this list, both in Add and when
  // a view is rebuilt.
  return static_cast<TQzDOMElement*>(TQzDOMNodeListBase::GetItem(index));
}

TQzDOMAttribute* TQzDOMAttrList::GetItem(int index) const {
  return static_cast<TQzDOMAttribute*>(TQzDOMNodeListBase::GetItem(index));
}

TQzDOMAttribute* TQzDOMAttrList::FindNamespace(std::string_view namespaceURI) const {
  // Goes forward, so the first match wins, unlike in Find.
  for (TQzDOMAttribute* attribute : *this) {
    if (attribute->Declares(namespaceURI)) return attribute;
  }
  return nullptr;
}

}  // namespace qz
