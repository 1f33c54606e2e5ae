#pragma once

#include "Platform/rtl/Arena.h"
#include "common/uQzObject.h"
#include "xml/dom/Types.h"

namespace qz {

/// A node or a list of nodes. It takes its settings from its document, and outside one from the defaults.
class TQzDOMObject : public TQzObject {
 public:
  QZ_DECLARE_CLASS(TQzDOMObject);

  /// The nodes that one load makes share an arena, which goes with the last of them; others come from the heap.
  static void* operator new(size_t size) { return TArena::Allocate(nullptr, size); }
  static void* operator new(size_t size, TArena* arena) { return TArena::Allocate(arena, size); }
  static void operator delete(void* object) noexcept { TArena::Free(object); }
  static void operator delete(void* object, TArena*) noexcept { TArena::Free(object); }

  /// Null outside a document.
  virtual TQzDOMDocument* GetDocument() const;
  virtual TQzXPathCollationClass GetCollation() const;
  virtual bool GetCaseSensitive() const { return GetCollation() != TQzXPathCollationASCIICI::Class(); }
  virtual TQzDOMSelectMatchOption GetSelectMatchOption() const;

  /// What a lookup with these options uses. The first raises Exception when they hold both case options.
  TQzXPathCollationClass CollationFor(TQzDOMSelectOptions options) const;
  TQzDOMSelectMatchOption MatchOptionFor(TQzDOMSelectOptions options) const;

 protected:
  /// A node's parent, or the node that a list belongs to.
  TQzDOMNode* FParent = nullptr;
};

}  // namespace qz
