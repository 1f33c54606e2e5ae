#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/rtl/Text.h"
#include "Platform/rtl/Variant.h"
#include "Platform/rtl/rtti/Value.h"
#include "xml/dom/Attribute.h"
#include "xml/dom/CharacterData.h"
#include "xml/dom/NodeList.h"

namespace qz {

/// An element. A lookup by name gives the LAST match and, unless the document or an option says otherwise, ignores
/// case; an empty namespace URI in a lookup stands for any namespace.
class TQzDOMElement : public detail::TBranchNode {
 public:
  static constexpr std::string_view IID = "{5124EEBC-8073-47C0-9C06-DB02B4A7E93C}";
  QZ_DECLARE_CLASS(TQzDOMElement);

  explicit TQzDOMElement(std::string_view name = {}) : TBranchNode(ntElement, name) {}

  // Building. Texts are plain. With a URI, the namespace is declared unless the prefix stands for it already, which
  // takes a look up the ancestors: time that grows with the depth.

  TQzDOMElement* AddElement(std::string_view tagName) { return InsertElement(tagName, rdpLast); }
  TQzDOMElement* AddElement(std::string_view namespaceURI, std::string_view qualifiedName) {
    return InsertElement(namespaceURI, qualifiedName, rdpLast);
  }
  /// These do not look whether the element has such an attribute already.
  TQzDOMAttribute* AddAttribute(std::string_view name);
  TQzDOMAttribute* AddAttribute(std::string_view namespaceURI, std::string_view qualifiedName);
  TQzDOMText* AddText(std::string_view value) { return InsertText(value, rdpLast); }
  TQzDOMCDATA* AddCDATA(std::string_view value) { return InsertCDATA(value, rdpLast); }
  TQzDOMComment* AddComment(std::string_view comment) { return InsertComment(comment, rdpLast); }

  TQzDOMElement* InsertElement(std::string_view tagName, TQzDOMPosition position, TQzDOMNode* refChild = nullptr);
  TQzDOMElement* InsertElement(std::string_view namespaceURI, std::string_view qualifiedName, TQzDOMPosition position,
                               TQzDOMNode* refChild = nullptr);
  TQzDOMText* InsertText(std::string_view value, TQzDOMPosition position, TQzDOMNode* refChild = nullptr);
  TQzDOMCDATA* InsertCDATA(std::string_view value, TQzDOMPosition position, TQzDOMNode* refChild = nullptr);
  TQzDOMComment* InsertComment(std::string_view comment, TQzDOMPosition position, TQzDOMNode* refChild = nullptr);

  using TQzDOMNode::AddChild;
  TQzDOMNode* AddChild(TQzDOMNode* node, TQzDOMNode* refNode = nullptr, TQzDOMPosition position = rdpLast) override;

  // Removing. Null and a missing qualified name are no errors; a missing name in a namespace raises EQzDomNotFound.

  /// Raises EAssertionFailed for a node that is not a child.
  void RemoveChild(TQzDOMNode* child) override;
  void RemoveElement(TQzDOMElement* element) { RemoveChild(element); }
  void RemoveElement(std::string_view name) { RemoveChild(FindElement(name, {soQualifiedName})); }
  void RemoveElement(std::string_view namespaceURI, std::string_view localName) {
    RemoveChild(ElementByName(namespaceURI, localName, coRaise));
  }
  void RemoveAttribute(TQzDOMAttribute* attribute) { RemoveChild(attribute); }
  void RemoveAttribute(std::string_view name) { RemoveChild(FindAttribute(name, {soQualifiedName})); }
  void RemoveAttribute(std::string_view namespaceURI, std::string_view localName) {
    RemoveChild(AttributeByName(namespaceURI, localName));
  }

  // Lookups that change nothing. They give null for what is missing, unless told soRaise.

  TQzDOMElement* FindElement(std::string_view name, TQzDOMSelectOptions options = {}) const;
  TQzDOMElement* FindElement(std::string_view namespaceURI, std::string_view localName) const;
  TQzDOMAttribute* FindAttribute(std::string_view name, TQzDOMSelectOptions options = {}) const;
  TQzDOMAttribute* FindAttribute(std::string_view namespaceURI, std::string_view localName) const;
  bool HasChildElement(std::string_view name, TQzDOMSelectOptions options = {}) const {
    return FindElement(name, options);
  }
  bool HasChildElement(std::string_view namespaceURI, std::string_view qualifiedName) const;
  bool HasAttribute(std::string_view name, TQzDOMSelectOptions options = {}) const {
    return FindAttribute(name, options);
  }
  bool HasAttribute(std::string_view namespaceURI, std::string_view qualifiedName) const;

  // Lookups that can append what is missing. Those by namespace raise EQzDomNotFound unless told otherwise.

  TQzDOMElement* ElementByName(std::string_view name, TQzDOMSelectOptions options = {},
                               TQzDOMNodeClass nodeClass = nullptr);
  /// coCreate uses a prefix that is in scope for the namespace, if there is one.
  TQzDOMElement* ElementByName(std::string_view namespaceURI, std::string_view localName,
                               TQzDOMSelectCheckOption option);
  TQzDOMElement* ElementByName(std::string_view namespaceURI, std::string_view qualifiedName, bool createWhenNotFound);
  TQzDOMAttribute* AttributeByName(std::string_view name, TQzDOMSelectOptions options = {},
                                   TQzDOMNodeClass nodeClass = nullptr);
  TQzDOMAttribute* AttributeByName(std::string_view namespaceURI, std::string_view localName) const;
  TQzDOMAttribute* AttributeByName(std::string_view namespaceURI, std::string_view qualifiedName,
                                   bool createWhenNotFound);

  /// Beware: reading a missing attribute creates it, empty. FindAttribute does not.
  std::string GetAttribute(std::string_view name);
  void SetAttribute(std::string_view name, std::string_view value);
  /// Raises EQzDomNotFound for a missing attribute.
  std::string GetAttributeNS(std::string_view namespaceURI, std::string_view localName);
  void SetAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName, std::string_view value);
  /// The same four by their short names.
  std::string GetAttrib(std::string_view name) { return GetAttribute(name); }
  void SetAttrib(std::string_view name, std::string_view value) { SetAttribute(name, value); }
  std::string GetAttribNS(std::string_view uri, std::string_view localName) { return GetAttributeNS(uri, localName); }
  void SetAttribNS(std::string_view uri, std::string_view qualifiedName, std::string_view value) {
    SetAttributeNS(uri, qualifiedName, value);
  }

  /// This element if its name matches and, when `recursive`, the matching descendants in document order. In
  /// `nodeName`, "*" stands for any prefix or any local name.
  Ref<TQzDOMElementList> CreateElementList(std::string_view nodeName, std::same_as<bool> auto recursive) {
    return ElementsNamed(nodeName, recursive);  // A template, so that `{}` means no options.
  }
  Ref<TQzDOMElementList> CreateElementList(std::string_view namespaceURI, std::string_view localName, bool recursive);
  /// By path. SelectSingleElement raises EInvalidCast when the path selects another kind of node.
  Ref<TQzDOMElementList> CreateElementList(std::string_view nodePath, TQzDOMSelectOptions options = {});
  TQzDOMElement* SelectSingleElement(std::string_view nodePath, TQzDOMSelectOptions options = {});

  // Navigation. First... and Last... raise EQzDomNotFound when there is none; the others give null.

  /// These two count by walking the children.
  int ElementCount() const;
  int AttributeCount() const;
  bool HasChildElements() const;
  bool HasAttributes() const override { return EachAttribute().First(); }
  bool HasCharacterData() const;
  TQzDOMElement* FirstElement() const;
  TQzDOMElement* LastElement() const;
  TQzDOMAttribute* FirstAttribute() const;
  TQzDOMAttribute* LastAttribute() const;
  TQzDOMElement* ParentElement() const;
  TQzDOMElement* NextElement() const;
  TQzDOMElement* PreviousElement() const;
  int GetCDATACount() const;
  /// The index that equals the count appends an empty section; any other that is missing raises EListError.
  TQzDOMCDATA* GetCDATA(int index);

  /// Lists that follow the tree, each made when first asked for. Character nodes include comments.
  TQzDOMAttrList* GetAttributes();
  TQzDOMElementList* GetElements();
  TQzDOMNodeList* GetCharNodes();
  /// The declarations in scope, outermost first. Read-only.
  TQzDOMAttrList* GetNamespaces();

  // Namespaces and white space.

  /// An element that leaves its parent keeps its namespace, and declares it where it goes.
  std::string GetNamespaceURI() const override;
  /// Declares the namespace, now or once the element has a parent, unless the prefix stands for it already.
  void SetNamespaceURI(std::string_view namespaceURI);
  /// The nearest declaration of a namespace on this element or an ancestor, or null.
  TQzDOMAttribute* FindNamespace(std::string_view namespaceURI) const;

  /// Worked out when the element joins a parent, not when its xml:space attribute is edited.
  bool GetPreserveSpace() const override { return FPreserveSpace; }
  /// Sets xml:space, which also holds for the descendants that have none.
  void SetPreseveSpace(bool value);

  // Content.

  /// The element's own text and CDATA sections, joined.
  std::string GetNodeValue() const override;
  /// Replaces text and comments, but keeps CDATA sections.
  void SetNodeValue(std::string_view value) override;
  /// The same for text that is escaped already. It is not checked.
  void SetNodeValueEx(std::string escaped);
  /// Its own text, CDATA and comments, and then its descendants': `<a>x<b>y</b>z</a>` gives "xzy".
  std::string GetText() const override;
  /// The inner XML is the child elements only. Setting it leaves the other children where they are.
  std::string GetInnerXML() const override { return InnerXML(false); }
  std::string GetFormattedInnerXML() const override { return InnerXML(true); }
  void SetInnerXML(std::string_view xml) override;
  /// Merges neighbouring text nodes among the children, but not below them.
  void NormalizeTextNodes() override;

  // Typed values. These getters give 0 or false for a text that is no such value.

  std::string GetAsString() const { return GetNodeValue(); }
  ByteString GetAsAnsiString() const;
  bool GetAsBoolean() const;
  int GetAsInteger() const;
  int64_t GetAsInt64() const;
  double GetAsDouble() const;
  TDateTime GetAsDateTime() const;
  /// The text, converted as xsi:type says, which may raise. Null, or empty, for no text and for xsi:nil, whatever its
  /// value: even xsi:nil="false" gives null.
  Variant GetAsVariant() const;
  TValue GetAsValue() const;
  /// GetAsVariant of `GetElements()->GetItem(index)`; Null when that gives no element.
  Variant GetChildElementValue(const Variant& index);

  /// With the document's UseSchemaInstance, and both schema namespaces in scope, the setters also write xsi:type or
  /// xsi:nil.
  void SetAsString(std::string_view value) { SetAsVariant(value); }
  void SetAsAnsiString(const ByteString& value) { SetAsString(value.str()); }
  void SetAsBoolean(bool value) { SetAsVariant(value); }
  void SetAsInteger(int value) { SetAsVariant(value); }
  void SetAsInt64(int64_t value) { SetAsVariant(value); }
  void SetAsDouble(double value) { SetAsVariant(value); }
  void SetAsDateTime(TDateTime value) { SetAsVariant(value); }
  void SetAsVariant(const Variant& value);
  void SetAsValue(const TValue& value);

  /// Whether there is an xsi:nil attribute, whatever its value.
  bool IsNil() const;
  /// The registered type that xsi:type names, or null. Raises EQzDomException when that attribute is empty.
  const TTypeInfo* GetSchemaType() const;

  /// The attributes, in the order in which they stand among the children: a range, for a loop that may remove the one
  /// it stands on, that walks the children. Where the attributes come first, as in a loaded element, it stops at the
  /// first other child.
  class TAttributeRange {
   public:
    class iterator {
     public:
      iterator(const TQzDOMElement& element, TQzDOMAttribute* item)
          : FElement(&element), FItem(item), FNext(item ? element.EachAttribute().Next(item) : nullptr) {}
      TQzDOMAttribute* operator*() const { return FItem; }
      iterator& operator++() { return *this = iterator(*FElement, FNext); }
      bool operator==(const iterator& other) const { return FItem == other.FItem; }

     private:
      const TQzDOMElement* FElement;
      TQzDOMAttribute* FItem;
      TQzDOMAttribute* FNext;
    };

    explicit TAttributeRange(const TQzDOMElement& element) : FElement(element) {}
    iterator begin() const { return iterator(FElement, First()); }
    iterator end() const { return iterator(FElement, nullptr); }

    TQzDOMAttribute* First() const { return Seek(FElement.FirstChild(), true); }
    TQzDOMAttribute* Last() const {
      if (!FElement.FAttributesLead) return Seek(FElement.LastChild(), false);
      TQzDOMAttribute* last = First();
      for (TQzDOMAttribute* next = last; next; next = Next(next)) last = next;
      return last;
    }
    TQzDOMAttribute* Next(const TQzDOMAttribute* item) const { return Seek(item->NextSibling(), true); }
    TQzDOMAttribute* Previous(const TQzDOMAttribute* item) const {
      return Seek(FElement.FChildren.Previous(item), false);
    }

   private:
    /// The first attribute from `node` on, forwards or backwards.
    TQzDOMAttribute* Seek(TQzDOMNode* node, bool forwards) const {
      while (node && node->GetNodeType() != ntAttribute) {
        if (forwards && FElement.FAttributesLead) return nullptr;
        node = forwards ? node->NextSibling() : FElement.FChildren.Previous(node);
      }
      return static_cast<TQzDOMAttribute*>(node);
    }

    const TQzDOMElement& FElement;
  };
  TAttributeRange EachAttribute() const { return TAttributeRange(*this); }

 protected:
  void SetParentNode(TQzDOMNode* parent) override;
  void ChildAdded(TQzDOMNode& child) override;
  void ChildRemoved(TQzDOMNode& child) override;
  void KeepNamespaces(const TQzDOMNode& source) override;

 private:
  friend class TQzDOMAttribute;
  friend class TQzDOMNodeListBase;
  friend class TQzDOMParser;

  explicit TQzDOMElement(const TName& name) : TBranchNode(ntElement, name) {}

  /// What Link does for a new node of a load that joins this element, made by the same load: no lists to tell, no
  /// namespaces to settle, and the child goes last. The builder knows what kind of node it adds, and an element's own
  /// xml:space attribute (the last, when several), from making it.
  void LinkLoaded(TQzDOMNode& child);
  void LinkLoaded(TQzDOMAttribute& attribute);
  void LinkLoaded(TQzDOMElement& element, const TQzDOMAttribute* ownSpace);

  template <class Node>
  Node* Insert(std::unique_ptr<Node> made, TQzDOMPosition position, TQzDOMNode* refChild);
  template <class Node>
  Node* FindOrAppend(std::string_view name, TQzDOMSelectOptions options, TQzDOMNodeClass nodeClass);
  Ref<TQzDOMElementList> ElementsNamed(std::string_view nodeName, bool recursive);
  std::string InnerXML(bool formatted) const;
  void AppendText(std::string& text) const;

  /// Nothing for a prefix that is not declared.
  std::optional<std::string> ResolvePrefix(std::string_view prefix) const;
  TQzDOMAttribute* FindOwnDeclaration(std::string_view prefix) const;
  /// The first of its own declarations, in order, that `test` takes.
  template <class Test>
  TQzDOMAttribute* FirstOwnDeclaration(const Test& test) const;
  /// Null where a walk of the children finds the declarations soon.
  const TDeclarations* DeclarationIndex() const;
  std::vector<TQzDOMAttribute*> DeclarationsInScope() const;
  TQzDOMAttribute* FindNamespaceInScope(std::string_view namespaceURI) const;
  void Declare(std::string_view prefix, std::string_view namespaceURI, TQzDOMNode* before = nullptr);
  void DeclarationsChanged();
  void Borrow(const TQzDOMElement& source);
  void DeclareKeptNamespaces();

  static constexpr std::string_view SpaceAttribute = "xml:space";
  static bool IsSpaceAttribute(std::string_view qualifiedName) { return SameText(qualifiedName, SpaceAttribute); }
  const TQzDOMAttribute* FindSpaceAttribute() const;
  void PassOnPreserveSpace(bool value);

  std::optional<std::string> SchemaTypeName() const;
  void SetTypedValue(std::string escaped, const TTypeInfo* type);
};

/// The node as an element; null when it is null or of another kind.
inline TQzDOMElement* AsElement(TQzDOMNode* node) {
  return node && node->GetNodeType() == ntElement ? static_cast<TQzDOMElement*>(node) : nullptr;
}
inline const TQzDOMElement* AsElement(const TQzDOMNode* node) { return AsElement(const_cast<TQzDOMNode*>(node)); }

inline TQzDOMElement* TQzDOMElement::ParentElement() const { return AsElement(FParent); }

}  // namespace qz
