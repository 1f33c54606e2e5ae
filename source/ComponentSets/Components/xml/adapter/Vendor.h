#pragma once

// This DOM as a vendor of the generic DOM interfaces (Platform/rtl/xmldom/XMLDOM.h), registered as "Torvane" when
// the library loads.
//
// Every operation of those interfaces that fails raises ESafecallException with the code E_UNEXPECTED, whatever the
// failure was: firstChild of a node without children, for one, raises rather than giving null. Character offsets
// count UTF-16 units from 1, as the DOM's own do.
//
// Where the plain reading of an operation would report a failure as success, or spoil the document, it does not:
// - load takes a text that does not start with "<" as a file name, and a missing file fails rather than loading
//   nothing. A file that fails to load is not tried again as XML text, which would trade the file's error for one
//   about its name, or load the name itself.
// - loadxml always reads its text as the document, never as a file name: so it neither loads nothing and succeeds,
//   nor opens a file that the text happens to name.
// - loadFromStream of a document finds the encoding as LoadFromStream does, from a byte order mark or the declaration,
//   and replaces the content: read as UTF-8, the letters of another encoding would be lost, and a second root added
//   to a loaded document would make it unreadable. On an element it reads UTF-8 and adds to the element.
// - setAttributeNode, setAttributeNodeNS and setNamedItem replace an attribute of the same name, which a second one
//   would make malformed, and return the node they were given.

#include <string_view>

#include "Platform/rtl/xmldom/XMLDOM.h"
#include "xml/dom/Document.h"

namespace qz {

inline constexpr std::string_view QzDOMVendorDescription = "Torvane";

class TQzDOMVendor : public TDOMVendor {
 public:
  std::string Description() const override { return std::string(QzDOMVendorDescription); }
  /// A new one on every call.
  Ref<IDOMImplementation> DOMImplementation() override;
};

/// A node's face to the generic interfaces, such as `QzDOMFacade<IDOMElement>(element)`. Null for null, and for an
/// interface that the node's kind lacks. The face keeps the node alive, with its ancestors.
template <class Interface = IDOMNode>
Ref<Interface> QzDOMFacade(TQzDOMNode* node);

/// The node behind a face; null for null. Raises EIntfCastError for a node of another vendor.
TQzDOMNode* QzDOMNodeOf(const IInterface* node);
inline TQzDOMNode* QzDOMNodeOf(const Ref<IDOMNode>& node) { return QzDOMNodeOf(node.get()); }

/// A document made by the vendor of that description, with a document element unless the name is blank.
Ref<IDOMDocument> QzCreateDOM(std::string_view vendorDescription, std::string_view namespaceURI,
                              std::string_view qualifiedName);
/// This DOM's own document, from XML text.
Ref<TQzDOMDocument> QzCreateDOM(std::string_view xml);

// These create a node through the parent's owner document and append it to the parent; they return the new node.
// The parent must belong to a document.

Ref<IDOMComment> QzAddComment(const Ref<IDOMElement>& parent, std::string_view text);
Ref<IDOMElement> QzAddElement(const Ref<IDOMElement>& parent, std::string_view tagName);
Ref<IDOMElement> QzAddElement(const Ref<IDOMElement>& parent, std::string_view namespaceURI,
                              std::string_view qualifiedName);
/// An attribute of the same name is replaced.
Ref<IDOMAttr> QzAddAttribute(const Ref<IDOMElement>& parent, std::string_view name);
Ref<IDOMAttr> QzAddAttribute(const Ref<IDOMElement>& parent, std::string_view namespaceURI,
                             std::string_view qualifiedName);
Ref<IDOMText> QzAddText(const Ref<IDOMElement>& parent, std::string_view text);
Ref<IDOMCDATASection> QzAddCDATA(const Ref<IDOMElement>& parent, std::string_view text);

namespace detail {
Ref<IInterface> QzDOMFacadeOf(TQzDOMNode* node);
}

template <class Interface>
Ref<Interface> QzDOMFacade(TQzDOMNode* node) {
  return detail::QzDOMFacadeOf(node).Query<Interface>();
}

}  // namespace qz
