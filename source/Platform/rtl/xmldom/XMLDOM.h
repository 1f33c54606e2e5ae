#pragma once

// The generic XML DOM: W3C-style interfaces that a program is written against, and the registry of the
// implementations ("vendors") that serve them. Nothing here reads XML; a vendor does.
//
//   auto document = GetDOM(vendorName)->createDocument("", "order", nullptr);
//   document->get_documentElement()->setAttribute("id", "7");
//
// Texts are UTF-8. Offsets and lengths of character data count UTF-16 units.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Platform/rtl/Object.h"
#include "Platform/rtl/Stream.h"
#include "Platform/rtl/Variant.h"

namespace qz {

/// What the DOM's users see of any failure inside an operation: the operation's error code, and nothing of the
/// original error's class or message.
class ESafecallException : public Exception {
 public:
  explicit ESafecallException(uint32_t errorCode)
      : Exception(Format("Exception in safecall method (0x%08X)", errorCode)), FErrorCode(errorCode) {}
  uint32_t GetErrorCode() const { return FErrorCode; }

 private:
  uint32_t FErrorCode;
};

/// The code of an unexpected failure.
inline constexpr uint32_t E_UNEXPECTED = 0x8000FFFF;

/// Runs an operation of a DOM interface, and turns whatever it raises into ESafecallException(E_UNEXPECTED).
template <class Operation>
auto DOMSafeCall(Operation&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (...) {
    throw ESafecallException(E_UNEXPECTED);
  }
}

/// A vendor that is not registered, or a registration that clashes.
QZ_EXCEPTION(EDOMException, Exception);

// The W3C node types, as nodeType gives them.
inline constexpr uint16_t ELEMENT_NODE = 1;
inline constexpr uint16_t ATTRIBUTE_NODE = 2;
inline constexpr uint16_t TEXT_NODE = 3;
inline constexpr uint16_t CDATA_SECTION_NODE = 4;
inline constexpr uint16_t ENTITY_REFERENCE_NODE = 5;
inline constexpr uint16_t ENTITY_NODE = 6;
inline constexpr uint16_t PROCESSING_INSTRUCTION_NODE = 7;
inline constexpr uint16_t COMMENT_NODE = 8;
inline constexpr uint16_t DOCUMENT_NODE = 9;
inline constexpr uint16_t DOCUMENT_TYPE_NODE = 10;
inline constexpr uint16_t DOCUMENT_FRAGMENT_NODE = 11;
inline constexpr uint16_t NOTATION_NODE = 12;

class IDOMAttr;
class IDOMCDATASection;
class IDOMComment;
class IDOMDocument;
class IDOMDocumentFragment;
class IDOMDocumentType;
class IDOMElement;
class IDOMEntityReference;
class IDOMImplementation;
class IDOMNamedNodeMap;
class IDOMNodeList;
class IDOMProcessingInstruction;
class IDOMText;

/// Gets the sender and the load state.
using TAsyncEventHandler = std::function<void(TObject* sender, int asyncLoadState)>;

/// A node of any kind. Navigation gives null where there is no such node.
class IDOMNode : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{613A6538-A9DA-4AA2-A0FB-3A4B8D3F6B3A}";

  virtual std::string get_nodeName() = 0;
  virtual std::string get_nodeValue() = 0;
  virtual void set_nodeValue(std::string_view value) = 0;
  /// One of the constants above.
  virtual uint16_t get_nodeType() = 0;
  virtual Ref<IDOMNode> get_parentNode() = 0;
  virtual Ref<IDOMNodeList> get_childNodes() = 0;
  virtual Ref<IDOMNode> get_firstChild() = 0;
  virtual Ref<IDOMNode> get_lastChild() = 0;
  virtual Ref<IDOMNode> get_previousSibling() = 0;
  virtual Ref<IDOMNode> get_nextSibling() = 0;
  virtual Ref<IDOMNamedNodeMap> get_attributes() = 0;
  virtual Ref<IDOMDocument> get_ownerDocument() = 0;
  virtual std::string get_namespaceURI() = 0;
  virtual std::string get_prefix() = 0;
  virtual std::string get_localName() = 0;

  /// These return the node that was inserted, replaced, removed or appended.
  virtual Ref<IDOMNode> insertBefore(const Ref<IDOMNode>& newChild, const Ref<IDOMNode>& refChild) = 0;
  virtual Ref<IDOMNode> replaceChild(const Ref<IDOMNode>& newChild, const Ref<IDOMNode>& oldChild) = 0;
  virtual Ref<IDOMNode> removeChild(const Ref<IDOMNode>& oldChild) = 0;
  virtual Ref<IDOMNode> appendChild(const Ref<IDOMNode>& newChild) = 0;
  virtual bool hasChildNodes() = 0;
  /// A copy that belongs to no parent.
  virtual Ref<IDOMNode> cloneNode(bool deep) = 0;
  virtual void normalize() = 0;
  virtual bool supports(std::string_view feature, std::string_view version) = 0;
};

/// A node's text and XML, and XSLT.
class IDOMNodeEx : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{3D9C8A3E-6C35-4F55-9E5E-2B5AE1D47C21}";

  virtual std::string get_text() = 0;
  virtual void set_text(std::string_view text) = 0;
  virtual std::string get_xml() = 0;
  virtual void transformNode(const Ref<IDOMNode>& stylesheet, std::string& output) = 0;
  /// Loads the output into `output`.
  virtual void transformNode(const Ref<IDOMNode>& stylesheet, const Ref<IDOMDocument>& output) = 0;
};

/// Selection by the vendor's own path language.
class IDOMNodeSelect : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{A1E2F6B4-55C1-4E77-8C9E-6A2B1C3D4E5F}";

  /// The first node selected. Nothing selected is a failure.
  virtual Ref<IDOMNode> selectNode(std::string_view nodePath) = 0;
  /// A new list, which may be empty.
  virtual Ref<IDOMNodeList> selectNodes(std::string_view nodePath) = 0;
};

/// Loading and saving. The Boolean results say whether a load succeeded; a failure raises all the same.
class IDOMPersist : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{F0B3D7A1-9E24-4C6B-8F1D-2A7C5E9B3D60}";

  virtual std::string get_xml() = 0;
  virtual int get_asyncLoadState() = 0;
  /// `source` is XML text or a file name; the vendor says which it takes for which.
  virtual bool load(const Variant& source) = 0;
  virtual bool loadFromStream(TStream& stream) = 0;
  /// `text` is XML.
  virtual bool loadxml(std::string_view text) = 0;
  /// `destination` is a file name, or a TStream held by Variant::FromInterface.
  virtual void save(const Variant& destination) = 0;
  virtual void saveToStream(TStream& stream) = 0;
  virtual void set_OnAsyncLoad(TObject* sender, TAsyncEventHandler handler) = 0;
};

class IDOMNodeList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8D4F2C6A-1B3E-4A5D-9C7F-0E2B4D6F8A1C}";

  virtual Ref<IDOMNode> get_item(int index) = 0;
  virtual int get_length() = 0;
};

/// Nodes by name; attributes, for one.
class IDOMNamedNodeMap : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{5E7A9C1B-3D2F-4B6E-8A0C-1F3E5D7B9A2C}";

  virtual Ref<IDOMNode> get_item(int index) = 0;
  virtual int get_length() = 0;
  virtual Ref<IDOMNode> getNamedItem(std::string_view name) = 0;
  virtual Ref<IDOMNode> setNamedItem(const Ref<IDOMNode>& node) = 0;
  virtual Ref<IDOMNode> removeNamedItem(std::string_view name) = 0;
  virtual Ref<IDOMNode> getNamedItemNS(std::string_view namespaceURI, std::string_view localName) = 0;
  virtual Ref<IDOMNode> setNamedItemNS(const Ref<IDOMNode>& node) = 0;
  virtual Ref<IDOMNode> removeNamedItemNS(std::string_view namespaceURI, std::string_view localName) = 0;
};

class IDOMCharacterData : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{2C4E6A8B-0D1F-4E3A-B5C7-9D1E3F5A7B9C}";

  virtual std::string get_data() = 0;
  virtual void set_data(std::string_view data) = 0;
  virtual int get_length() = 0;
  virtual std::string substringData(int offset, int count) = 0;
  virtual void appendData(std::string_view data) = 0;
  virtual void insertData(int offset, std::string_view data) = 0;
  virtual void deleteData(int offset, int count) = 0;
  virtual void replaceData(int offset, int count, std::string_view data) = 0;
};

class IDOMText : public virtual IDOMCharacterData {
 public:
  static constexpr std::string_view IID = "{9A1C3E5B-7D2F-4A6C-8E0B-2D4F6A8C0E1B}";

  /// Keeps the text before the offset, and moves the rest to a new node after this one.
  virtual Ref<IDOMText> splitText(int offset) = 0;
};

class IDOMComment : public virtual IDOMCharacterData {
 public:
  static constexpr std::string_view IID = "{4B6D8F0A-2C3E-4D5F-A7B9-1C3E5F7A9B2D}";
};

class IDOMCDATASection : public virtual IDOMText {
 public:
  static constexpr std::string_view IID = "{7E9A1C3D-5F2B-4C6E-9A8D-0B2C4E6F8A1D}";
};

class IDOMAttr : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{1D3F5A7C-9B2E-4D6A-8C0F-3E5A7C9B1D2E}";

  virtual std::string get_name() = 0;
  virtual bool get_specified() = 0;
  virtual std::string get_value() = 0;
  virtual void set_value(std::string_view value) = 0;
  virtual Ref<IDOMElement> get_ownerElement() = 0;
};

class IDOMElement : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{6F8B0D2A-4C1E-4F3B-9D5A-7E9B1D3F5A2C}";

  virtual std::string get_tagName() = 0;
  virtual std::string getAttribute(std::string_view name) = 0;
  virtual void setAttribute(std::string_view name, std::string_view value) = 0;
  virtual void removeAttribute(std::string_view name) = 0;
  virtual Ref<IDOMAttr> getAttributeNode(std::string_view name) = 0;
  virtual Ref<IDOMAttr> setAttributeNode(const Ref<IDOMAttr>& attr) = 0;
  virtual Ref<IDOMAttr> removeAttributeNode(const Ref<IDOMAttr>& attr) = 0;
  virtual Ref<IDOMNodeList> getElementsByTagName(std::string_view name) = 0;
  virtual std::string getAttributeNS(std::string_view namespaceURI, std::string_view localName) = 0;
  virtual void setAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName,
                              std::string_view value) = 0;
  virtual void removeAttributeNS(std::string_view namespaceURI, std::string_view localName) = 0;
  virtual Ref<IDOMAttr> getAttributeNodeNS(std::string_view namespaceURI, std::string_view localName) = 0;
  virtual Ref<IDOMAttr> setAttributeNodeNS(const Ref<IDOMAttr>& attr) = 0;
  virtual Ref<IDOMNodeList> getElementsByTagNameNS(std::string_view namespaceURI, std::string_view localName) = 0;
  virtual bool hasAttribute(std::string_view name) = 0;
  virtual bool hasAttributeNS(std::string_view namespaceURI, std::string_view localName) = 0;
};

class IDOMProcessingInstruction : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{0A2C4E6F-8B1D-4A3C-9E5F-7A9C1E3B5D2F}";

  virtual std::string get_target() = 0;
  virtual std::string get_data() = 0;
  virtual void set_data(std::string_view data) = 0;
};

class IDOMDocumentType : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{3E5A7C9B-1D2F-4B6D-8A0E-2C4E6A8B0D1F}";

  virtual std::string get_name() = 0;
  virtual Ref<IDOMNamedNodeMap> get_entities() = 0;
  virtual Ref<IDOMNamedNodeMap> get_notations() = 0;
  virtual std::string get_publicId() = 0;
  virtual std::string get_systemId() = 0;
  virtual std::string get_internalSubset() = 0;
};

class IDOMDocumentFragment : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{8C0E2A4B-6D1F-4C3E-A5B7-9D1F3A5C7E2B}";
};

class IDOMEntityReference : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{5B7D9F1A-3C2E-4E6B-8D0A-1F3B5D7F9A2E}";
};

/// The nodes that the create operations make belong to no parent until they are added; the last reference to one
/// that was never added frees it.
class IDOMDocument : public virtual IDOMNode {
 public:
  static constexpr std::string_view IID = "{2F4B6D8A-0C1E-4A3D-B5F7-9C1E3A5D7B2F}";

  virtual Ref<IDOMDocumentType> get_doctype() = 0;
  virtual Ref<IDOMImplementation> get_domImplementation() = 0;
  virtual Ref<IDOMElement> get_documentElement() = 0;
  virtual void set_documentElement(const Ref<IDOMElement>& element) = 0;
  virtual Ref<IDOMElement> createElement(std::string_view tagName) = 0;
  virtual Ref<IDOMDocumentFragment> createDocumentFragment() = 0;
  virtual Ref<IDOMText> createTextNode(std::string_view data) = 0;
  virtual Ref<IDOMComment> createComment(std::string_view data) = 0;
  virtual Ref<IDOMCDATASection> createCDATASection(std::string_view data) = 0;
  virtual Ref<IDOMProcessingInstruction> createProcessingInstruction(std::string_view target,
                                                                     std::string_view data) = 0;
  virtual Ref<IDOMAttr> createAttribute(std::string_view name) = 0;
  virtual Ref<IDOMEntityReference> createEntityReference(std::string_view name) = 0;
  virtual Ref<IDOMNodeList> getElementsByTagName(std::string_view tagName) = 0;
  virtual Ref<IDOMNode> importNode(const Ref<IDOMNode>& node, bool deep) = 0;
  virtual Ref<IDOMElement> createElementNS(std::string_view namespaceURI, std::string_view qualifiedName) = 0;
  virtual Ref<IDOMAttr> createAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName) = 0;
  virtual Ref<IDOMNodeList> getElementsByTagNameNS(std::string_view namespaceURI, std::string_view localName) = 0;
  virtual Ref<IDOMElement> getElementById(std::string_view elementId) = 0;
};

class IDOMImplementation : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6A8C0E2B-4D1F-4B3A-9C5E-7F9A1C3E5B2D}";

  virtual bool hasFeature(std::string_view feature, std::string_view version) = 0;
  virtual Ref<IDOMDocumentType> createDocumentType(std::string_view qualifiedName, std::string_view publicId,
                                                   std::string_view systemId) = 0;
  /// A blank qualified name makes a document without a document element.
  virtual Ref<IDOMDocument> createDocument(std::string_view namespaceURI, std::string_view qualifiedName,
                                           const Ref<IDOMDocumentType>& doctype) = 0;
};

/// A DOM implementation, found by its description.
class TDOMVendor : public TObject {
 public:
  virtual std::string Description() const = 0;
  virtual Ref<IDOMImplementation> DOMImplementation() = 0;
};

/// The registry does not own the vendor, which must stay until it is unregistered. A description that is
/// registered already raises EDOMException.
void RegisterDOMVendor(TDOMVendor& vendor);
/// Does nothing for a vendor that is not registered.
void UnRegisterDOMVendor(TDOMVendor& vendor);
/// The vendor of that description, or null.
TDOMVendor* FindDOMVendor(std::string_view description);
/// The implementation of the vendor of that description; an empty one takes the first vendor registered. Raises
/// EDOMException when there is no such vendor.
Ref<IDOMImplementation> GetDOM(std::string_view vendorDescription = {});

}  // namespace qz
