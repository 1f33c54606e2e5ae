// An element's children and text.

#include "xml/dom/Element.h"

#include "xml/dom/NodeExtras.h"
#include "xml/dom/Walk.h"
#include "xml/dom/XMLWriter.h"
#include "xml/sax/Input.h"
#include "xml/utils/Escaping.h"

namespace qz {
namespace {

// Builds and edits the child list of an element and reads text back from it. The creating methods
// make a detached node, and Insert hands it to the tree through AppendChild or AddChild.
// ChildAdded and ChildRemoved keep the element's derived state in step: FAttributesLead, which
// lets an attribute walk stop early, and the knowledge of namespace declarations. The LinkLoaded
// overloads go round those hooks for a parser, so they depend on the order in which it links
// nodes. The setters that remove children first take a reference to the element itself.
template <class Node>
std::unique_ptr<Node> WithValue(std::string_view value) {
  auto node = std::make_unique<Node>();
  node->SetNodeValue(value);
  return node;
}

template <class Node>
std::unique_ptr<Node> InNamespace(std::string_view namespaceURI, std::string_view qualifiedName) {
  auto node = std::make_unique<Node>(qualifiedName);
  // The node has no parent yet, so there are no ancestors to search for a declaration; that has to
  // wait until Insert links it.
  node->SetNamespaceURI(namespaceURI);
  return node;
}

// The first element from `node` on, in the direction of `step`.
TQzDOMElement* SeekElement(TQzDOMNode* node, TQzDOMNode* (TQzDOMNode::*step)() const) {
  while (node && node->GetNodeType() != ntElement) node = (node->*step)();
  return AsElement(node);
}

// Turns a null search result into EQzDomNotFound, which is how the First... and Last... methods
// differ from NextElement and PreviousElement.
template <class Node>
Node* Required(Node* node) {
  if (!node) throw EQzDomNotFound(std::string(cQzDOMEmptyList));
  return node;
}

}  // namespace

// A new node joins its parent with no reference of its own, as a loaded one does: a reference would count every
// ancestor up to the first that something else holds, which would make building a deep tree quadratic.
template <class Node>
Node* TQzDOMElement::Insert(std::unique_ptr<Node> made, TQzDOMPosition position, TQzDOMNode* refChild) {
  made->SetAutoDestroy(true);
  // Ownership leaves the unique_ptr before the node is linked, so from here on the catch block
  // answers for a node that fails to join.
  Node* const node = made.release();
  try {
    // With rdpLast, refChild is not looked at.
    position == rdpLast ? AppendChild(node) : AddChild(node, refChild, position);
  } catch (...) {
    // A count above zero means that something still holds the node, and deleting it would leave
    // that holder with a dangling pointer.
    if (node->GetRefCount() == 0) delete node;
    throw;
  }
  return node;
}

// The lookups that create, in their own file, add these two kinds.
template TQzDOMElement* TQzDOMElement::Insert(std::unique_ptr<TQzDOMElement>, TQzDOMPosition, TQzDOMNode*);
// The body of Insert is in this source only, so code elsewhere that inserts a further kind of node
// needs its own instantiation here in order to link.
template TQzDOMAttribute* TQzDOMElement::Insert(std::unique_ptr<TQzDOMAttribute>, TQzDOMPosition, TQzDOMNode*);

TQzDOMAttribute* TQzDOMElement::AddAttribute(std::string_view name) {
  return Insert(std::make_unique<TQzDOMAttribute>(name), rdpLast, nullptr);
}

TQzDOMAttribute* TQzDOMElement::AddAttribute(std::string_view namespaceURI, std::string_view qualifiedName) {
  return Insert(InNamespace<TQzDOMAttribute>(namespaceURI, qualifiedName), rdpLast, nullptr);
}

TQzDOMElement* TQzDOMElement::InsertElement(std::string_view tagName, TQzDOMPosition position, TQzDOMNode* refChild) {
  return Insert(std::make_unique<TQzDOMElement>(tagName), position, refChild);
}

TQzDOMElement* TQzDOMElement::InsertElement(std::string_view namespaceURI, std::string_view qualifiedName,
                                            TQzDOMPosition position, TQzDOMNode* refChild) {
  return Insert(InNamespace<TQzDOMElement>(namespaceURI, qualifiedName), position, refChild);
}

TQzDOMText* TQzDOMElement::InsertText(std::string_view value, TQzDOMPosition position, TQzDOMNode* refChild) {
  return Insert(WithValue<TQzDOMText>(value), position, refChild);
}

TQzDOMCDATA* TQzDOMElement::InsertCDATA(std::string_view value, TQzDOMPosition position, TQzDOMNode* refChild) {
  return Insert(WithValue<TQzDOMCDATA>(value), position, refChild);
}

TQzDOMComment* TQzDOMElement::InsertComment(std::string_view comment, TQzDOMPosition position, TQzDOMNode* refChild) {
  return Insert(WithValue<TQzDOMComment>(comment), position, refChild);
}

TQzDOMNode* TQzDOMElement::AddChild(TQzDOMNode* node, TQzDOMNode* refNode, TQzDOMPosition position) {
  if (node && node->GetNodeType() == ntAttribute) {
    // Runs before the node is linked, so if it raises, the children are as they were.
    static_cast<TQzDOMAttribute*>(node)->CheckPrefixIsFree(*this, node->GetNamespaceURI());
  }
  return TQzDOMNode::AddChild(node, refNode, position);
}

void TQzDOMElement::RemoveChild(TQzDOMNode* child) {
  // Callers count on this: removal by name passes on a lookup's null, and SetInnerXML passes null
  // for each child that is not an element.
  if (!child) return;
  QZ_ASSERT(child->ParentNode() == this, "The specified ChildNode is not a child of this element!");
  TQzDOMNode::RemoveChild(child);
}

// Expects the child to be linked already, as it judges the order by the neighbours.
void TQzDOMElement::ChildAdded(TQzDOMNode& child) {
  const auto isAttribute = [](const TQzDOMNode* node) { return node->GetNodeType() == ntAttribute; };
  if (!isAttribute(&child)) {
    // While the flag holds, the attributes form one block at the front, so another node breaks it
    // only when an attribute comes right after.
    if (child.NextSibling() && isAttribute(child.NextSibling())) FAttributesLead = false;
    return;
  }
  // An attribute added last to an element that holds a text finds that text here; the flag drops,
  // and attribute walks then go through all the children.
  const TQzDOMNode* const previous = FChildren.Previous(&child);
  if (previous && !isAttribute(previous)) FAttributesLead = false;
  if (FHasExtras && static_cast<TQzDOMAttribute&>(child).IsNamespace()) DeclarationsChanged();
}

// ChildAdded is not called, so FAttributesLead stays as it was. It remains true to the list only
// if the attributes are linked ahead of the other children.
void TQzDOMElement::LinkLoaded(TQzDOMNode& child) {
  child.AddFirstRef();
  child.FParent = this;
  FChildren.Insert(&child, nullptr);
}

// The cast picks the overload for a plain node; without it this one would call itself without end.
void TQzDOMElement::LinkLoaded(TQzDOMAttribute& attribute) {
  // Before any other child.
  LinkLoaded(static_cast<TQzDOMNode&>(attribute));
}

// The parent's own FPreserveSpace must be settled first, so elements are linked from the top down.
// Under a parent that preserves space, a child without the attribute gets true, and one with
// "default" gets false.
void TQzDOMElement::LinkLoaded(TQzDOMElement& element, const TQzDOMAttribute* ownSpace) {
  LinkLoaded(static_cast<TQzDOMNode&>(element));
  // It has no child elements yet to pass its state on to.
  element.FPreserveSpace = ownSpace ? SameText(ownSpace->GetStoredValue(), "preserve") : FPreserveSpace;
}

void TQzDOMElement::ChildRemoved(TQzDOMNode& child) {
  // FAttributesLead is not raised again here. A false flag makes walks longer but does not change
  // which attributes they find.
  if (child.GetNodeType() != ntAttribute) return;

  if (static_cast<TQzDOMAttribute&>(child).IsNamespace()) DeclarationsChanged();
}

int TQzDOMElement::ElementCount() const {
  int count = 0;
  for (const TQzDOMNode* child : EachChild()) count += child->GetNodeType() == ntElement;
  return count;
}

int TQzDOMElement::AttributeCount() const {
  int count = 0;
  for ([[maybe_unused]] const TQzDOMAttribute* attribute : EachAttribute()) ++count;
  return count;
}

bool TQzDOMElement::HasChildElements() const { return SeekElement(FirstChild(), &TQzDOMNode::NextSibling); }

TQzDOMElement* TQzDOMElement::FirstElement() const {
  return Required(SeekElement(FirstChild(), &TQzDOMNode::NextSibling));
}

TQzDOMElement* TQzDOMElement::LastElement() const {
  return Required(SeekElement(LastChild(), &TQzDOMNode::PreviousSibling));
}

TQzDOMAttribute* TQzDOMElement::FirstAttribute() const { return Required(EachAttribute().First()); }
TQzDOMAttribute* TQzDOMElement::LastAttribute() const { return Required(EachAttribute().Last()); }

TQzDOMElement* TQzDOMElement::NextElement() const {
  // Null also for an element whose parent is not an element, such as one directly under a
  // document.
  return ParentElement() ? SeekElement(NextSibling(), &TQzDOMNode::NextSibling) : nullptr;
}

TQzDOMElement* TQzDOMElement::PreviousElement() const {
  return ParentElement() ? SeekElement(PreviousSibling(), &TQzDOMNode::PreviousSibling) : nullptr;
}

bool TQzDOMElement::HasCharacterData() const {
  for (const TQzDOMNode* child : EachChild()) {
    if (IsCharacterData(*child)) return true;
  }
  return false;
}

int TQzDOMElement::GetCDATACount() const {
  int count = 0;
  for (const TQzDOMNode* child : EachChild()) count += child->GetNodeType() == ntCDATA;
  return count;
}

TQzDOMCDATA* TQzDOMElement::GetCDATA(int index) {
  int count = 0;
  for (TQzDOMNode* child : EachChild()) {
    // The count moves on only at a CDATA section, and its old value is compared. With two
    // sections, index 1 gives the second; index 2 matches none, equals the final count and
    // appends; 3 and -1 raise.
    if (child->GetNodeType() == ntCDATA && count++ == index) return static_cast<TQzDOMCDATA*>(child);
  }
  if (index != count) throw EListError(Format("There is no CDATA element with index %d!", index));
  return AddCDATA("");
}

TQzDOMAttrList* TQzDOMElement::GetAttributes() {
  return static_cast<TQzDOMAttrList*>(GetList(TQzDOMListContent::Attributes));
}

TQzDOMElementList* TQzDOMElement::GetElements() {
  return static_cast<TQzDOMElementList*>(GetList(TQzDOMListContent::Elements));
}

TQzDOMNodeList* TQzDOMElement::GetCharNodes() {
  return static_cast<TQzDOMNodeList*>(GetList(TQzDOMListContent::CharNodes));
}

TQzDOMAttrList* TQzDOMElement::GetNamespaces() {
  return static_cast<TQzDOMAttrList*>(GetList(TQzDOMListContent::Namespaces));
}

std::string TQzDOMElement::GetNodeValue() const {
  std::string value;
  for (const TQzDOMNode* child : EachChild()) {
    // Comments are left out here, while GetText includes them: text x, comment c and text y give
    // "xy" here and "xcy" there.
    if (child->GetNodeType() == ntText || child->GetNodeType() == ntCDATA) value += child->GetNodeValue();
  }
  return value;
}

void TQzDOMElement::SetNodeValue(std::string_view value) {
  CheckCharacters(value, false);  // Escaping would drop a NUL unseen.
  SetNodeValueEx(QzStrToXML(value));
}

// The new text goes last, behind any CDATA kept. With text "x" and CDATA "y" as children, setting
// "z" leaves CDATA "y", then text "z", and GetNodeValue gives "yz". An empty value still adds a
// text node.
void TQzDOMElement::SetNodeValueEx(std::string escaped) {
  // Done before any child is removed, so a raise leaves the old content whole.
  CheckCharacters(escaped, true);
  const Ref<TQzDOMNode> self = this;
  for (TQzDOMNode* child : EachChild()) {
    if (child->GetNodeType() == ntText || child->GetNodeType() == ntComment) RemoveChild(child);
  }
  // The value is escaped already, so it goes straight into the field; SetNodeValue is for plain
  // text.
  Insert(std::make_unique<TQzDOMText>(), rdpLast, nullptr)->FNodeValue.Assign(escaped);
}

std::string TQzDOMElement::GetText() const {
  std::string text;
  AppendText(text);
  return text;
}

// Each element's own text, then its child elements'.
void TQzDOMElement::AppendText(std::string& text) const {
  WalkTree<const TQzDOMNode>(*this, [&](const TQzDOMNode& node) {
    // Text nodes are collected by the loop over their parent's children, so they must add nothing
    // when the walk meets them, or they would appear twice.
    if (node.GetNodeType() != ntElement) return false;
    for (const TQzDOMNode* child : node.EachChild()) {
      if (IsCharacterData(*child)) text += child->GetNodeValue();
    }
    return true;
  });
}

std::string TQzDOMElement::InnerXML(bool formatted) const {
  TQzDOMXMLWriter writer(formatted);
  for (TQzDOMNode* child : EachChild()) {
    if (AsElement(child)) writer.Write(*child);
  }
  return writer.Take();
}

void TQzDOMElement::SetInnerXML(std::string_view xml) {
  const Ref<TQzDOMNode> self = this;
  // AsElement gives null for attributes, texts and comments, which RemoveChild ignores, so those
  // stay.
  for (TQzDOMNode* child : EachChild()) RemoveChild(AsElement(child));
  if (!xml.empty()) Load({xml, cpUTF8});
}

void TQzDOMElement::NormalizeTextNodes() {
  const Ref<TQzDOMNode> self = this;
  // The node at `first` is never removed, only those after it, so its next sibling can be read
  // once the merge is done.
  for (TQzDOMNode* first = FirstChild(); first; first = first->NextSibling()) {
    if (first->GetNodeType() != ntText) continue;
    // Stays unset for a text without a neighbour, which is then not rewritten. Children text "x",
    // attribute, text "y", element, text "z" become text "xy", attribute, element, text "z".
    std::optional<std::string> merged;
    // An attribute between two texts is written elsewhere, so it does not part them.
    for (TQzDOMNode* next = first->NextSibling(); next;) {
      // The next sibling is fetched first because RemoveChild below unlinks the node and may
      // destroy it.
      TQzDOMNode* const node = std::exchange(next, next->NextSibling());
      if (node->GetNodeType() == ntAttribute) continue;
      if (node->GetNodeType() != ntText) break;
      if (!merged) merged = first->GetNodeValue();
      *merged += node->GetNodeValue();
      RemoveChild(node);
    }
    if (merged) first->SetNodeValue(*merged);
  }
}

}  // namespace qz
