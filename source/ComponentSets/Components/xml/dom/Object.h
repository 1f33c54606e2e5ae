#pragma once

#include <new>

#include "Platform/rtl/Arena.h"
#include "common/uQzObject.h"
#include "xml/dom/Types.h"

namespace qz {

/// A node or a list of nodes. It takes its settings from its document, and outside one from the defaults.
class TQzDOMObject : public TQzObject {
 public:
  QZ_DECLARE_CLASS(TQzDOMObject);

  /// The nodes that one load makes share an arena, which goes with the last of them; others come from the heap.
  static void* operator new(size_t size) { return ::operator new(size); }
  static void operator delete(void* object) noexcept { ::operator delete(object); }
  static void operator delete(TQzDOMObject* object, std::destroying_delete_t) noexcept;

  /// Null outside a document.
  virtual TQzDOMDocument* GetDocument() const;
  virtual TQzXPathCollationClass GetCollation() const;
  virtual bool GetCaseSensitive() const { return GetCollation() != TQzXPathCollationASCIICI::Class(); }
  virtual TQzDOMSelectMatchOption GetSelectMatchOption() const;

  /// What a lookup with these options uses. The first raises Exception when they hold both case options.
  TQzXPathCollationClass CollationFor(TQzDOMSelectOptions options) const;
  TQzDOMSelectMatchOption MatchOptionFor(TQzDOMSelectOptions options) const;

 protected:
  // Set by the loader, which alone makes objects in an arena: nodes of exactly the class that their type stands for.
  // The flag tells where the memory goes back to, so that a block needs no header saying so. A byte of its own, apart
  // from the bits that edits write: a thread that drops a Ref reads it while another may be using the tree.
  bool FInArena = false;
  // A node's, here in the bytes after the count, where they take no room of their own. An element's xml:space state.
  bool FPreserveSpace : 1 = DefaultPreserveCase;
  mutable bool FHasExtras : 1 = false;
  // Whether a node is a detail::TNamedNode, and a detail::TBranchNode. Set by their constructors.
  bool FHasName : 1 = false;
  bool FHoldsChildren : 1 = false;
  // Whether a node of a kind without a name in place has one aside.
  bool FRenamed : 1 = false;
  // An element's attributes stand among its children, so they need no chain of their own. While none stands after a
  // child of another kind, as in a loaded element, a walk of them stops at the first such child.
  bool FAttributesLead : 1 = true;
  TQzDOMNodeType FNodeType = ntUnknown;
  /// A node's parent, or the node that a list belongs to.
  TQzDOMNode* FParent = nullptr;

 private:
  friend class TQzDOMParser;

  static void* operator new(size_t size, TArena* arena) { return arena->AllocateUnmarked(size); }
  static void operator delete(void* object, TArena*) noexcept { TArena::FreeUnmarked(object); }
};

}  // namespace qz
