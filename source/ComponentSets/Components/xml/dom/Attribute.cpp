/*
 * Implements attributes, whose values are stored escaped and whose namespaces follow from the
 * declarations in scope at their element. While an attribute has no parent, its namespace waits in
 * PendingURI; joining an element turns that into a prefix already declared there or a new
 * declaration. Changes to a name are reported to the element, because they can make or unmake a
 * declaration.
 */
#include "xml/dom/Attribute.h"

#include "xml/dom/Element.h"
#include "xml/dom/NodeExtras.h"
#include "xml/sax/Namespaces.h"
#include "xml/utils/Escaping.h"

namespace qz {

TQzDOMElement* TQzDOMAttribute::Owner() const { return AsElement(FParent); }

TQzDOMAttribute* TQzDOMAttribute::NextAttribute() const {
  return Owner() ? Owner()->EachAttribute().Next(this) : nullptr;
}

TQzDOMAttribute* TQzDOMAttribute::PreviousAttribute() const {
  return Owner() ? Owner()->EachAttribute().Previous(this) : nullptr;
}

std::string TQzDOMAttribute::GetNodeValue() const { return QzXMLToStr(FNodeValue); }

void TQzDOMAttribute::SetNodeValue(std::string_view value) {
  // Checked before the assignment, so that a refused value leaves the old one in place.
  CheckCharacters(value, false);
  FNodeValue.Assign(QzStrToXML(value, false, true));
  // A value with memory of its own needs its destructor run. Pinning keeps the arena from being
  // freed in one go, which would leak that memory.
  if (!FNodeValue.Borrowed()) PinArena();
}

// Renaming "a" to "xmlns:a" makes a declaration out of a plain attribute, so the element must be
// told.
void TQzDOMAttribute::SetQualifiedName(std::string_view name) {
  TQzDOMNode::SetQualifiedName(name);
  if (Owner()) Owner()->DeclarationsChanged();
}

// Asked of every attribute that a path selects.
bool TQzDOMAttribute::IsNamespace() const {
  const TName& name = OwnName();
  const std::string_view text = name.Text;
  // For "xmlns:p" the local name starts at 6, which gives the prefix "xmlns". For "xmlns" it
  // starts at 0, so the prefix is empty and the whole name is compared. "p:xmlns" has the prefix
  // "p" and is no declaration.
  const std::string_view prefix = text.substr(0, name.LocalNameStart > 0 ? name.LocalNameStart - 1 : 0);
  return SameText(prefix.empty() ? text.substr(name.LocalNameStart) : prefix, "xmlns");
}

std::string_view TQzDOMAttribute::NamespacePrefix() const {
  QZ_ASSERT(IsNamespace());
  return GetPrefix().empty() ? std::string_view() : GetLocalName();
}

bool TQzDOMAttribute::Declares(std::string_view namespaceURI) const {
  return IsNamespace() && GetCollation()->SameText(GetNodeValue(), namespaceURI);
}

// The element's scope comes first, then the fixed meaning of "xml". The pending namespace counts
// only without a parent; an attached attribute with an unbound prefix has an empty namespace.
std::string TQzDOMAttribute::GetNamespaceURI() const {
  if (Owner()) {
    if (auto uri = Owner()->ResolvePrefix(GetPrefix())) return *std::move(uri);
  }
  if (GetPrefix() == "xml") return std::string(XMLNamespace::XML);
  const TExtras* extras = FParent ? nullptr : FindExtras();
  return extras ? extras->PendingURI.value_or("") : "";
}

const TQzDOMAttribute* TQzDOMAttribute::FindUsableDeclaration(const TQzDOMElement& owner,
                                                              std::string_view namespaceURI) const {
  const TQzDOMAttribute* declaration = owner.FindNamespaceInScope(namespaceURI);
  // With xmlns="u" in scope, "a" can use that declaration but "p:a" cannot, as it would lose its
  // prefix. With xmlns:q="u", both can.
  return declaration && (GetPrefix().empty() || !declaration->NamespacePrefix().empty()) ? declaration : nullptr;
}

void TQzDOMAttribute::CheckPrefixIsFree(const TQzDOMElement& owner, std::string_view namespaceURI) const {
  if (namespaceURI.empty() || IsNamespace() || FindUsableDeclaration(owner, namespaceURI)) return;
  const std::string_view prefix = GetPrefix();
  // Its own default declaration would move the element, and its unprefixed descendants, into the namespace.
  if (prefix.empty()) {
    throw EQzDomNamespace(Format(
        "An attribute without a prefix cannot be in the namespace \"%s\", which is not declared!", namespaceURI));
  }
  const auto bound = owner.ResolvePrefix(prefix);
  // A binding inherited from an ancestor may be overridden on the element. It may not if the
  // element's own name uses the prefix, or if the element already declares it: a new binding would
  // move the element or clash with that declaration.
  if (bound && bound != namespaceURI && (owner.GetPrefix() == prefix || owner.FindOwnDeclaration(prefix))) {
    throw EQzDomNamespace(Format("The prefix \"%s\" already stands for the namespace \"%s\"!", prefix, *bound));
  }
}

void TQzDOMAttribute::SetNamespaceURI(std::string_view namespaceURI) {
  TQzDOMElement* const owner = Owner();
  if (!owner) {
    Extras().PendingURI = namespaceURI;
    return;
  }
  if (namespaceURI.empty() || IsNamespace() || GetNamespaceURI() == namespaceURI) return;
  // A declaration in scope serves under its own prefix, rather than a second one under the prefix asked for.
  if (const auto* inScope = FindUsableDeclaration(*owner, namespaceURI)) return SetPrefix(inScope->NamespacePrefix());
  CheckPrefixIsFree(*owner, namespaceURI);
  owner->Declare(GetPrefix(), namespaceURI, this);
}

void TQzDOMAttribute::SetParentNode(TQzDOMNode* parent) {
  // Must come before the base call: once the parent is gone, the prefix can no longer be resolved.
  if (!parent) Extras().PendingURI = GetNamespaceURI();
  TQzDOMNode::SetParentNode(parent);
  // The exchange empties PendingURI before the namespace is applied, so it is used once. Testing
  // FHasExtras first avoids creating extras for attributes that have none.
  if (FHasExtras && Owner()) SetNamespaceURI(std::exchange(Extras().PendingURI, {}).value_or(""));
}

// A copy without a prefix must not bring a default namespace along: that would move the element it joins into it.
void TQzDOMAttribute::KeepNamespaces(const TQzDOMNode& source) {
  if (!GetPrefix().empty()) SetNamespaceURI(source.GetNamespaceURI());
}

Ref<TQzDOMNode> TQzDOMAttribute::CreateClone() const {
  Ref<TQzDOMNode> clone = TQzDOMNode::CreateClone();
  // Copies the escaped form directly, with no need to unescape and escape it again.
  static_cast<TQzDOMAttribute&>(*clone).FNodeValue.Assign(FNodeValue);
  return clone;
}

}  // namespace qz
