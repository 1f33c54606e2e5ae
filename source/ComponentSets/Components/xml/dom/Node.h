#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Event.h"
#include "Platform/rtl/Stream.h"
#include "xml/dom/Chain.h"
#include "xml/dom/Object.h"
#include "xml/serialization/Serializable.h"

namespace qz {

class IQzSAXLocator;
class TQzDOMNodeImpl;

/// Gets the locator, the message and `handled`.
using TQzDOMParseError = Event<IQzSAXLocator*, std::string_view, bool&>;
class TQzDOMNodeListBase;
struct TQzSAXInput;
namespace detail {
class TNamedNode;
class TBranchNode;
class TContent;
}  // namespace detail

/// A class that descends from TQzDOMNode, such as `TypeOf<TQzDOMText>()`.
using TQzDOMNodeClass = TClass;

/// Splits at the first colon. Without one, the prefix is empty.
inline void SplitQualifiedName(std::string_view qualifiedName, std::string_view& localName, std::string_view& prefix) {
  const size_t colon = qualifiedName.find(':');
  prefix = qualifiedName.substr(0, colon == qualifiedName.npos ? 0 : colon);
  localName = qualifiedName.substr(colon + 1);
}
std::string JoinQualifiedName(std::string_view prefix, std::string_view localName);

namespace detail {
template <size_t Size>
struct TFixedName {
  constexpr TFixedName(const char (&text)[Size]) { std::copy_n(text, Size, Text); }
  char Text[Size];
};
}  // namespace detail

/// A node of the tree. An element's attributes are among its children.
///
/// A parent owns its children, and the plain pointers that the DOM hands out are good while their nodes stay in the
/// tree. A Ref keeps a node alive wherever it goes, and with it all its ancestors; so a node must not hold a Ref to its
/// own descendant. One thread at a time may use a tree, even to read it.
///
/// A tree built through these operations has no depth limit: none of them, nor the writers, takes a frame of the
/// stack a level, so a tree too deep to load (see LoadFromStream) is freed, written, copied and searched all the same.
/// A new node costs the same at any depth; a lookup by name, as in SetAttribute, asks the document for its settings,
/// and so takes time that grows with the node's depth.
class TQzDOMNode : public TQzDOMObject, public virtual IQzSerializable {
 public:
  static constexpr std::string_view IID = "{5BA39F9D-B914-4685-9D31-0C7D618FF832}";
  QZ_DECLARE_CLASS(TQzDOMNode);

  TQzDOMNode() : TQzDOMNode(ntUnknown) {}
  [[gnu::always_inline]] ~TQzDOMNode() override {
    if (!FHoldsChildren && FirstChild()) DropChildren();
    if (FHasExtras) DropExtras();
  }

  void AddRef() const noexcept final;
  void Release() const noexcept final;

  TQzDOMNodeType GetNodeType() const { return FNodeType; }
  /// Only a document's ever changes.
  virtual TQzDOMLoadState GetLoadState() const { return lsUninitialized; }

  // Names. The views are good until the node is renamed. An element, an attribute or a processing instruction that is
  // renamed, or that joins a parent through any of the operations below, must have a name that the reader would take
  // back whole (QzIsXMLName), or EQzDomInvalidCharacter is raised. What a load builds is not checked.

  const std::string& GetQualifiedName() const { return Name().Text; }
  const std::string& GetNodeName() const { return Name().Text; }
  std::string_view GetLocalName() const {
    const TName& name = Name();
    return std::string_view(name.Text).substr(name.LocalNameStart);
  }
  std::string_view GetPrefix() const {
    const TName& name = Name();
    return {name.Text.data(), name.LocalNameStart > 0 ? name.LocalNameStart - 1 : 0};
  }
  virtual void SetQualifiedName(std::string_view name);
  virtual void SetPrefix(std::string_view prefix) { SetQualifiedName(JoinQualifiedName(prefix, GetLocalName())); }
  /// What the prefix stands for at this place in the tree.
  virtual std::string GetNamespaceURI() const { return FParent ? FParent->GetNamespaceURI() : ""; }
  /// Such as `/a/b/@c`. An element that has the attribute `idAttribName` ends in a predicate: `/a/b[@id="5"]`.
  std::string NodePath(bool localNames = false, std::string_view idAttribName = {}) const;

  // Content. Where a kind of node has none, it reads as empty and setting it raises EQzDomNotSupported. A value that
  // holds a character XML cannot hold, such as U+0001, raises EQzDomInvalidCharacter and is not stored, whichever
  // setter it comes through; a load keeps what it reads.

  virtual std::string GetNodeValue() const { return {}; }
  virtual void SetNodeValue(std::string_view value);
  virtual std::string GetText() const { return {}; }
  virtual std::string GetInnerXML() const { return {}; }
  virtual std::string GetFormattedInnerXML() const { return {}; }
  virtual void SetInnerXML(std::string_view xml);
  virtual void NormalizeTextNodes() {}
  /// Whether xml:space="preserve" holds here.
  virtual bool GetPreserveSpace() const { return FParent ? FParent->GetPreserveSpace() : DefaultPreserveCase; }

  // Navigation. A node that is not there is null.

  TQzDOMDocument* Document() const { return GetDocument(); }
  TQzDOMNode* ParentNode() const { return FParent; }
  TQzDOMNode* FirstChild() const { return Children().First(); }
  TQzDOMNode* LastChild() const { return Children().Last(); }
  TQzDOMNode* NextSibling() const { return FSiblings.Next; }
  TQzDOMNode* PreviousSibling() const { return FParent ? FParent->Children().Previous(this) : nullptr; }
  /// Counts them.
  int NodeCount() const;
  bool HasChilds() const { return FirstChild(); }
  virtual bool HasAttributes() const { return false; }
  /// A list that follows the changes of the tree. It is made when first asked for.
  TQzDOMNodeList* GetChildNodes();

  // Editing.

  /// Adds a node that comes from MakeRef or from a tree, which it then leaves. Raises EQzDomHierarchyRequest for this
  /// node itself, an ancestor or a document.
  virtual TQzDOMNode* AddChild(TQzDOMNode* node, TQzDOMNode* refNode = nullptr, TQzDOMPosition position = rdpLast);
  TQzDOMNode* AddChild(TQzDOMNodeClass nodeClass, TQzDOMNode* refNode = nullptr, TQzDOMPosition position = rdpLast);
  virtual TQzDOMNode* AppendChild(TQzDOMNode* node) { return AddChild(node); }
  /// Without a reference node, the new child comes first.
  TQzDOMNode* InsertBefore(TQzDOMNode* node, TQzDOMNode* refNode) { return AddChild(node, refNode, rdpBefore); }
  /// Frees the child unless a Ref holds it. Raises EQzDomNotFound for another node.
  virtual void RemoveChild(TQzDOMNode* child);
  /// Removes all children, attributes included.
  virtual void Clear();
  /// A copy without a parent. Without its children, an element also comes without its attributes.
  virtual Ref<TQzDOMNode> CloneNode(bool includeChildNodes) const;

  // Paths: see docs/xpath.md.

  TQzDOMNode* SelectSingleNode(std::string_view nodePath, TQzDOMSelectOptions options = {});
  Ref<TQzDOMNodeList> CreateNodeList(std::string_view nodePath, TQzDOMSelectOptions options = {});

  // Reading and writing.

  /// Appends the XML, or JSON (see TQzSAXJSONReader), in the rest of the stream. Blank text is dropped unless space is
  /// preserved. Bad input, or nesting beyond MaxNestingDepth, raises EQzDomSyntax; what was built until then stays.
  virtual void LoadFromStream(TStream& stream, TCodePage codePage);
  /// The events of a load into this node, whatever its kind. Setting `handled` in the fatal one lets the reader's own
  /// exception end the load, in place of EQzDomSyntax. The readers give no occasion for the other two.
  TQzDOMParseError& OnParseFatalError();
  TQzDOMParseError& OnParseWarning();
  TQzDOMParseError& OnParseError();
  /// Formatting starts each element on a new line, except at the very start of the stream. A character that the code
  /// page lacks is written as a reference. What XML has no form for raises, and nothing is written: "--" in a
  /// comment or "?>" in an instruction's data EQzDomInvalidCharacter, two attributes of one name, or of one local
  /// name with prefixes that stand for one namespace, EQzDomInUseAttribute. A load lets either pass.
  virtual void SaveToStream(TStream& stream, TCodePage codePage, bool formatted) const;
  /// An element, or a document's root, becomes the one member of an object; docs/xml.md shows the shape.
  virtual void SaveToJSONStream(TStream& stream, TCodePage codePage, bool formatted) const;
  std::string GetXML() const;
  std::string GetFormattedXML() const;

  bool CanSerialize(TQzSerializeFormat format) override;
  /// Unformatted. With the parameter "excluderoot=true", JSON comes without its outer braces.
  TQzSerializedData Serialize(TQzSerializeFormat format, const TStringList* params = nullptr) override;

  /// Applies an XSLT 1.0 style sheet, which can reach neither files nor the network. Failures raise EXsltError.
  void Transform(const TQzDOMNode* stylesheet, std::string& output) const;
  void Transform(std::string_view stylesheetFileName, std::string& output) const;
  Ref<TQzDOMDocument> Transform(const TQzDOMNode* stylesheet) const;
  Ref<TQzDOMDocument> Transform(std::string_view stylesheetFileName) const;

  /// The children for a range-based loop, which may remove the one it stands on. Costs nothing.
  const auto& EachChild() const { return Children(); }

 protected:
  /// Raises EQzDomInvalidCharacter for a character that no XML document can hold, such as U+0001, standing in `text`
  /// or, where `escaped`, written as a character reference.
  static void CheckCharacters(std::string_view text, bool escaped);
  // A loaded node that comes to be held, moved, or to own memory, keeps its arena from going back unwalked.
  void PinArena() const noexcept {
    if (FInArena) TArena::Of(this)->Pin();
  }
  /// A name with where its local part starts. Most nodes share one that lasts as long as they do, a constant or one
  /// kept with a loaded tree, which saves memory and copies; a renamed node owns its own.
  struct TName {
    std::string Text;
    uint32_t LocalNameStart;
    bool Owned;
  };
  /// Past the first colon, else 0.
  static constexpr uint32_t LocalNameStartOf(std::string_view name) {
    return static_cast<uint32_t>(name.find(':') + 1);
  }
  /// Never freed, since a node may be freed as late as the end of the program.
  template <detail::TFixedName Text>
  static const TName& Constant() {
    static const TName& name = *new TName{Text.Text, LocalNameStartOf(Text.Text), false};
    return name;
  }
  // Inlined, so that a load's constructors fold the set-up of the virtual bases into one. A node made without a name
  // has that of its kind, such as "#text".
  [[gnu::always_inline]] explicit TQzDOMNode(TQzDOMNodeType type) { FNodeType = type; }
  TQzDOMNode(TQzDOMNodeType type, std::string_view name) : TQzDOMNode(type) { SetName(name); }

  /// Raises EInvalidCast for a class that is no node's.
  static Ref<TQzDOMNode> CreateNode(TQzDOMNodeClass nodeClass);
  /// The same, for a node that nothing counts yet.
  static std::unique_ptr<TQzDOMNode> MakeNode(TQzDOMNodeClass nodeClass);
  /// A node of the same class with the same name and data.
  virtual Ref<TQzDOMNode> CreateClone() const;

  /// Runs when the node has joined a parent's children, and with null before it leaves them to live on.
  virtual void SetParentNode(TQzDOMNode* parent) { FParent = parent; }
  virtual void ChildAdded(TQzDOMNode& /*child*/) {}
  /// While the child still stands among the others.
  virtual void ChildRemoved(TQzDOMNode& /*child*/) {}
  /// Has a node that no longer sees the ancestors of `source`, itself or its original, remember their namespaces.
  virtual void KeepNamespaces(const TQzDOMNode& /*source*/) {}

  void Load(const TQzSAXInput& input);
  /// Fire the events above.
  virtual void DoDOMParseWarning(IQzSAXLocator* locator, std::string_view message, bool& handled);
  virtual void DoDOMParseError(IQzSAXLocator* locator, std::string_view message, bool& handled);
  virtual void DoDOMParseFatalError(IQzSAXLocator* locator, std::string_view message, bool& handled);

 private:
  friend class TQzDOMAttribute;
  friend class TQzDOMElement;
  friend class TQzDOMParser;
  friend class TQzDOMNodeImpl;
  friend class detail::TContent;

  // Kept aside, by node, for the few nodes that have them: a pointer in every node would cost a tree more than all of
  // them together. FHasExtras tells which nodes have them.
  struct TExtras;
  struct TDeclarations;
  TExtras& Extras() const;
  /// Null for a node without them.
  TExtras* FindExtras() const { return FHasExtras ? &Extras() : nullptr; }
  void DropExtras() const noexcept;
  void FireParseEvent(size_t index, IQzSAXLocator* locator, std::string_view message, bool& handled) const;
  TQzDOMNodeListBase* GetList(TQzDOMListContent content);
  void SetName(std::string_view name);
  /// Raises unless a node of this kind could be written with this name.
  void CheckName(std::string_view name) const;
  // Gives back the loaded nodes that go without their destructors, a batch of one arena at a time: one locked
  // instruction a batch rather than one a node.
  using TSweep = TArena::Batch;
  static void Drop(TQzDOMNode& child, TSweep& sweep) noexcept;
  void DropChildren() noexcept;
  bool OwnsNothing() const;
  void Link(TQzDOMNode& child, TQzDOMNode* before);
  void Unlink(TQzDOMNode& child);
  void CheckCanAdopt(const TQzDOMNode* node) const;
  Ref<TQzDOMNode> CloneTree() const;

  detail::ChainLinks<TQzDOMNode> FSiblings;

 protected:
  using TChildren = detail::Chain<TQzDOMNode, &TQzDOMNode::FSiblings>;

 private:
  friend class detail::TNamedNode;
  friend class detail::TBranchNode;

  // Elements, attributes, processing instructions and documents hold their name in place. Those of the other kinds
  // follow from the kind, unless they are renamed, which few are: they keep the new one with their extras.
  const TName& Name() const;
  const TName& UnnamedName() const;
  static const TName& KindName(TQzDOMNodeType type);

  // Elements and documents hold their children's chain in place. The other kinds seldom have children, so they keep
  // it with their extras, which saves a pointer in most of the nodes of a tree.
  const TChildren& Children() const;
  TChildren& ChildrenToChange();
  const TChildren& ChildrenAside() const;
};

namespace detail {

/// The kinds of node that hold their name in place.
class TNamedNode : public TQzDOMNode {
 protected:
  [[gnu::always_inline]] TNamedNode(TQzDOMNodeType type, const TName& name) : TQzDOMNode(type), FName(&name) {
    FHasName = true;
  }
  TNamedNode(TQzDOMNodeType type, std::string_view name) : TNamedNode(type, Constant<"">()) { SetName(name); }
  [[gnu::always_inline]] ~TNamedNode() override {
    if (FName->Owned) delete FName;
  }
  /// The node's name, without asking which kind of node this is.
  const TName& OwnName() const { return *FName; }

 private:
  friend class qz::TQzDOMNode;

  const TName* FName;
};

/// The kinds of node that hold their chain of children in place.
class TBranchNode : public TNamedNode {
 public:
  // The same as the node's, without asking which kind of node this is.
  TQzDOMNode* FirstChild() const { return FChildren.First(); }
  TQzDOMNode* LastChild() const { return FChildren.Last(); }
  bool HasChilds() const { return FChildren.First(); }
  const TChildren& EachChild() const { return FChildren; }

 protected:
  [[gnu::always_inline]] TBranchNode(TQzDOMNodeType type, const TName& name) : TNamedNode(type, name) {
    FHoldsChildren = true;
  }
  TBranchNode(TQzDOMNodeType type, std::string_view name) : TNamedNode(type, name) { FHoldsChildren = true; }
  // Here, while the chain is still part of the node.
  [[gnu::always_inline]] ~TBranchNode() override {
    if (FChildren.First()) DropChildren();
  }

  TChildren FChildren;

 private:
  friend class qz::TQzDOMNode;
};

}  // namespace detail

inline const TQzDOMNode::TName& TQzDOMNode::Name() const {
  return FHasName ? *static_cast<const detail::TNamedNode*>(this)->FName : UnnamedName();
}

inline const TQzDOMNode::TChildren& TQzDOMNode::Children() const {
  return FHoldsChildren ? static_cast<const detail::TBranchNode*>(this)->FChildren : ChildrenAside();
}

}  // namespace qz
