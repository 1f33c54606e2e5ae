/*
 * Declares the adapters through which code written for the generic DOM interfaces works on this
 * program's own nodes. TQzDOMNodeImpl has what all nodes share, and the classes derived from it
 * add the calls of one kind of node, for which they cast the shared node down to its DOM class.
 * Those casts depend on TQzDOMNodeImpl::Of choosing the face by the type of the node. Nodes leave
 * through Of and come back in through NodeOf, while lists are wrapped separately by
 * TQzDOMNodeListImpl.
 */
#pragma once

// The faces that the DOM's nodes and lists show to the generic DOM interfaces. A node has at most one face at a time,
// made when first asked for; the face holds the node, and so its ancestors, while it is referenced.

#include "Platform/rtl/xmldom/XMLDOM.h"
#include "xml/dom/Document.h"

namespace qz {

// The interfaces are virtual bases because a derived face adds one more, such as IDOMElement, that
// is an IDOMNode too. The overrides here then answer for the node part of both.
class TQzDOMNodeImpl : public TInterfacedObject,
                       public virtual IDOMNodeEx,
                       public virtual IDOMNodeSelect,
                       public virtual IDOMPersist {
 public:
  ~TQzDOMNodeImpl() override;

  /// The node's face, of the class its type calls for; null for null.
  static Ref<TQzDOMNodeImpl> Of(TQzDOMNode* node);
  /// The node behind an interface; null for null. Raises EIntfCastError for a node of another vendor.
  static TQzDOMNode* NodeOf(const IInterface* object);

  // Needs no test for null, as the constructor takes the node by reference. Derived classes reach
  // their own kind of node by a cast of this result.
  TQzDOMNode& Node() const { return *FNode; }

  // IDOMNode
  std::string get_nodeName() override;
  std::string get_nodeValue() override;
  void set_nodeValue(std::string_view value) override;
  uint16_t get_nodeType() override;
  Ref<IDOMNode> get_parentNode() override;
  Ref<IDOMNodeList> get_childNodes() override;
  Ref<IDOMNode> get_firstChild() override;
  Ref<IDOMNode> get_lastChild() override;
  Ref<IDOMNode> get_previousSibling() override;
  Ref<IDOMNode> get_nextSibling() override;
  Ref<IDOMNamedNodeMap> get_attributes() override;
  Ref<IDOMDocument> get_ownerDocument() override;
  std::string get_namespaceURI() override;
  std::string get_prefix() override;
  std::string get_localName() override;
  Ref<IDOMNode> insertBefore(const Ref<IDOMNode>& newChild, const Ref<IDOMNode>& refChild) override;
  Ref<IDOMNode> replaceChild(const Ref<IDOMNode>& newChild, const Ref<IDOMNode>& oldChild) override;
  Ref<IDOMNode> removeChild(const Ref<IDOMNode>& oldChild) override;
  Ref<IDOMNode> appendChild(const Ref<IDOMNode>& newChild) override;
  bool hasChildNodes() override;
  Ref<IDOMNode> cloneNode(bool deep) override;
  void normalize() override;
  // Says no to every feature, even to "xml" in version "1.0", which
  // TQzDOMImplementation::hasFeature accepts. Code that wants to know about XML support must ask
  // the implementation.
  bool supports(std::string_view, std::string_view) override { return false; }

  // IDOMNodeEx
  std::string get_text() override;
  void set_text(std::string_view text) override;
  std::string get_xml() override;
  void transformNode(const Ref<IDOMNode>& stylesheet, std::string& output) override;
  void transformNode(const Ref<IDOMNode>& stylesheet, const Ref<IDOMDocument>& output) override;

  // IDOMNodeSelect
  Ref<IDOMNode> selectNode(std::string_view nodePath) override;
  Ref<IDOMNodeList> selectNodes(std::string_view nodePath) override;

  // IDOMPersist
  int get_asyncLoadState() override;
  bool load(const Variant& source) override;
  bool loadFromStream(TStream& stream) override;
  bool loadxml(std::string_view text) override;
  void save(const Variant& destination) override;
  void saveToStream(TStream& stream) override;
  void set_OnAsyncLoad(TObject* sender, TAsyncEventHandler handler) override;

 protected:
  // Protected, so that outside code cannot give a node a second face by making one directly; it
  // has to go through Of.
  explicit TQzDOMNodeImpl(TQzDOMNode& node) : FNode(&node) {}

 private:
  // Loads text, or replaces a node's content with it.
  void LoadText(std::string_view text);
  // Unformatted, in the document's encoding.
  void WriteXML(TStream& stream) const;

  // A counted reference, not a plain pointer. It is what keeps a node from createElement alive
  // before it has a parent, and a removed node after it has lost one.
  Ref<TQzDOMNode> FNode;
  // Kept, and never called: every load is synchronous.
  TAsyncEventHandler FEventHandler;
};

/// Offsets and counts are in UTF-16 units, and offsets count from 1, as the DOM's own character data do; a caller
/// used to offsets from 0 must add one.
class TQzDOMCharacterDataImpl : public TQzDOMNodeImpl, public virtual IDOMCharacterData {
 public:
  std::string get_data() override;
  void set_data(std::string_view data) override;
  int get_length() override;
  // Counted from 1, the offset 2 and the count 3 take "éll" out of "héllo".
  std::string substringData(int offset, int count) override;
  void appendData(std::string_view data) override;
  void insertData(int offset, std::string_view data) override;
  void deleteData(int offset, int count) override;
  void replaceData(int offset, int count, std::string_view data) override;

 protected:
  using TQzDOMNodeImpl::TQzDOMNodeImpl;
  // Valid only while Of gives this class, and those derived from it, to character data nodes
  // alone. A new kind of node must not be given this face unless its class derives from
  // TQzDOMCharacterData.
  TQzDOMCharacterData& Data() const { return static_cast<TQzDOMCharacterData&>(Node()); }

 private:
  // Opens the protected constructors to TQzDOMNodeImpl, whose Of makes the faces. Friendship is
  // not inherited, so each class derived from it repeats this line.
  friend class TQzDOMNodeImpl;
};

class TQzDOMTextImpl : public TQzDOMCharacterDataImpl, public virtual IDOMText {
 public:
  // Returns the face of the node that the split hands back. The offset counts from 1, as in the
  // other calls on character data.
  Ref<IDOMText> splitText(int offset) override;

 protected:
  using TQzDOMCharacterDataImpl::TQzDOMCharacterDataImpl;

 private:
  friend class TQzDOMNodeImpl;
};

// Derives from the text face, so a CDATA section also answers as IDOMText and can be split like
// any text.
class TQzDOMCDATAImpl : public TQzDOMTextImpl, public virtual IDOMCDATASection {
 protected:
  using TQzDOMTextImpl::TQzDOMTextImpl;

 private:
  friend class TQzDOMNodeImpl;
};

// Adds no calls of its own. It exists so that a comment can be asked for IDOMComment, and it
// stands beside the text face rather than below it, so a comment does not pass for text.
class TQzDOMCommentImpl : public TQzDOMCharacterDataImpl, public virtual IDOMComment {
 protected:
  using TQzDOMCharacterDataImpl::TQzDOMCharacterDataImpl;

 private:
  friend class TQzDOMNodeImpl;
};

class TQzDOMAttributeImpl : public TQzDOMNodeImpl, public virtual IDOMAttr {
 public:
  std::string get_name() override;
  // The same answer for every attribute: there is no telling a value that was written out from a
  // default.
  bool get_specified() override { return true; }
  std::string get_value() override;
  void set_value(std::string_view value) override;
  Ref<IDOMElement> get_ownerElement() override;

 protected:
  using TQzDOMNodeImpl::TQzDOMNodeImpl;

 private:
  friend class TQzDOMNodeImpl;
};

// getAttributeNode and hasAttribute go by the qualified name, prefix included, while the lookups
// ending in NS go by the namespace and the local name. An attribute a:id is thus found as "a:id"
// by the first kind, and as "id" with its namespace by the second.
class TQzDOMElementImpl : public TQzDOMNodeImpl, public virtual IDOMElement {
 public:
  std::string get_tagName() override;
  std::string getAttribute(std::string_view name) override;
  void setAttribute(std::string_view name, std::string_view value) override;
  void removeAttribute(std::string_view name) override;
  Ref<IDOMAttr> getAttributeNode(std::string_view name) override;
  Ref<IDOMAttr> setAttributeNode(const Ref<IDOMAttr>& attr) override;
  Ref<IDOMAttr> removeAttributeNode(const Ref<IDOMAttr>& attr) override;
  Ref<IDOMNodeList> getElementsByTagName(std::string_view name) override;
  std::string getAttributeNS(std::string_view namespaceURI, std::string_view localName) override;
  void setAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName, std::string_view value) override;
  void removeAttributeNS(std::string_view namespaceURI, std::string_view localName) override;
  Ref<IDOMAttr> getAttributeNodeNS(std::string_view namespaceURI, std::string_view localName) override;
  // Follows the rule of setAttributeNode: the qualified name decides which attribute is replaced,
  // and the result is the attribute passed in.
  Ref<IDOMAttr> setAttributeNodeNS(const Ref<IDOMAttr>& attr) override { return setAttributeNode(attr); }
  Ref<IDOMNodeList> getElementsByTagNameNS(std::string_view namespaceURI, std::string_view localName) override;
  bool hasAttribute(std::string_view name) override;
  bool hasAttributeNS(std::string_view namespaceURI, std::string_view localName) override;

 protected:
  using TQzDOMNodeImpl::TQzDOMNodeImpl;
  // Depends on Of in the same way as the cast for character data: only element nodes may have this
  // face.
  TQzDOMElement& Element() const { return static_cast<TQzDOMElement&>(Node()); }

 private:
  friend class TQzDOMNodeImpl;
};

// The data can be changed, but the target has no setter; it is given once, to
// createProcessingInstruction.
class TQzDOMProcessingInstructionImpl : public TQzDOMNodeImpl, public virtual IDOMProcessingInstruction {
 public:
  std::string get_target() override;
  std::string get_data() override;
  void set_data(std::string_view data) override;

 protected:
  using TQzDOMNodeImpl::TQzDOMNodeImpl;

 private:
  friend class TQzDOMNodeImpl;
};

/// A document is its own document type, which has no name and no entities or notations.
class TQzDOMDocumentImpl : public TQzDOMNodeImpl, public virtual IDOMDocument, public virtual IDOMDocumentType {
 public:
  // IDOMDocument
  Ref<IDOMDocumentType> get_doctype() override { return this; }
  // Makes a new object on each call, which costs callers nothing but its identity, as an
  // implementation has no state.
  Ref<IDOMImplementation> get_domImplementation() override;
  Ref<IDOMElement> get_documentElement() override;
  // Null takes the root out and leaves the document without one.
  void set_documentElement(const Ref<IDOMElement>& element) override;
  Ref<IDOMElement> createElement(std::string_view tagName) override;
  // Has no working form, and neither has createEntityReference: both throw EQzDomNotSupported
  // whatever they are given.
  Ref<IDOMDocumentFragment> createDocumentFragment() override;
  Ref<IDOMText> createTextNode(std::string_view data) override;
  Ref<IDOMComment> createComment(std::string_view data) override;
  Ref<IDOMCDATASection> createCDATASection(std::string_view data) override;
  Ref<IDOMProcessingInstruction> createProcessingInstruction(std::string_view target, std::string_view data) override;
  Ref<IDOMAttr> createAttribute(std::string_view name) override;
  Ref<IDOMEntityReference> createEntityReference(std::string_view name) override;
  Ref<IDOMNodeList> getElementsByTagName(std::string_view tagName) override;
  // Copies the node, with `deep` passed on to the cloning, and leaves the original where it is.
  // Null breaks the precondition and hits an assertion.
  Ref<IDOMNode> importNode(const Ref<IDOMNode>& node, bool deep) override;
  Ref<IDOMElement> createElementNS(std::string_view namespaceURI, std::string_view qualifiedName) override;
  Ref<IDOMAttr> createAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName) override;
  Ref<IDOMNodeList> getElementsByTagNameNS(std::string_view namespaceURI, std::string_view localName) override;
  // Goes by an attribute named id, as no declared ID types are looked at. Elements nearer the top
  // of a branch are compared before those below them, and null means that none matched.
  Ref<IDOMElement> getElementById(std::string_view elementId) override;

  // IDOMDocumentType
  std::string get_name() override { return {}; }
  Ref<IDOMNamedNodeMap> get_entities() override;
  Ref<IDOMNamedNodeMap> get_notations() override;
  std::string get_publicId() override { return {}; }
  std::string get_systemId() override { return {}; }
  std::string get_internalSubset() override { return {}; }

 protected:
  using TQzDOMNodeImpl::TQzDOMNodeImpl;
  // Valid because only a document node gets this face; the create and search calls all rely on it.
  TQzDOMDocument& Document() const { return static_cast<TQzDOMDocument&>(Node()); }

 private:
  friend class TQzDOMNodeImpl;
};

/// The face of a list, which it holds: a node's own list holds its node.
class TQzDOMNodeListImpl : public TInterfacedObject, public virtual IDOMNodeList, public virtual IDOMNamedNodeMap {
 public:
  // Shares ownership of the list, so the face may outlive the reference the list was made with.
  // Search results depend on this, as nothing else holds their lists.
  explicit TQzDOMNodeListImpl(TQzDOMNodeListBase& list) : FList(&list) {}

  Ref<IDOMNode> get_item(int index) override;
  int get_length() override;
  Ref<IDOMNode> getNamedItem(std::string_view name) override;
  /// An attribute takes the place of the one of its name; any other node is appended. Returns `node`.
  Ref<IDOMNode> setNamedItem(const Ref<IDOMNode>& node) override;
  Ref<IDOMNode> removeNamedItem(std::string_view name) override;
  Ref<IDOMNode> getNamedItemNS(std::string_view namespaceURI, std::string_view localName) override;
  Ref<IDOMNode> setNamedItemNS(const Ref<IDOMNode>& node) override { return setNamedItem(node); }
  // Matches the namespace and the local name, where removeNamedItem matches the qualified name.
  Ref<IDOMNode> removeNamedItemNS(std::string_view namespaceURI, std::string_view localName) override;

 private:
  Ref<TQzDOMNodeListBase> FList;
};

// Holds no fields, so any two objects of this class behave alike and one can be made wherever it
// is needed.
class TQzDOMImplementation : public TInterfacedObject, public virtual IDOMImplementation {
 public:
  bool hasFeature(std::string_view feature, std::string_view version) override;
  // None of the arguments is looked at, as the call always ends in EQzDomNotSupported.
  Ref<IDOMDocumentType> createDocumentType(std::string_view qualifiedName, std::string_view publicId,
                                           std::string_view systemId) override;
  // `doctype` must be null. The returned reference is what keeps the new document alive, so a
  // caller that drops it loses the document too, unless it still holds a node or list of it.
  Ref<IDOMDocument> createDocument(std::string_view namespaceURI, std::string_view qualifiedName,
                                   const Ref<IDOMDocumentType>& doctype) override;
};

}  // namespace qz
