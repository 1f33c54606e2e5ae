// What an element inherits: namespace declarations and xml:space.
//
// A prefix is resolved whenever somebody asks, by a walk up the tree, so editing never has anything to refresh. Only
// the top of a subtree that is cut loose or copied keeps a note of the namespaces it leaves behind.

#include <algorithm>
#include <map>
#include <optional>

#include "xml/dom/Element.h"
#include "xml/dom/NodeExtras.h"
#include "xml/dom/Walk.h"

namespace qz {
namespace {

// Up to this many children are scanned directly; beyond it an index of the declarations is kept.
constexpr int MaxChildrenToSearch = 32;

}  // namespace

// Every descendant that resolves a prefix asks each of its ancestors, so none may walk many children for it: not
// many attributes, nor attributes that stand after many other children.
const TQzDOMNode::TDeclarations* TQzDOMElement::DeclarationIndex() const {
  // Returns null when a plain scan is cheap enough. If attributes lead, the first other child
  // proves that all of them have been passed: 3 attributes before 1000 text nodes end the count at
  // the fourth child. With 40 attributes the count stops at 33 and the index is used.
  int walked = 0;
  for (const TQzDOMNode* child = FirstChild(); child && walked <= MaxChildrenToSearch; child = child->NextSibling()) {
    if (FAttributesLead && child->GetNodeType() != ntAttribute) return nullptr;
    ++walked;
  }
  if (walked <= MaxChildrenToSearch) return nullptr;
  // Built on first need and kept until DeclarationsChanged. It holds plain pointers to the
  // attributes.
  auto& index = Extras().Declarations;
  if (!index) {
    index.emplace();
    for (TQzDOMAttribute* attribute : EachAttribute()) {
      if (!attribute->IsNamespace()) continue;
      index->InOrder.push_back(attribute);
      index->ByPrefix.emplace(attribute->NamespacePrefix(), attribute);
    }
  }
  return &*index;
}

// Index and scan both go through the declarations in the order of the children and stop at the
// first that the test accepts. A test that returns false can therefore be used to visit them all.
template <class Test>
TQzDOMAttribute* TQzDOMElement::FirstOwnDeclaration(const Test& test) const {
  if (const TDeclarations* index = DeclarationIndex()) {
    const auto found =
        std::ranges::find_if(index->InOrder, [&](TQzDOMAttribute* declaration) { return test(*declaration); });
    return found != index->InOrder.end() ? *found : nullptr;
  }
  for (TQzDOMAttribute* attribute : EachAttribute()) {
    if (attribute->IsNamespace() && test(*attribute)) return attribute;
  }
  return nullptr;
}

// If one element declares a prefix more than once, the later declaration wins. Case is disregarded
// when the element is not case-sensitive, so "P" then answers for "p".
TQzDOMAttribute* TQzDOMElement::FindOwnDeclaration(std::string_view prefix) const {
  TQzDOMAttribute* found = nullptr;
  const auto consider = [&](TQzDOMAttribute* declaration) {
    const std::string_view declared = declaration->NamespacePrefix();
    if (declared == prefix || (SameText(declared, prefix) && !GetCaseSensitive())) found = declaration;
  };

  if (const TDeclarations* index = DeclarationIndex()) {
    const auto& byPrefix = index->ByPrefix;
    // The range is read from its end until a hit, the counterpart of the scan below, which runs
    // forward and lets a later hit replace an earlier one.
    for (auto first = byPrefix.lower_bound(prefix), last = byPrefix.upper_bound(prefix); !found && last != first;) {
      consider((--last)->second);
    }
    return found;
  }
  for (TQzDOMAttribute* attribute : EachAttribute()) {
    if (attribute->IsNamespace()) consider(attribute);
  }
  return found;
}

// Must run whenever a declaration is added, removed or given another prefix; otherwise the index
// would keep answering with outdated pointers and prefixes.
void TQzDOMElement::DeclarationsChanged() {
  if (TExtras* extras = FindExtras()) extras->Declarations.reset();
}

// The nearest declaration wins, and the notes of the topmost element are asked last. An empty
// result means that the prefix is unknown, which differs from an empty string, the value of
// xmlns="".
std::optional<std::string> TQzDOMElement::ResolvePrefix(std::string_view prefix) const {
  const TQzDOMElement* top = this;
  for (const TQzDOMElement* element = this; element; element = element->ParentElement()) {
    top = element;
    if (const TQzDOMAttribute* declaration = element->FindOwnDeclaration(prefix)) return declaration->GetNodeValue();
  }
  const TExtras* extras = top->FindExtras();
  if (!extras) return std::nullopt;
  // The pending namespace speaks just for the top element's own prefix; other prefixes are looked
  // up among the borrowed ones.
  if (extras->PendingURI && top->GetPrefix() == prefix) return extras->PendingURI;
  const auto borrowed = extras->Borrowed.find(prefix);
  return borrowed != extras->Borrowed.end() ? std::optional(borrowed->second) : std::nullopt;
}

std::string TQzDOMElement::GetNamespaceURI() const {
  if (const TExtras* extras = FindExtras(); extras && extras->PendingURI) return *extras->PendingURI;
  return ResolvePrefix(GetPrefix()).value_or("");
}

// Without a parent the namespace is merely noted, and DeclareKeptNamespaces turns it into a
// declaration once the element is inserted.
void TQzDOMElement::SetNamespaceURI(std::string_view namespaceURI) {
  if (!FParent) {
    Extras().PendingURI = namespaceURI;
    return;
  }
  // Namespaces in XML 1.0 lets xmlns="" undo the default namespace but allows no such thing for a
  // prefix, so an empty URI leaves a prefixed element as it is.
  const bool declarable = GetPrefix().empty() || !namespaceURI.empty();
  if (declarable && GetNamespaceURI() != namespaceURI) Declare(GetPrefix(), namespaceURI);
}

// Changes the element's own declaration of the prefix if there is one, and otherwise adds "xmlns"
// or "xmlns:p", in front of `before` or at the end when that is null.
void TQzDOMElement::Declare(std::string_view prefix, std::string_view namespaceURI, TQzDOMNode* before) {
  Ref<TQzDOMAttribute> declaration = FindOwnDeclaration(prefix);
  if (!declaration) {
    declaration = MakeRef<TQzDOMAttribute>(prefix.empty() ? "xmlns" : JoinQualifiedName("xmlns", prefix));
    AddChild(declaration.get(), before, before ? rdpBefore : rdpLast);
  }
  declaration->SetNodeValue(namespaceURI);
}

// Returns the nearest declaration of the URI without asking whether its prefix is redeclared
// further down. With xmlns:p="u" outside and xmlns:p="v" here, "u" yields the outer p, while
// FindNamespaceInScope yields null.
TQzDOMAttribute* TQzDOMElement::FindNamespace(std::string_view namespaceURI) const {
  const auto declares = [namespaceURI](const TQzDOMAttribute& declaration) {
    return declaration.Declares(namespaceURI);
  };
  for (const TQzDOMElement* element = this; element; element = element->ParentElement()) {
    if (TQzDOMAttribute* declaration = element->FirstOwnDeclaration(declares)) return declaration;
  }
  return nullptr;
}

std::vector<TQzDOMAttribute*> TQzDOMElement::DeclarationsInScope() const {
  std::vector<const TQzDOMElement*> line;
  for (const TQzDOMElement* element = this; element; element = element->ParentElement()) line.push_back(element);
  std::vector<TQzDOMAttribute*> declarations;
  // Runs from the outermost element inwards. Each level first drops the inherited declarations
  // whose prefix it redeclares and then adds its own, so what remains is what this element can
  // really use, outermost first.
  for (auto element = line.rbegin(); element != line.rend(); ++element) {
    std::erase_if(declarations,
                  [&](auto* inherited) { return (*element)->FindOwnDeclaration(inherited->NamespacePrefix()); });
    // Takes none, so as to meet them all.
    (*element)->FirstOwnDeclaration([&](TQzDOMAttribute& declaration) {
      declarations.push_back(&declaration);
      return false;
    });
  }
  return declarations;
}

// Use this one to pick a prefix for writing, as its result is not hidden by a nearer declaration.
// Among several prefixes for the URI the outermost comes first.
TQzDOMAttribute* TQzDOMElement::FindNamespaceInScope(std::string_view namespaceURI) const {
  for (TQzDOMAttribute* declaration : DeclarationsInScope()) {
    if (declaration->Declares(namespaceURI)) return declaration;
  }
  return nullptr;
}

void TQzDOMElement::KeepNamespaces(const TQzDOMNode& source) {
  // `source` must be an element, since the cast does not check. It is this element itself when a
  // subtree is cut loose, and the original when a copy is made.
  const auto& original = static_cast<const TQzDOMElement&>(source);
  Borrow(original);
  // An element that declares its own prefix carries its namespace along and needs no note.
  if (FindOwnDeclaration(GetPrefix())) return;
  // An element without a namespace stays so when it moves, but its copy falls in with its new surroundings.
  if (std::string uri = original.GetNamespaceURI(); !uri.empty() || &original == this) {
    Extras().PendingURI = std::move(uri);
  }
}

// Notes what `source` sees for the prefixes that this subtree uses and does not declare. The prefixes declared on the
// way down are counted as the walk goes, since a walk up from each user would make a deep subtree quadratic.
void TQzDOMElement::Borrow(const TQzDOMElement& source) {
  const bool caseSensitive = GetCaseSensitive();
  // Folded in case when the element is not case-sensitive, so that "P" and "p" share one count.
  const auto key = [&](std::string_view prefix) { return caseSensitive ? std::string(prefix) : LowerCase(prefix); };
  std::map<std::string, int, std::less<>> declared;
  // Each prefix is resolved at the source once, and a failure is remembered as well.
  std::map<std::string, std::optional<std::string>, std::less<>> seen;
  const auto borrow = [&](std::string_view prefix) {
    if (declared.contains(key(prefix))) return;
    // A note from earlier stays as it is.
    if (const TExtras* extras = FindExtras(); extras && extras->Borrowed.contains(prefix)) return;
    auto [entry, isNew] = seen.try_emplace(std::string(prefix));
    if (isNew) entry->second = source.ResolvePrefix(prefix);
    if (entry->second) Extras().Borrowed.emplace(prefix, *entry->second);
  };
  const auto eachOwnDeclaration = [](const TQzDOMElement& element, const auto& act) {
    element.FirstOwnDeclaration([&](TQzDOMAttribute& declaration) {
      act(declaration.NamespacePrefix());
      return false;
    });
  };
  WalkTree<const TQzDOMNode>(
      *this,
      [&](const TQzDOMNode& node) {
        const TQzDOMElement* const element = AsElement(&node);
        if (!element) {
          // An attribute without a prefix belongs to no namespace, so it has nothing to borrow.
          if (node.GetNodeType() == ntAttribute && !node.GetPrefix().empty()) borrow(node.GetPrefix());
          return false;
        }
        // Counted before any prefix is looked at, because a declaration also holds for the element
        // that bears it and for its attributes.
        eachOwnDeclaration(*element, [&](std::string_view prefix) { ++declared[key(prefix)]; });
        // The top element's own prefix is left to PendingURI, which KeepNamespaces sets.
        if (element != this) borrow(element->GetPrefix());
        return true;
      },
      [&](const TQzDOMNode& node) {
        if (const TQzDOMElement* const element = AsElement(&node)) {
          eachOwnDeclaration(*element, [&](std::string_view prefix) {
            // Undoes the counts on leaving the element. If a and its child b both declare p, the
            // count goes 1, 2 and back to 1, so p still holds for b's later siblings. At zero the
            // entry must go, since `borrow` asks just whether it exists.
            const auto counted = declared.find(key(prefix));
            if (--counted->second == 0) declared.erase(counted);
          });
        }
      });
}

// Needs the new parent in place, or SetNamespaceURI would merely note the namespace again.
void TQzDOMElement::DeclareKeptNamespaces() {
  TExtras& extras = Extras();
  // Both notes are taken out first, so that the lookups below see the new surroundings and not the
  // notes.
  const auto own = std::exchange(extras.PendingURI, {});
  const auto borrowed = std::exchange(extras.Borrowed, {});
  if (own) SetNamespaceURI(*own);
  for (const auto& [prefix, uri] : borrowed) {
    const bool settled = (own && prefix == GetPrefix()) || FindOwnDeclaration(prefix);
    // A borrowed p for "u" costs nothing where the new parents bind p to "u" too; where they bind
    // it to "v", xmlns:p="u" is added here.
    if (!settled && ResolvePrefix(prefix).value_or("") != uri) Declare(prefix, uri);
  }
}

// The order matters: namespaces are noted while the old parent can still be asked, and declared
// after the new one is set.
void TQzDOMElement::SetParentNode(TQzDOMNode* parent) {
  if (!parent) KeepNamespaces(*this);
  TQzDOMNode::SetParentNode(parent);
  if (parent && FHasExtras) DeclareKeptNamespaces();

  if (const TQzDOMAttribute* own = FindSpaceAttribute()) {
    // The element's own attribute overrules the parent; any value but "preserve" switches the
    // state off.
    PassOnPreserveSpace(SameText(own->GetStoredValue(), "preserve"));
  } else {
    const bool inherited = ParentElement() ? ParentElement()->FPreserveSpace : DefaultPreserveCase;
    // An unchanged state needs no walk, because descendants without an attribute of their own
    // already share this element's state.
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

// An element with an attribute of its own keeps its state, and its subtree.
void TQzDOMElement::PassOnPreserveSpace(bool value) {
  WalkTree<TQzDOMNode>(*this, [&](TQzDOMNode& node) {
    TQzDOMElement* const element = AsElement(&node);
    // The starting element is exempt from the check, since its own attribute may be the very
    // source of `value`. Returning false keeps the walk out of the subtree.
    if (!element || (element != this && element->FindSpaceAttribute())) return false;
    element->FPreserveSpace = value;
    return true;
  });
}

}  // namespace qz
