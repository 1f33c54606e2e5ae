/*
 * Finds the settings that a node or list works under. GetDocument climbs the parents to a
 * document, whose collation and match option apply, with defaults outside one; CollationFor and
 * MatchOptionFor let the options of a single lookup override them.
 */
#include "xml/dom/Object.h"

#include "xml/dom/Document.h"

namespace qz {

void TQzDOMObject::operator delete(TQzDOMObject* object, std::destroying_delete_t) noexcept {
  // A destroying delete runs before the destructor, so FInArena can still be read here.
  TArena::Delete(object, object->FInArena);
}

// A loop, not a call a level: a tree built through the API may be as deep as memory allows.
TQzDOMDocument* TQzDOMObject::GetDocument() const {
  const TQzDOMObject* top = this;
  while (top->FParent) top = top->FParent;
  // A detached subtree ends at some other node and a free-standing list at itself, with ntUnknown;
  // both give null.
  return top->FNodeType == ntDocument ? const_cast<TQzDOMDocument*>(static_cast<const TQzDOMDocument*>(top)) : nullptr;
}

TQzXPathCollationClass TQzDOMObject::GetCollation() const {
  const TQzDOMDocument* document = GetDocument();
  return document ? document->GetCollation() : DefaultXPathCollation;
}

TQzDOMSelectMatchOption TQzDOMObject::GetSelectMatchOption() const {
  const TQzDOMDocument* document = GetDocument();
  return document ? document->GetSelectMatchOption() : DefaultSelectMatchOption;
}

TQzXPathCollationClass TQzDOMObject::CollationFor(TQzDOMSelectOptions options) const {
  if (!options.Contains(soCaseSensitive)) {
    return options.Contains(soCaseInsensitive) ? TQzXPathCollationASCIICI::Class() : GetCollation();
  }
  if (options.Contains(soCaseInsensitive)) {
    throw Exception("It is not possible to specify both soCaseSensitive and soCaseInsensitive!");
  }
  return TQzXPathCollationCodepoint::Class();
}

TQzDOMSelectMatchOption TQzDOMObject::MatchOptionFor(TQzDOMSelectOptions options) const {
  // soLocalName wins even when soQualifiedName is given too.
  if (options.Contains(soLocalName)) return soLocalName;
  return !options.Contains(soQualifiedName) && GetSelectMatchOption() == soLocalName ? soLocalName : soQualifiedName;
}

}  // namespace qz
