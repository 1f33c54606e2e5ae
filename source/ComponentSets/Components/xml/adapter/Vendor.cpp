/*
 * Makes documents through a vendor found by its description, and offers shortcuts that create a
 * node and attach it in one step. Each shortcut gets the parent's owner document, has it create
 * the node, and then hands the node to Appended or AttributeSet, which attach it and return it
 * under its own interface type. Two further functions convert between nodes and their facades.
 */
#include "xml/adapter/Vendor.h"

#include "Platform/rtl/Text.h"
#include "xml/adapter/Facades.h"

namespace qz {
namespace {

// Runs before anything is created, so a parent without a document raises and leaves no stray node
// behind.
Ref<IDOMDocument> OwnerDocument(const Ref<IDOMElement>& parent) {
  QZ_ASSERT(parent);
  Ref<IDOMDocument> document = parent->get_ownerDocument();
  if (!document) throw EQzDomHierarchyRequest("The parent element belongs to no document!");
  return document;
}

// Returns the node it was given rather than the result of appendChild, which is a plain IDOMNode:
// the caller gets an IDOMText or IDOMElement without a query.
template <class Node>
Ref<Node> Appended(const Ref<IDOMElement>& parent, const Ref<Node>& node) {
  parent->appendChild(node);
  return node;
}

// Attributes go through setAttributeNode, not appendChild, so that one of the same name is
// replaced.
template <class Attribute>
Ref<Attribute> AttributeSet(const Ref<IDOMElement>& parent, const Ref<Attribute>& attribute) {
  parent->setAttributeNode(attribute);
  return attribute;
}

}  // namespace

Ref<IDOMImplementation> TQzDOMVendor::DOMImplementation() { return MakeRef<TQzDOMImplementation>(); }

// Lets the QzDOMFacade template in the header work without seeing TQzDOMNodeImpl: it gets a bare
// IInterface here and queries that for the interface wanted.
Ref<IInterface> detail::QzDOMFacadeOf(TQzDOMNode* node) { return TQzDOMNodeImpl::Of(node); }

TQzDOMNode* QzDOMNodeOf(const IInterface* node) { return TQzDOMNodeImpl::NodeOf(node); }

Ref<IDOMDocument> QzCreateDOM(std::string_view vendorDescription, std::string_view namespaceURI,
                              std::string_view qualifiedName) {
  Ref<IDOMDocument> document = GetDOM(vendorDescription)->createDocument(namespaceURI, qualifiedName, nullptr);
  // A blank name makes no nameless element.
  if (!document->get_documentElement() && !Trim(qualifiedName).empty()) {
    document->set_documentElement(document->createElementNS(namespaceURI, qualifiedName));
  }
  return document;
}

// Goes straight to this DOM's own class, without looking up a vendor, and gives the document
// itself rather than a facade.
Ref<TQzDOMDocument> QzCreateDOM(std::string_view xml) { return TQzDOMDocument::CreateFromXML(xml); }

Ref<IDOMComment> QzAddComment(const Ref<IDOMElement>& parent, std::string_view text) {
  return Appended(parent, OwnerDocument(parent)->createComment(text));
}

Ref<IDOMElement> QzAddElement(const Ref<IDOMElement>& parent, std::string_view tagName) {
  return Appended(parent, OwnerDocument(parent)->createElement(tagName));
}

Ref<IDOMElement> QzAddElement(const Ref<IDOMElement>& parent, std::string_view namespaceURI,
                              std::string_view qualifiedName) {
  return Appended(parent, OwnerDocument(parent)->createElementNS(namespaceURI, qualifiedName));
}

Ref<IDOMAttr> QzAddAttribute(const Ref<IDOMElement>& parent, std::string_view name) {
  return AttributeSet(parent, OwnerDocument(parent)->createAttribute(name));
}

Ref<IDOMAttr> QzAddAttribute(const Ref<IDOMElement>& parent, std::string_view namespaceURI,
                             std::string_view qualifiedName) {
  return AttributeSet(parent, OwnerDocument(parent)->createAttributeNS(namespaceURI, qualifiedName));
}

Ref<IDOMText> QzAddText(const Ref<IDOMElement>& parent, std::string_view text) {
  return Appended(parent, OwnerDocument(parent)->createTextNode(text));
}

Ref<IDOMCDATASection> QzAddCDATA(const Ref<IDOMElement>& parent, std::string_view text) {
  return Appended(parent, OwnerDocument(parent)->createCDATASection(text));
}

}  // namespace qz
