// The shorthands that stand on path selection.

#include "xml/dom/Document.h"

namespace qz {
namespace {

void CheckWithoutRoot(std::string_view nodePath, TQzDOMSelectOptions options) {
  // Tested first, so with both options set the message names the path. With neither, this returns
  // and the caller supplies its own empty result.
  if (options.Contains(soRaise)) throw EQzDomNotFound(Format("There is no node for the given path \"%s\".", nodePath));
  if (options.Contains(soCreate)) {
    throw EQzDomNotFound("It is not possible to use XPath statements on documents without rootnode!");
  }
}

}  // namespace

TQzDOMElement* TQzDOMElement::SelectSingleElement(std::string_view nodePath, TQzDOMSelectOptions options) {
  TQzDOMNode* const node = SelectSingleNode(nodePath, options);
  // A path to an attribute, such as "@id", raises even without soRaise, whereas a path that finds
  // nothing passes through as null.
  if (node && !AsElement(node)) throw EInvalidCast(Format("The path \"%s\" does not select an element!", nodePath));
  return AsElement(node);
}

TQzDOMElement* TQzDOMDocument::SelectSingleElement(std::string_view nodePath, TQzDOMSelectOptions options) {
  if (nodePath.empty()) throw EQzDomNotFound("The specified nodePath is empty!");
  if (FRootNode) return FRootNode->SelectSingleElement(nodePath, options);
  CheckWithoutRoot(nodePath, options);
  return nullptr;
}

Ref<TQzDOMElementList> TQzDOMDocument::CreateElementList(std::string_view nodePath, TQzDOMSelectOptions options) {
  if (FRootNode) return FRootNode->CreateElementList(nodePath, options);
  CheckWithoutRoot(nodePath, options);
  // An empty list rather than null, so callers can loop over it unchecked.
  return MakeRef<TQzDOMElementList>();
}

TQzDOMElement* TQzDOMElementList::GetItem(const Variant& index) const {
  const TQzDOMDocument* document = GetDocument();
  return GetItemEx(index, document ? document->GetSelectCheckOption() : DefaultSelectCheckOption);
}

TQzDOMElement* TQzDOMElementList::GetItemEx(const Variant& index, TQzDOMSelectCheckOption option) const {
  // A position ignores `option`: outside the list it raises EListError even when missing names
  // would give null.
  if (index.GetKind() == vkInteger) return GetItem(index.ToInteger());
  if (index.GetKind() != vkText) throw EListError("Invalid idx value");

  const std::string& name = index.GetText();
  // "a:b" is matched by its qualified name, plain "b" by its local name.
  TQzDOMSelectOptions options = {GetCaseSensitive() ? soCaseSensitive : soCaseInsensitive,
                                 name.find(':') == name.npos ? soLocalName : soQualifiedName};
  if (option == coRaise) options.Include(soRaise);

  // A free-standing list has no element to start a path from or to add to.
  TQzDOMElement* found = AsElement(FParent);
  if (name != ".") {
    // A plain name is looked up in this list, where the last match wins. Creating needs the owning
    // element, because Find refuses soCreate; in a free-standing list even "a/b" is treated as a
    // name.
    const bool isPath = found && (option == coCreate || name.find('/') != name.npos);
    if (isPath && option == coCreate) options.Include(soCreate);
    found = isPath ? found->SelectSingleElement(name, options) : AsElement(Find(name, options));
  }
  // Still needed besides soRaise: "." in a free-standing list skips the lookup and leaves null.
  if (!found && option == coRaise) throw EListError(Format("There is no childelement with the name %s!", name));
  return found;
}

Variant TQzDOMElement::GetChildElementValue(const Variant& index) {
  // Under coCreate even this read can add the missing child.
  const TQzDOMElement* child = GetElements()->GetItem(index);
  return child ? child->GetAsVariant() : Variant::Null();
}

}  // namespace qz
