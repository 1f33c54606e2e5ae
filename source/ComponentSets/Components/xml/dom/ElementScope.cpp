// What an element inherits: namespace declarations and xml:space.
//
// A prefix is resolved whenever somebody asks, by a walk up the tree, so editing never has anything to refresh. Only
// the top of a subtree that is cut loose or copied keeps a note of the namespaces it leaves behind.

#include "xml/dom/Element.h"
#include "xml/dom/NodeExtras.h"

namespace qz {
namespace {

constexpr int MaxAttributesToSearch = 32;

}  // namespace

TQzDOMAttribute* TQzDOMElement::FindOwnDeclaration(std::string_view prefix) const {
  TQzDOMAttribute* found = nullptr;
  const auto consider = [&](TQzDOMAttribute* declaration) {
    const std::string_view declared = declaration->NamespacePrefix();
    if (declared == prefix || (SameText(declared, prefix) && !GetCaseSensitive())) found = declaration;
  };

  int searched = 0;
  for (TQzDOMAttribute* attribute : EachAttribute()) {
    if (++searched > MaxAttributesToSearch) break;
    if (attribute->IsNamespace()) consider(attribute);
  }
  if (searched <= MaxAttributesToSearch) return found;
  found = nullptr;
  auto& index = Extras().Declarations;
  if (!index) {
    index.emplace();
    for (TQzDOMAttribute* attribute : EachAttribute()) {
      if (attribute->IsNamespace()) index->emplace(attribute->NamespacePrefix(), attribute);
    }
  }
  for (auto first = index->lower_bound(prefix), last = index->upper_bound(prefix); !found && last != first;) {
    consider((--last)->second);
  }
  return found;
}

void TQzDOMElement::DeclarationsChanged() {
  if (TExtras* extras = FindExtras()) extras->Declarations.reset();
}

std::optional<std::string> TQzDOMElement::ResolvePrefix(std::string_view prefix) const {
  const TQzDOMElement* top = this;
  for (const TQzDOMElement* element = this; element; element = element->ParentElement()) {
    top = element;
    if (const TQzDOMAttribute* declaration = element->FindOwnDeclaration(prefix)) return declaration->GetNodeValue();
  }
  const TExtras* extras = top->FindExtras();
  if (!extras) return std::nullopt;
  if (extras->PendingURI && top->GetPrefix() == prefix) return extras->PendingURI;
  const auto borrowed = extras->Borrowed.find(prefix);
  return borrowed != extras->Borrowed.end() ? std::optional(borrowed->second) : std::nullopt;
}

std::string TQzDOMElement::GetNamespaceURI() const {
  if (const TExtras* extras = FindExtras(); extras && extras->PendingURI) return *extras->PendingURI;
  return ResolvePrefix(GetPrefix()).value_or("");
}

void TQzDOMElement::SetNamespaceURI(std::string_view namespaceURI) {
  if (!FParent) {
    Extras().PendingURI = namespaceURI;
    return;
  }
  const bool declarable = GetPrefix().empty() || !namespaceURI.empty();
  if (declarable && GetNamespaceURI() != namespaceURI) Declare(GetPrefix(), namespaceURI);
}

void TQzDOMElement::Declare(std::string_view prefix, std::string_view namespaceURI, TQzDOMNode* before) {
  Ref<TQzDOMAttribute> declaration = FindOwnDeclaration(prefix);
  if (!declaration) {
    declaration = MakeRef<TQzDOMAttribute>(prefix.empty() ? "xmlns" : JoinQualifiedName("xmlns", prefix));
    AddChild(declaration.get(), before, before ? rdpBefore : rdpLast);
  }
  declaration->SetNodeValue(namespaceURI);
}

TQzDOMAttribute* TQzDOMElement::FindNamespace(std::string_view namespaceURI) const {
  for (const TQzDOMElement* element = this; element; element = element->ParentElement()) {
    for (TQzDOMAttribute* attribute : element->EachAttribute()) {
      if (attribute->Declares(namespaceURI)) return attribute;
    }
  }
  return nullptr;
}

std::vector<TQzDOMAttribute*> TQzDOMElement::DeclarationsInScope() const {
  std::vector<TQzDOMAttribute*> declarations;
  if (ParentElement()) declarations = ParentElement()->DeclarationsInScope();
  std::erase_if(declarations, [this](auto* inherited) { return FindOwnDeclaration(inherited->NamespacePrefix()); });
  for (TQzDOMAttribute* attribute : EachAttribute()) {
    if (attribute->IsNamespace()) declarations.push_back(attribute);
  }
  return declarations;
}

TQzDOMAttribute* TQzDOMElement::FindNamespaceInScope(std::string_view namespaceURI) const {
  for (TQzDOMAttribute* declaration : DeclarationsInScope()) {
    if (declaration->Declares(namespaceURI)) return declaration;
  }
  return nullptr;
}

void TQzDOMElement::KeepNamespaces(const TQzDOMNode& source) {
  const auto& original = static_cast<const TQzDOMElement&>(source);
  Borrow(*this, original);
  if (FindOwnDeclaration(GetPrefix())) return;
  // An element without a namespace stays so when it moves, but its copy falls in with its new surroundings.
  if (std::string uri = original.GetNamespaceURI(); !uri.empty() || &original == this) {
    Extras().PendingURI = std::move(uri);
  }
}

// Notes what `source` sees for the prefixes that `user`, in this subtree, uses and the subtree does not declare.
void TQzDOMElement::Borrow(const TQzDOMElement& user, const TQzDOMElement& source) {
  const auto borrow = [&](std::string_view prefix) {
    for (const TQzDOMElement* element = &user; element != ParentElement(); element = element->ParentElement()) {
      if (element->FindOwnDeclaration(prefix)) return;
    }
    if (const TExtras* extras = FindExtras(); extras && extras->Borrowed.contains(prefix)) return;
    if (auto uri = source.ResolvePrefix(prefix)) Extras().Borrowed.emplace(prefix, *std::move(uri));
  };
  if (&user != this) borrow(user.GetPrefix());
  for (TQzDOMNode* child : user.EachChild()) {
    if (const TQzDOMElement* element = AsElement(child)) {
      Borrow(*element, source);
    } else if (child->GetNodeType() == ntAttribute && !child->GetPrefix().empty()) {
      borrow(child->GetPrefix());
    }
  }
}

void TQzDOMElement::DeclareKeptNamespaces() {
  TExtras& extras = Extras();
  const auto own = std::exchange(extras.PendingURI, {});
  const auto borrowed = std::exchange(extras.Borrowed, {});
  if (own) SetNamespaceURI(*own);
  for (const auto& [prefix, uri] : borrowed) {
    const bool settled = (own && prefix == GetPrefix()) || FindOwnDeclaration(prefix);
    if (!settled && ResolvePrefix(prefix).value_or("") != uri) Declare(prefix, uri);
  }
}

void TQzDOMElement::SetParentNode(TQzDOMNode* parent) {
  if (!parent) KeepNamespaces(*this);
  TQzDOMNode::SetParentNode(parent);
  if (parent && FHasExtras) DeclareKeptNamespaces();

  if (const TQzDOMAttribute* own = FindSpaceAttribute()) {
    PassOnPreserveSpace(SameText(own->GetStoredValue(), "preserve"));
  } else {
    const bool inherited = ParentElement() ? ParentElement()->FPreserveSpace : DefaultPreserveCase;
    if (inherited != FPreserveSpace) PassOnPreserveSpace(inherited);
  }
}

const TQzDOMAttribute* TQzDOMElement::FindSpaceAttribute() const {
  const TQzDOMAttribute* found = nullptr;
  for (const TQzDOMAttribute* attribute : EachAttribute()) {
    if (IsSpaceAttribute(attribute->GetQualifiedName())) found = attribute;
  }
  return found;
}

void TQzDOMElement::SetPreseveSpace(bool value) {
  SetAttribute(SpaceAttribute, value ? "preserve" : "default");
  PassOnPreserveSpace(value);
}

void TQzDOMElement::PassOnPreserveSpace(bool value) {
  FPreserveSpace = value;
  for (TQzDOMNode* child : EachChild()) {
    TQzDOMElement* const element = AsElement(child);
    if (element && !element->FindSpaceAttribute()) element->PassOnPreserveSpace(value);
  }
}

}  // namespace qz
