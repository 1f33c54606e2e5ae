/*
 * Presents the DOM's own nodes through the generic DOM interfaces. A node has at most one live
 * facade, which its extras point to, so asking again for the same node gives the same object. A
 * typical call unwraps its interface arguments to nodes, runs the node's own method inside
 * DOMSafeCall, and gives the resulting node its facade. The load methods put new content in
 * through TContent::Replace, and the save methods write to memory first, so that a file or stream
 * is touched only once the whole XML exists.
 */
#include "common/uQzStringUtils.h"
#include "common/uQzVariants.h"
#include "xml/adapter/Facades.h"
#include "xml/dom/Content.h"
#include "xml/dom/NodeExtras.h"

namespace qz {
namespace {

template <class Interface>
Ref<Interface> Face(TQzDOMNode* node) {
  return TQzDOMNodeImpl::Of(node).Query<Interface>();
}

// Throws for an object that has no TQzDOMNodeImpl behind it. The callers unwrap inside
// DOMSafeCall, so that this error leaves them as their other failures do.
TQzDOMNode* Unwrap(const Ref<IDOMNode>& node) { return TQzDOMNodeImpl::NodeOf(node.get()); }

}  // namespace

// The slot is a plain pointer that holds no reference, so it must be cleared here: otherwise Of
// would hand out a destroyed facade. FNode is still valid, as members are destroyed after this
// body.
TQzDOMNodeImpl::~TQzDOMNodeImpl() { FNode->Extras().Facade = nullptr; }

// Finds or makes the facade of a node. The slot does not keep the facade alive: once the last Ref
// is gone, the destructor empties the slot and the next call makes a new one.
Ref<TQzDOMNodeImpl> TQzDOMNodeImpl::Of(TQzDOMNode* node) {
  if (!node) return nullptr;
  TQzDOMNodeImpl*& slot = node->Extras().Facade;
  if (slot) return slot;
  TQzDOMNodeImpl* facade = nullptr;
  switch (node->GetNodeType()) {
    case ntElement: facade = new TQzDOMElementImpl(*node); break;
    case ntAttribute: facade = new TQzDOMAttributeImpl(*node); break;
    case ntText: facade = new TQzDOMTextImpl(*node); break;
    case ntCDATA: facade = new TQzDOMCDATAImpl(*node); break;
    case ntComment: facade = new TQzDOMCommentImpl(*node); break;
    case ntProcessingInstruction: facade = new TQzDOMProcessingInstructionImpl(*node); break;
    case ntDocument: facade = new TQzDOMDocumentImpl(*node); break;
    // Other kinds of node get the plain facade, which offers the general node operations only.
    default: facade = new TQzDOMNodeImpl(*node); break;
  }
  slot = facade;
  // Takes over the reference that a new object starts with. Counting another would keep the
  // facade, and with it the node, alive for good.
  return AdoptRef(facade);
}

// The way back from Of. The dynamic_cast goes from the interface to the implementing class, so any
// interface of a facade will do, not just IDOMNode.
TQzDOMNode* TQzDOMNodeImpl::NodeOf(const IInterface* object) {
  if (!object) return nullptr;
  const auto* facade = dynamic_cast<const TQzDOMNodeImpl*>(object);
  if (!facade) throw EIntfCastError("Interface not supported");
  return &facade->Node();
}

std::string TQzDOMNodeImpl::get_nodeName() {
  return DOMSafeCall([&] { return Node().GetQualifiedName(); });
}

std::string TQzDOMNodeImpl::get_nodeValue() {
  return DOMSafeCall([&] { return Node().GetNodeValue(); });
}

void TQzDOMNodeImpl::set_nodeValue(std::string_view value) {
  DOMSafeCall([&] { Node().SetNodeValue(value); });
}

// The enumerators' numbers go out unchanged, so renumbering the enum would change what users of
// the interface see.
uint16_t TQzDOMNodeImpl::get_nodeType() { return static_cast<uint16_t>(Node().GetNodeType()); }

Ref<IDOMNode> TQzDOMNodeImpl::get_parentNode() {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().ParentNode()); });
}

// Unlike a node's facade, the list object is made anew on every call, so two results cannot be
// compared by pointer.
Ref<IDOMNodeList> TQzDOMNodeImpl::get_childNodes() {
  return DOMSafeCall([&] { return Ref<IDOMNodeList>(MakeRef<TQzDOMNodeListImpl>(*Node().GetChildNodes())); });
}

Ref<IDOMNode> TQzDOMNodeImpl::get_firstChild() {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().GetChildNodes()->First()); });
}

Ref<IDOMNode> TQzDOMNodeImpl::get_lastChild() {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().GetChildNodes()->Last()); });
}

Ref<IDOMNode> TQzDOMNodeImpl::get_previousSibling() {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().PreviousSibling()); });
}

Ref<IDOMNode> TQzDOMNodeImpl::get_nextSibling() {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().NextSibling()); });
}

// Only elements have attributes; for other kinds this raises rather than giving null or an empty
// list.
Ref<IDOMNamedNodeMap> TQzDOMNodeImpl::get_attributes() {
  return DOMSafeCall([&] {
    TQzDOMElement* element = AsElement(&Node());
    if (!element) throw EQzDomNotFound("This node does not support attributes!");
    return Ref<IDOMNamedNodeMap>(MakeRef<TQzDOMNodeListImpl>(*element->GetAttributes()));
  });
}

Ref<IDOMDocument> TQzDOMNodeImpl::get_ownerDocument() {
  return DOMSafeCall([&] { return Face<IDOMDocument>(Node().Document()); });
}

std::string TQzDOMNodeImpl::get_namespaceURI() {
  return DOMSafeCall([&] { return Node().GetNamespaceURI(); });
}

std::string TQzDOMNodeImpl::get_prefix() {
  return DOMSafeCall([&] { return std::string(Node().GetPrefix()); });
}

std::string TQzDOMNodeImpl::get_localName() {
  return DOMSafeCall([&] { return std::string(Node().GetLocalName()); });
}

// A null refChild is passed on to InsertBefore as null, where replaceChild insists on both of its
// nodes.
Ref<IDOMNode> TQzDOMNodeImpl::insertBefore(const Ref<IDOMNode>& newChild, const Ref<IDOMNode>& refChild) {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().InsertBefore(Unwrap(newChild), Unwrap(refChild))); });
}

// Puts the new node before the old one, then takes the old one out: with children a, b, c,
// replacing b by x gives a, x, b, c and then a, x, c. Both checks come before the first change.
// Replacing a node by itself changes nothing.
Ref<IDOMNode> TQzDOMNodeImpl::replaceChild(const Ref<IDOMNode>& newChild, const Ref<IDOMNode>& oldChild) {
  return DOMSafeCall([&] {
    TQzDOMNode* const added = Unwrap(newChild);
    TQzDOMNode* const removed = Unwrap(oldChild);
    QZ_ASSERT(added && removed);
    if (removed->ParentNode() != &Node()) {
      throw EQzDomNotFound("The specified ChildNode is not a child of this node!");
    }
    // Added first, so that a refused node leaves the old one in place.
    if (added != removed) {
      Node().AddChild(added, removed, rdpBefore);
      Node().RemoveChild(removed);
    }
    return oldChild;
  });
}

// A null child is reported like a node from elsewhere. The caller's reference keeps the removed
// node alive, so it can be returned after it has left the tree.
Ref<IDOMNode> TQzDOMNodeImpl::removeChild(const Ref<IDOMNode>& oldChild) {
  return DOMSafeCall([&] {
    TQzDOMNode* const child = Unwrap(oldChild);
    if (!child || child->ParentNode() != &Node()) {
      throw EQzDomNotFound("The specified ChildNode is not a child of this node!");
    }
    Node().RemoveChild(child);
    return oldChild;
  });
}

Ref<IDOMNode> TQzDOMNodeImpl::appendChild(const Ref<IDOMNode>& newChild) {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().AppendChild(Unwrap(newChild))); });
}

bool TQzDOMNodeImpl::hasChildNodes() {
  return DOMSafeCall([&] { return Node().HasChilds(); });
}

Ref<IDOMNode> TQzDOMNodeImpl::cloneNode(bool deep) {
  // The Ref from CloneNode is a temporary that lasts until the end of this statement; by then the
  // facade holds the clone.
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().CloneNode(deep).get()); });
}

void TQzDOMNodeImpl::normalize() {
  DOMSafeCall([&] { Node().NormalizeTextNodes(); });
}

std::string TQzDOMNodeImpl::get_text() {
  return DOMSafeCall([&] { return Node().GetText(); });
}

void TQzDOMNodeImpl::set_text(std::string_view text) {
  DOMSafeCall([&] { Node().SetNodeValue(text); });
}

std::string TQzDOMNodeImpl::get_xml() {
  return DOMSafeCall([&] { return Node().GetXML(); });
}

void TQzDOMNodeImpl::transformNode(const Ref<IDOMNode>& stylesheet, std::string& output) {
  DOMSafeCall([&] { Node().Transform(Unwrap(stylesheet), output); });
}

// The result is complete in a string of its own before the output document is touched, so a
// failing transformation leaves that document as it was.
void TQzDOMNodeImpl::transformNode(const Ref<IDOMNode>& stylesheet, const Ref<IDOMDocument>& output) {
  DOMSafeCall([&] {
    std::string text;
    Node().Transform(Unwrap(stylesheet), text);
    QZ_ASSERT(output);
    output.As<IDOMPersist>()->loadxml(text);
  });
}

Ref<IDOMNode> TQzDOMNodeImpl::selectNode(std::string_view nodePath) {
  return DOMSafeCall([&] { return Face<IDOMNode>(Node().SelectSingleNode(nodePath, {soRaise})); });
}

Ref<IDOMNodeList> TQzDOMNodeImpl::selectNodes(std::string_view nodePath) {
  return DOMSafeCall([&] { return Ref<IDOMNodeList>(MakeRef<TQzDOMNodeListImpl>(*Node().CreateNodeList(nodePath))); });
}

int TQzDOMNodeImpl::get_asyncLoadState() { return static_cast<int>(Node().GetLoadState()); }

// Shared by load and loadxml. A document parses the text as a whole document, any other node as
// its inner XML.
void TQzDOMNodeImpl::LoadText(std::string_view text) {
  if (auto* document = dynamic_cast<TQzDOMDocument*>(&Node())) {
    document->LoadFromXML(text);
  } else {
    Node().SetInnerXML(text);
  }
}

// Returns true or raises; false is never returned.
bool TQzDOMNodeImpl::load(const Variant& source) {
  return DOMSafeCall([&] {
    const std::string text = QzVarToStr(source);
    auto* document = dynamic_cast<TQzDOMDocument*>(&Node());
    // A missing or unreadable file fails; its name is never taken for XML.
    detail::TContent::Replace(Node(), [&] {
      // For a document, "a.xml" is a file name and "<a/>" is XML. The test looks at the very first
      // character, so text with a blank before the "<" counts as a file name, and so does an empty
      // string. Other nodes always take the text as XML.
      if (document && !text.starts_with('<')) {
        // These interfaces replace a document's content, where the document's own file and stream loads add to it.
        document->Clear();
        document->LoadFromFile(text);
      } else {
        LoadText(text);
      }
    });
    return true;
  });
}

bool TQzDOMNodeImpl::loadFromStream(TStream& stream) {
  return DOMSafeCall([&] {
    detail::TContent::Replace(Node(), [&] {
      // Only a document is cleared here and left to find the encoding itself. Other nodes read the
      // stream as UTF-8.
      if (auto* document = dynamic_cast<TQzDOMDocument*>(&Node())) {
        document->Clear();
        document->LoadFromStream(stream);
      } else {
        Node().LoadFromStream(stream, cpUTF8);
      }
    });
    return true;
  });
}

bool TQzDOMNodeImpl::loadxml(std::string_view text) {
  return DOMSafeCall([&] {
    detail::TContent::Replace(Node(), [&] { LoadText(text); });
    return true;
  });
}

// Shared by save and saveToStream. A node below a document is written in that document's encoding,
// so that its bytes match those of the whole; a node without a document is written in UTF-8.
void TQzDOMNodeImpl::WriteXML(TStream& stream) const {
  if (const auto* document = dynamic_cast<const TQzDOMDocument*>(&Node())) {
    document->SaveToStream(stream, false, false);
  } else {
    const TQzDOMDocument* const owner = Node().Document();
    Node().SaveToStream(stream, owner ? QzCodePage(owner->GetEncoding()) : cpUTF8, false);
  }
}

void TQzDOMNodeImpl::save(const Variant& destination) {
  DOMSafeCall([&] {
    // A variant that holds an interface must be a stream. A null interface fails the cast as well
    // and raises the same error.
    if (destination.GetType() == varUnknown) {
      auto* stream = dynamic_cast<TStream*>(destination.GetInterface().get());
      if (!stream) throw EArgumentException("A node can be saved to a file or a stream only");
      return saveToStream(*stream);
    }
    const std::string fileName = QzVarToStr(destination);
    if (fileName.empty()) throw EArgumentException("There is no file name to save the node to");
    // Written to memory first, so that an error while producing the XML comes before the file is
    // opened.
    TMemoryStream copy;
    WriteXML(copy);
    WriteFile(fileName, copy.View());
  });
}

void TQzDOMNodeImpl::saveToStream(TStream& stream) {
  DOMSafeCall([&] {
    TMemoryStream copy;
    WriteXML(copy);
    const std::string_view bytes = copy.View();
    // A short write is an error, since the stream would otherwise end in truncated XML. What it
    // has already taken is not undone.
    if (stream.Write(bytes.data(), bytes.size()) != bytes.size()) {
      throw EWriteError("The stream took only part of the XML");
    }
  });
}

// The object passed along is ignored. A new handler takes the place of the previous one.
void TQzDOMNodeImpl::set_OnAsyncLoad(TObject*, TAsyncEventHandler handler) { FEventHandler = std::move(handler); }

}  // namespace qz
