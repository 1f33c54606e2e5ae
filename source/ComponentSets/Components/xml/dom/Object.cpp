#include "xml/dom/Object.h"

#include "xml/dom/Node.h"

namespace qz {

void TQzDOMObject::operator delete(TQzDOMObject* object, std::destroying_delete_t) noexcept {
  TArena::Delete(object, object->FInArena);
}

TQzDOMDocument* TQzDOMObject::GetDocument() const { return FParent ? FParent->GetDocument() : nullptr; }

TQzXPathCollationClass TQzDOMObject::GetCollation() const {
  return FParent ? FParent->GetCollation() : DefaultXPathCollation;
}

TQzDOMSelectMatchOption TQzDOMObject::GetSelectMatchOption() const {
  return FParent ? FParent->GetSelectMatchOption() : DefaultSelectMatchOption;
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
  if (options.Contains(soLocalName)) return soLocalName;
  return !options.Contains(soQualifiedName) && GetSelectMatchOption() == soLocalName ? soLocalName : soQualifiedName;
}

}  // namespace qz
