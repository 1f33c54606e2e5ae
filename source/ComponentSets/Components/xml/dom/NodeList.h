#pragma once

#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/rtl/Variant.h"
#include "xml/dom/Node.h"

namespace qz {

class TQzDOMNameTest;

inline constexpr std::string_view cQzDOMEmptyList = "Failed to get the first node!\r\nThe list contains no nodes.";

/// Walks a list by position, so it is safe while the list changes.
template <class List>
class TQzDOMListEnumerator {
 public:
  explicit TQzDOMListEnumerator(const List& list) : FList(&list) {}

  auto* operator*() const { return FList->GetItem(FIndex); }
  TQzDOMListEnumerator& operator++() {
    ++FIndex;
    return *this;
  }
  bool operator==(std::default_sentinel_t) const { return FIndex >= FList->Count(); }

 private:
  const List* FList;
  int FIndex = 0;
};

/// What every list offers by name: the last node of a name, and its removal. Query a list for it.
class IQzDOMNamedNodeList : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{097B7F7F-8C68-41A0-BBDF-39262A80488E}";

  /// The LAST node of that name, or null. soCreate is refused.
  virtual TQzDOMNode* Find(std::string_view nodeName, TQzDOMSelectOptions options = {}) const = 0;
  /// The same; an empty URI stands for any namespace.
  virtual TQzDOMNode* Find(std::string_view namespaceURI, std::string_view localName) const = 0;
  /// These return the node, or null when it was not in the list.
  virtual Ref<TQzDOMNode> Delete(std::string_view nodeName, TQzDOMSelectOptions options = {}) = 0;
  virtual Ref<TQzDOMNode> Delete(std::string_view namespaceURI, std::string_view localName) = 0;
};

/// An ordered list of nodes, of one of two kinds.
///
/// A node's own list shows some of its children and follows the tree; adding and deleting there add and remove
/// children, and a Ref to the list keeps the node alive. A free-standing list, such as a selection, keeps its nodes
/// alive and never changes their tree.
class TQzDOMNodeListBase : public TQzDOMObject, public virtual IQzDOMNamedNodeList {
 public:
  static constexpr std::string_view IID = "{D7121E5A-EB0A-49D1-8E27-7AE65BD913CA}";

  ~TQzDOMNodeListBase() override;

  void AddRef() const noexcept final { FParent ? FParent->AddRef() : TQzDOMObject::AddRef(); }
  void Release() const noexcept final { FParent ? FParent->Release() : TQzDOMObject::Release(); }

  int Count() const { return static_cast<int>(Nodes().size()); }
  /// Raises EListError outside the list.
  TQzDOMNode* GetItem(int index) const;
  /// These raise EQzDomNotFound for an empty list.
  TQzDOMNode* First() const;
  TQzDOMNode* Last() const;
  /// Null at either end. For a node that is not in the list, Next gives the first node and Previous raises EListError.
  TQzDOMNode* Next(const TQzDOMNode* refNode) const;
  TQzDOMNode* Previous(const TQzDOMNode* refNode) const;
  bool ContainsNode(const TQzDOMNode* node) const { return IndexOf(node) >= 0; }

  TQzDOMNode* Find(std::string_view nodeName, TQzDOMSelectOptions options = {}) const override;
  TQzDOMNode* Find(std::string_view namespaceURI, std::string_view localName) const override;

  /// Raises EQzDomHierarchyRequest for a kind of node that the list does not hold.
  TQzDOMNode* Add(TQzDOMNode* node, TQzDOMNode* refNode, TQzDOMPosition position);
  TQzDOMNode* Add(TQzDOMNode* node, TQzDOMAbsPosition position = rdpLast) { return Add(node, nullptr, position); }
  TQzDOMNode* Add(TQzDOMNode* node, TQzDOMRelPosition position, TQzDOMNode* refNode);
  /// These return the node, or null when it was not in the list.
  Ref<TQzDOMNode> Delete(TQzDOMNode* node);
  Ref<TQzDOMNode> Delete(std::string_view nodeName, TQzDOMSelectOptions options = {}) override {
    return Delete(Find(nodeName, options));
  }
  Ref<TQzDOMNode> Delete(std::string_view namespaceURI, std::string_view localName) override {
    return Delete(Find(namespaceURI, localName));
  }
  void Clear();

 protected:
  explicit TQzDOMNodeListBase(TQzDOMListContent content) : FContent(content) {}

 private:
  friend class TQzDOMNode;

  static std::unique_ptr<TQzDOMNodeListBase> CreateView(TQzDOMNode& owner, TQzDOMListContent content);
  void NodeLinked(TQzDOMNode& child);
  void NodeUnlinked(TQzDOMNode& child);

  const std::vector<TQzDOMNode*>& Nodes() const;
  bool Holds(const TQzDOMNode& node) const;
  int IndexOf(const TQzDOMNode* node) const;
  TQzDOMNode* Find(const TQzDOMNameTest& test) const;
  void CheckWritable() const;

  TQzDOMListContent FContent;
  mutable bool FStale = false;
  // Where the last search ended, which makes a walk with Next or Previous linear.
  mutable size_t FHint = 0;
  mutable std::vector<TQzDOMNode*> FNodes;
};

class TQzDOMNodeList : public TQzDOMNodeListBase {
 public:
  TQzDOMNodeList() : TQzDOMNodeListBase(TQzDOMListContent::Children) {}
};

class TQzDOMElementList : public TQzDOMNodeListBase {
 public:
  static constexpr std::string_view IID = "{9D2F0EBC-7DF0-489E-ADCC-46ACB997589A}";

  TQzDOMElementList() : TQzDOMNodeListBase(TQzDOMListContent::Elements) {}

  TQzDOMElement* GetItem(int index) const;
  /// By position, by name, or by a path from the owning element, which "." stands for. What becomes of a missing name
  /// is up to the document's SelectCheckOption, or to `option`.
  TQzDOMElement* GetItem(const Variant& index) const;
  TQzDOMElement* GetItemEx(const Variant& index, TQzDOMSelectCheckOption option) const;
  TQzDOMElement* GetElement(const Variant& index) const { return GetItem(index); }
};

class TQzDOMAttrList : public TQzDOMNodeListBase {
 public:
  static constexpr std::string_view IID = "{7734B7C6-CDC5-49CD-ACE0-3CB47DECB269}";

  TQzDOMAttrList() : TQzDOMNodeListBase(TQzDOMListContent::Attributes) {}

  TQzDOMAttribute* GetItem(int index) const;
  TQzDOMAttribute* GetAttribute(int index) const { return GetItem(index); }
  /// The first declaration of that namespace, or null.
  TQzDOMAttribute* FindNamespace(std::string_view namespaceURI) const;
};

// A range-based loop takes a list, or a Ref to one: `for (auto* node : document->CreateNodeList("//a"))`.

template <std::derived_from<TQzDOMNodeListBase> List>
TQzDOMListEnumerator<List> begin(const List& list) {
  return TQzDOMListEnumerator<List>(list);
}
template <std::derived_from<TQzDOMNodeListBase> List>
TQzDOMListEnumerator<List> begin(const Ref<List>& list) {
  return TQzDOMListEnumerator<List>(*list);
}
inline std::default_sentinel_t end(const TQzDOMNodeListBase&) { return {}; }
template <std::derived_from<TQzDOMNodeListBase> List>
std::default_sentinel_t end(const Ref<List>&) {
  return {};
}

}  // namespace qz
