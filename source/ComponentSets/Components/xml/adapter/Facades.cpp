/*
 * Carries out the generic DOM interfaces on the program's own nodes and lists. A call unwraps its
 * interface arguments to nodes, does the work on the node or list behind the face, and wraps the
 * result again with Face or ListFace, inside DOMSafeCall. A node is wrapped through
 * TQzDOMNodeImpl::Of, which keeps to one face per node, while a list gets a new face each time.
 * What the document's create methods return stands outside the tree until the caller inserts it,
 * and lives through the reference to its face.
 */
#include "xml/adapter/Facades.h"

#include "Platform/rtl/Text.h"
#include "xml/dom/NameTest.h"

namespace qz {
namespace {

// Callers pass nodes that may be null, such as the root of an empty document or the parent of a
// loose attribute; Of answers null with null.
template <class Interface>
Ref<Interface> Face(TQzDOMNode* node) {
  return TQzDOMNodeImpl::Of(node).Query<Interface>();
}

template <class Interface>
Ref<Interface> Face(const Ref<TQzDOMNode>& node) {
  return Face<Interface>(node.get());
}

// Two calls for one list give two different faces, so faces of lists cannot be compared to tell
// whether the lists are the same. The list itself is shared, and each face holds a reference to
// it.
template <class Interface>
Ref<Interface> ListFace(TQzDOMNodeListBase* list) {
  return Ref<Interface>(MakeRef<TQzDOMNodeListImpl>(*list));
}

TQzDOMNode* Unwrap(const Ref<IDOMNode>& node) { return TQzDOMNodeImpl::NodeOf(node.get()); }

// Node and type must name the same kind, as the static_cast relies on the type test before it.
// Null is refused like a node of the wrong kind, so a caller that allows null must test for it
// first, as set_documentElement does.
template <class Node>
Node& Unwrap(const Ref<IDOMNode>& node, TQzDOMNodeType type) {
  TQzDOMNode* const found = Unwrap(node);
  if (!found || found->GetNodeType() != type) throw EInvalidCast("Invalid class typecast");
  return static_cast<Node&>(*found);
}

// Takes the place of an attribute of the same name, which a second one would make malformed.
void SetAttributeNode(TQzDOMElement& element, TQzDOMAttribute& attribute) {
  // The qualified name decides, so a:id and b:id do not replace each other, whatever namespaces
  // their prefixes stand for.
  TQzDOMAttribute* const same = element.FindAttribute(attribute.GetQualifiedName(), {soQualifiedName});
  // Setting an attribute that the element already has must change nothing; going on would take it
  // out of the element and add it again.
  if (same == &attribute) return;
  if (same) element.RemoveAttribute(same);
  element.AddChild(&attribute, nullptr, rdpAfter);
}

}  // namespace

// Character data.

std::string TQzDOMCharacterDataImpl::get_data() {
  return DOMSafeCall([&] { return Data().GetNodeValue(); });
}

void TQzDOMCharacterDataImpl::set_data(std::string_view data) {
  DOMSafeCall([&] { Data().SetNodeValue(data); });
}

int TQzDOMCharacterDataImpl::get_length() {
  // The DOM counts UTF-16 units, not the bytes of the string: "é" counts as one, and a character
  // beyond U+FFFF as two.
  return DOMSafeCall([&] { return static_cast<int>(Utf16Length(Data().GetNodeValue())); });
}

std::string TQzDOMCharacterDataImpl::substringData(int offset, int count) {
  return DOMSafeCall([&] { return Data().Substring(offset, count); });
}

void TQzDOMCharacterDataImpl::appendData(std::string_view data) {
  DOMSafeCall([&] { Data().AppendStr(data); });
}

void TQzDOMCharacterDataImpl::insertData(int offset, std::string_view data) {
  DOMSafeCall([&] { Data().InsertStr(offset, data); });
}

void TQzDOMCharacterDataImpl::deleteData(int offset, int count) {
  DOMSafeCall([&] { Data().DeleteStr(offset, count); });
}

void TQzDOMCharacterDataImpl::replaceData(int offset, int count, std::string_view data) {
  DOMSafeCall([&] { Data().ReplaceStr(offset, count, data); });
}

Ref<IDOMText> TQzDOMTextImpl::splitText(int offset) {
  // The class of a face follows the type of its node, which is what makes this cast valid. The
  // node that SplitText returns gets its own face.
  return DOMSafeCall([&] { return Face<IDOMText>(static_cast<TQzDOMText&>(Node()).SplitText(offset)); });
}

// Attributes.

std::string TQzDOMAttributeImpl::get_name() {
  return DOMSafeCall([&] { return Node().GetQualifiedName(); });
}

std::string TQzDOMAttributeImpl::get_value() {
  return DOMSafeCall([&] { return Node().GetNodeValue(); });
}

void TQzDOMAttributeImpl::set_value(std::string_view value) {
  DOMSafeCall([&] { Node().SetNodeValue(value); });
}

Ref<IDOMElement> TQzDOMAttributeImpl::get_ownerElement() {
  // The element is the attribute's parent in this DOM, so the owner is found by way of ParentNode.
  return DOMSafeCall([&] { return Face<IDOMElement>(Node().ParentNode()); });
}

// Elements.

std::string TQzDOMElementImpl::get_tagName() {
  return DOMSafeCall([&] { return Element().GetQualifiedName(); });
}

std::string TQzDOMElementImpl::getAttribute(std::string_view name) {
  return DOMSafeCall([&] { return Element().GetAttribute(name); });
}

void TQzDOMElementImpl::setAttribute(std::string_view name, std::string_view value) {
  DOMSafeCall([&] { Element().SetAttribute(name, value); });
}

void TQzDOMElementImpl::removeAttribute(std::string_view name) {
  DOMSafeCall([&] { Element().RemoveAttribute(name); });
}

Ref<IDOMAttr> TQzDOMElementImpl::getAttributeNode(std::string_view name) {
  // The prefix is part of the comparison: "id" does not find a:id. A missing attribute is no error
  // here, unlike in getAttributeNodeNS.
  return DOMSafeCall([&] { return Face<IDOMAttr>(Element().FindAttribute(name, {soQualifiedName})); });
}

Ref<IDOMAttr> TQzDOMElementImpl::setAttributeNode(const Ref<IDOMAttr>& attr) {
  return DOMSafeCall([&] {
    SetAttributeNode(Element(), Unwrap<TQzDOMAttribute>(attr, ntAttribute));
    // The result is the attribute just set, not the one whose place it took.
    return attr;
  });
}

Ref<IDOMAttr> TQzDOMElementImpl::removeAttributeNode(const Ref<IDOMAttr>& attr) {
  return DOMSafeCall([&] {
    // The caller's reference to the face keeps the attribute alive after the element has let go of
    // it.
    Element().RemoveAttribute(&Unwrap<TQzDOMAttribute>(attr, ntAttribute));
    return attr;
  });
}

Ref<IDOMNodeList> TQzDOMElementImpl::getElementsByTagName(std::string_view name) {
  // The new list is held by a temporary only until the end of this statement; by then the face has
  // its own reference.
  return DOMSafeCall([&] { return ListFace<IDOMNodeList>(Element().CreateElementList(name, true).get()); });
}

std::string TQzDOMElementImpl::getAttributeNS(std::string_view namespaceURI, std::string_view localName) {
  return DOMSafeCall([&] { return Element().GetAttributeNS(namespaceURI, localName); });
}

void TQzDOMElementImpl::setAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName,
                                       std::string_view value) {
  DOMSafeCall([&] { Element().SetAttributeNS(namespaceURI, qualifiedName, value); });
}

void TQzDOMElementImpl::removeAttributeNS(std::string_view namespaceURI, std::string_view localName) {
  DOMSafeCall([&] { Element().RemoveAttribute(namespaceURI, localName); });
}

Ref<IDOMAttr> TQzDOMElementImpl::getAttributeNodeNS(std::string_view namespaceURI, std::string_view localName) {
  return DOMSafeCall([&] {
    TQzDOMAttribute* const attribute = Element().AttributeByName(namespaceURI, localName, false);
    // AttributeByName reports a missing attribute with null, which is turned into an error here.
    // For the namespace urn:a and the local name id, the message speaks of {urn:a}id.
    if (!attribute) throw EQzDomNotFound(Format("There is no attribute {%s}%s!", namespaceURI, localName));
    return Face<IDOMAttr>(attribute);
  });
}

Ref<IDOMNodeList> TQzDOMElementImpl::getElementsByTagNameNS(std::string_view namespaceURI, std::string_view localName) {
  return DOMSafeCall(
      [&] { return ListFace<IDOMNodeList>(Element().CreateElementList(namespaceURI, localName, true).get()); });
}

bool TQzDOMElementImpl::hasAttribute(std::string_view name) {
  return DOMSafeCall([&] { return Element().HasAttribute(name, {soQualifiedName}); });
}

bool TQzDOMElementImpl::hasAttributeNS(std::string_view namespaceURI, std::string_view localName) {
  return DOMSafeCall([&] { return Element().HasAttribute(namespaceURI, localName); });
}

// Processing instructions.

std::string TQzDOMProcessingInstructionImpl::get_target() {
  // The DOM keeps the target as the name of the node, so there is no separate field for it.
  return DOMSafeCall([&] { return Node().GetQualifiedName(); });
}

std::string TQzDOMProcessingInstructionImpl::get_data() {
  return DOMSafeCall([&] { return static_cast<TQzDOMProcessingInstruction&>(Node()).GetData(); });
}

void TQzDOMProcessingInstructionImpl::set_data(std::string_view data) {
  DOMSafeCall([&] { static_cast<TQzDOMProcessingInstruction&>(Node()).SetData(data); });
}

// Documents.

Ref<IDOMImplementation> TQzDOMDocumentImpl::get_domImplementation() {
  return DOMSafeCall([&] { return Ref<IDOMImplementation>(MakeRef<TQzDOMImplementation>()); });
}

Ref<IDOMElement> TQzDOMDocumentImpl::get_documentElement() {
  return DOMSafeCall([&] { return Face<IDOMElement>(Document().GetRootNode()); });
}

void TQzDOMDocumentImpl::set_documentElement(const Ref<IDOMElement>& element) {
  DOMSafeCall([&] {
    // Checked before the old root goes.
    TQzDOMElement* const root = element ? &Unwrap<TQzDOMElement>(element, ntElement) : nullptr;
    TQzDOMElement* const old = Document().GetRootNode();
    // Setting the present root again, or null where there is no root, leaves the document as it
    // is.
    if (old == root) return;
    // The old root leaves before the new one comes, since an XML document has a single root
    // element. With null, only this step happens.
    if (old) Document().RemoveChild(old);
    if (root) Document().AppendChild(root);
  });
}

Ref<IDOMElement> TQzDOMDocumentImpl::createElement(std::string_view tagName) {
  // The element is made from its name alone and has no tie to this document until it is inserted.
  // The same goes for the other nodes made below.
  return DOMSafeCall([&] { return Face<IDOMElement>(MakeRef<TQzDOMElement>(tagName)); });
}

Ref<IDOMDocumentFragment> TQzDOMDocumentImpl::createDocumentFragment() {
  // The return type must be written out: from a body that only throws, the compiler would deduce
  // void.
  return DOMSafeCall([&]() -> Ref<IDOMDocumentFragment> {
    throw EQzDomNotSupported("Document fragments are not supported by Torvane XML DOM!");
  });
}

Ref<IDOMText> TQzDOMDocumentImpl::createTextNode(std::string_view data) {
  return DOMSafeCall([&] {
    const auto text = MakeRef<TQzDOMText>();
    text->SetNodeValue(data);
    return Face<IDOMText>(text);
  });
}

Ref<IDOMComment> TQzDOMDocumentImpl::createComment(std::string_view data) {
  return DOMSafeCall([&] {
    const auto comment = MakeRef<TQzDOMComment>();
    comment->SetNodeValue(data);
    return Face<IDOMComment>(comment);
  });
}

Ref<IDOMCDATASection> TQzDOMDocumentImpl::createCDATASection(std::string_view data) {
  return DOMSafeCall([&] {
    const auto section = MakeRef<TQzDOMCDATA>();
    section->SetNodeValue(data);
    return Face<IDOMCDATASection>(section);
  });
}

Ref<IDOMProcessingInstruction> TQzDOMDocumentImpl::createProcessingInstruction(std::string_view target,
                                                                               std::string_view data) {
  return DOMSafeCall(
      [&] { return Face<IDOMProcessingInstruction>(MakeRef<TQzDOMProcessingInstruction>(target, data)); });
}

Ref<IDOMAttr> TQzDOMDocumentImpl::createAttribute(std::string_view name) {
  return DOMSafeCall([&] { return Face<IDOMAttr>(MakeRef<TQzDOMAttribute>(name)); });
}

Ref<IDOMEntityReference> TQzDOMDocumentImpl::createEntityReference(std::string_view) {
  return DOMSafeCall([&]() -> Ref<IDOMEntityReference> {
    throw EQzDomNotSupported("Entity references are not supported by Torvane XML DOM!");
  });
}

Ref<IDOMNodeList> TQzDOMDocumentImpl::getElementsByTagName(std::string_view tagName) {
  return DOMSafeCall([&] {
    TQzDOMElement* const root = Document().GetRootNode();
    // A document without a root gives an empty list rather than null, so callers can read its
    // length without a test. Both temporaries live until the end of the statement, when the face
    // already holds the list.
    return ListFace<IDOMNodeList>(root ? root->CreateElementList(tagName, true).get()
                                       : MakeRef<TQzDOMElementList>().get());
  });
}

Ref<IDOMNode> TQzDOMDocumentImpl::importNode(const Ref<IDOMNode>& node, bool deep) {
  return DOMSafeCall([&] {
    TQzDOMNode* const source = Unwrap(node);
    QZ_ASSERT(source);
    // The copy is made from the source alone. This document is not consulted, and the caller still
    // has to insert the result.
    return Face<IDOMNode>(source->CloneNode(deep));
  });
}

Ref<IDOMElement> TQzDOMDocumentImpl::createElementNS(std::string_view namespaceURI, std::string_view qualifiedName) {
  return DOMSafeCall([&] {
    const auto element = MakeRef<TQzDOMElement>(qualifiedName);
    // The constructor takes only the name, so the namespace is given in a second step, before the
    // element is handed out.
    element->SetNamespaceURI(namespaceURI);
    return Face<IDOMElement>(element);
  });
}

Ref<IDOMAttr> TQzDOMDocumentImpl::createAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName) {
  return DOMSafeCall([&] {
    const auto attribute = MakeRef<TQzDOMAttribute>(qualifiedName);
    attribute->SetNamespaceURI(namespaceURI);
    return Face<IDOMAttr>(attribute);
  });
}

Ref<IDOMNodeList> TQzDOMDocumentImpl::getElementsByTagNameNS(std::string_view namespaceURI,
                                                             std::string_view localName) {
  return DOMSafeCall([&] {
    TQzDOMElement* const root = Document().GetRootNode();
    return ListFace<IDOMNodeList>(root ? root->CreateElementList(namespaceURI, localName, true).get()
                                       : MakeRef<TQzDOMElementList>().get());
  });
}

namespace {

// Gives the node itself when it is an element, or else the next sibling that is one. Null comes
// back when none is left, so callers can pass FirstChild or NextSibling without a test.
TQzDOMElement* ElementFrom(TQzDOMNode* node) {
  while (node && node->GetNodeType() != ntElement) node = node->NextSibling();
  return AsElement(node);
}

// In the order of a descendant search: a node's children come before their own descendants. The subtrees still to
// search stand on a stack rather than on frames, which a deep tree would run out of.
// The settings of the document are read once: each node would ask for them all the way up.
TQzDOMElement* FindById(TQzDOMNode& top, std::string_view id) {
  const TQzDOMNameTest isId(top, "id", TQzDOMSelectOptions{});
  // Looks at one level only, the element children of `parent`, in document order.
  const auto among = [&](const TQzDOMNode& parent) -> TQzDOMElement* {
    for (TQzDOMElement* element = ElementFrom(parent.FirstChild()); element;
         element = ElementFrom(element->NextSibling())) {
      const TQzDOMAttribute* attribute = nullptr;
      for (const TQzDOMAttribute* candidate : element->EachAttribute()) {
        // There is no break, so the last matching attribute decides. If two match, with the values
        // "a" and "b" in that order, only "b" is compared with the id.
        if (isId.Matches(*candidate)) attribute = candidate;
      }
      if (attribute && attribute->GetNodeValue() == id) return element;
    }
    return nullptr;
  };
  // The loop below tests the children of the elements it visits, so the children of `top` itself
  // need this test first.
  if (TQzDOMElement* const found = among(top)) return found;
  // Each entry is the next element to visit on its level, or null when that level is used up. Take
  // a root r with the children a and c, where a holds b. The stack starts as [r], becomes [null,
  // a] and then [null, c, b], and the ids are compared in the order r, a, c, b.
  std::vector<TQzDOMElement*> next{ElementFrom(top.FirstChild())};
  while (!next.empty()) {
    TQzDOMElement* const element = next.back();
    if (!element) {
      next.pop_back();
      continue;
    }
    // The entry moves on to the sibling before the children are pushed on top of it. Once they are
    // used up and popped, the search goes on from that sibling.
    next.back() = ElementFrom(element->NextSibling());
    if (TQzDOMElement* const found = among(*element)) return found;
    next.push_back(ElementFrom(element->FirstChild()));
  }
  return nullptr;
}

}  // namespace

Ref<IDOMElement> TQzDOMDocumentImpl::getElementById(std::string_view elementId) {
  return DOMSafeCall([&] { return Face<IDOMElement>(FindById(Document(), elementId)); });
}

Ref<IDOMNamedNodeMap> TQzDOMDocumentImpl::get_entities() {
  // Each call makes a new empty list, so a node added to one is not seen in the next.
  return DOMSafeCall([&] { return ListFace<IDOMNamedNodeMap>(MakeRef<TQzDOMNodeList>().get()); });
}

Ref<IDOMNamedNodeMap> TQzDOMDocumentImpl::get_notations() {
  return DOMSafeCall([&] { return ListFace<IDOMNamedNodeMap>(MakeRef<TQzDOMNodeList>().get()); });
}

// Lists.

Ref<IDOMNode> TQzDOMNodeListImpl::get_item(int index) {
  return DOMSafeCall([&] { return Face<IDOMNode>(FList->GetItem(index)); });
}

int TQzDOMNodeListImpl::get_length() {
  return DOMSafeCall([&] { return FList->Count(); });
}

Ref<IDOMNode> TQzDOMNodeListImpl::getNamedItem(std::string_view name) {
  // With soRaise a missing name is an error. setNamedItem searches without it, since there a
  // missing name is the normal case.
  return DOMSafeCall([&] { return Face<IDOMNode>(FList->Find(name, {soRaise, soQualifiedName})); });
}

Ref<IDOMNode> TQzDOMNodeListImpl::setNamedItem(const Ref<IDOMNode>& node) {
  return DOMSafeCall([&] {
    TQzDOMNode* const added = Unwrap(node);
    QZ_ASSERT(added);
    // Only attributes must be unique by name; elements of one name may stand side by side.
    TQzDOMNode* same =
        added->GetNodeType() == ntAttribute ? FList->Find(added->GetQualifiedName(), {soQualifiedName}) : nullptr;
    // The list may hold nodes of other kinds, and an element that happens to have the attribute's
    // name must not be replaced by it.
    if (same && same->GetNodeType() != ntAttribute) same = nullptr;
    // An attribute that is already in the list under its name stays where it is.
    if (same != added) {
      // Through the owner, for a node's own list: the new item takes the old one's place.
      const Ref<TQzDOMNode> keep = same;
      // The old item marks the place, so it may go only after the new one is in: a, b, c becomes
      // a, b, new b, c and then a, new b, c. `keep` holds the old node until both steps are done.
      FList->Add(added, same, same ? rdpAfter : rdpLast);
      if (same) FList->Delete(same);
    }
    return node;
  });
}

Ref<IDOMNode> TQzDOMNodeListImpl::removeNamedItem(std::string_view name) {
  // The name must match with its prefix. The removed node is handed back, and its face keeps it
  // alive outside the list.
  return DOMSafeCall([&] { return Face<IDOMNode>(FList->Delete(name, {soQualifiedName})); });
}

Ref<IDOMNode> TQzDOMNodeListImpl::getNamedItemNS(std::string_view namespaceURI, std::string_view localName) {
  return DOMSafeCall([&] { return Face<IDOMNode>(FList->Find(namespaceURI, localName)); });
}

Ref<IDOMNode> TQzDOMNodeListImpl::removeNamedItemNS(std::string_view namespaceURI, std::string_view localName) {
  return DOMSafeCall([&] { return Face<IDOMNode>(FList->Delete(namespaceURI, localName)); });
}

// The implementation.

bool TQzDOMImplementation::hasFeature(std::string_view feature, std::string_view version) {
  // The feature is compared without regard to case, but the version must match exactly: "XML" with
  // "2.0" is accepted, "xml" with "2" is not.
  return SameText(feature, "xml") && (version == "1.0" || version == "2.0");
}

Ref<IDOMDocumentType> TQzDOMImplementation::createDocumentType(std::string_view, std::string_view, std::string_view) {
  return DOMSafeCall([&]() -> Ref<IDOMDocumentType> { throw EQzDomNotSupported("Not implemented"); });
}

Ref<IDOMDocument> TQzDOMImplementation::createDocument(std::string_view namespaceURI, std::string_view qualifiedName,
                                                       const Ref<IDOMDocumentType>& doctype) {
  return DOMSafeCall([&] {
    // Refused before anything is made.
    if (doctype) throw EQzDomNotSupported("The doctype functionality is not implemented!");
    const auto document = TQzDOMDocument::Create();
    // A blank name gives a document without a root. The namespace is then ignored, as there is no
    // element to declare it on.
    if (!Trim(qualifiedName).empty()) {
      TQzDOMElement* const root = document->CreateRootNode(qualifiedName);
      if (!Trim(namespaceURI).empty()) {
        const std::string_view prefix = root->GetPrefix();
        // The root declares its own namespace, under the prefix it uses: a:root gets the attribute
        // xmlns:a, and plain root gets xmlns.
        root->SetAttribute(prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix), namespaceURI);
      }
    }
    // The face takes its own reference, so the document outlives the local one.
    return Face<IDOMDocument>(document.get());
  });
}

}  // namespace qz
