// Finding an element's children and attributes by name.

#include <map>
#include <optional>

#include "xml/dom/Element.h"
#include "xml/dom/NameTest.h"
#include "xml/dom/NodeExtras.h"
#include "xml/dom/Walk.h"

namespace qz {
namespace {

std::string_view LocalPart(std::string_view qualifiedName) {
  std::string_view localName, prefix;
  SplitQualifiedName(qualifiedName, localName, prefix);
  return localName;
}

// Walks backwards from the last node, so where several nodes fit, the last one in document order
// is returned. With children a, b, a a search for "a" yields the third. What happens when nothing
// fits is left to the test's NotFound(), so callers must not assume more than it grants.
template <class Node>
Node* FindLast(const TQzDOMElement& parent, const TQzDOMNameTest& test) {
  if constexpr (std::is_same_v<Node, TQzDOMAttribute>) {
    const auto& attributes = parent.EachAttribute();
    for (TQzDOMAttribute* node = attributes.Last(); node; node = attributes.Previous(node)) {
      if (test.Matches(*node)) return node;
    }
  } else {
    for (TQzDOMNode* node = parent.LastChild(); node; node = node->PreviousSibling()) {
      // The kind is asked first, because text, comments and attributes can stand in the same child
      // list.
      if (AsElement(node) && test.Matches(*node)) return AsElement(node);
    }
  }
  return test.NotFound();
}

[[noreturn]] void RaiseNoChild(std::string_view namespaceURI, std::string_view localName) {
  throw EQzDomNotFound(
      Format("There is no child with the localname \"%s\" and namespace \"%s\"!", localName, namespaceURI));
}

// Without `recursive` the element itself is the sole candidate, and its children are not looked
// at. With it the walk starts at the element, so that the element can be in its own result too.
// The visitor's return value tells the walk whether to go below the node.
void Collect(TQzDOMElementList& list, TQzDOMElement& element, bool recursive, const auto& matches) {
  if (!recursive) {
    if (matches(element)) list.Add(&element);
    return;
  }
  WalkTree<TQzDOMNode>(element, [&](TQzDOMNode& node) {
    TQzDOMElement* const found = AsElement(&node);
    if (found && matches(*found)) list.Add(found);
    return found != nullptr;
  });
}

}  // namespace

TQzDOMElement* TQzDOMElement::FindElement(std::string_view name, TQzDOMSelectOptions options) const {
  return FindLast<TQzDOMElement>(*this, {*this, name, options});
}

TQzDOMElement* TQzDOMElement::FindElement(std::string_view namespaceURI, std::string_view localName) const {
  return FindLast<TQzDOMElement>(*this, {*this, namespaceURI, localName});
}

TQzDOMAttribute* TQzDOMElement::FindAttribute(std::string_view name, TQzDOMSelectOptions options) const {
  return FindLast<TQzDOMAttribute>(*this, {*this, name, options});
}

TQzDOMAttribute* TQzDOMElement::FindAttribute(std::string_view namespaceURI, std::string_view localName) const {
  return FindLast<TQzDOMAttribute>(*this, {*this, namespaceURI, localName});
}

// The prefix is cut off, since a match goes by namespace and local name; "a:item" and "b:item" ask
// the same question.
bool TQzDOMElement::HasChildElement(std::string_view namespaceURI, std::string_view qualifiedName) const {
  return FindElement(namespaceURI, LocalPart(qualifiedName));
}

bool TQzDOMElement::HasAttribute(std::string_view namespaceURI, std::string_view qualifiedName) const {
  return FindAttribute(namespaceURI, LocalPart(qualifiedName));
}

// Serves both ElementByName and AttributeByName by name. The search runs without soCreate, and
// whether to create is decided here once the search has come back empty.
template <class Node>
Node* TQzDOMElement::FindOrAppend(std::string_view name, TQzDOMSelectOptions options, TQzDOMNodeClass nodeClass) {
  Node* const found = FindLast<Node>(*this, {*this, name, options - TQzDOMSelectOptions{soCreate}});
  if (found || !options.Contains(soCreate)) return found;

  std::unique_ptr<Node> node;
  // Without a class the plain Node type is made. Otherwise the cast is tested while `made` still
  // owns the node, so one of the wrong kind is destroyed with `made` and leaves `node` null for
  // the throw below, before the tree has been touched.
  if (!nodeClass) {
    node = std::make_unique<Node>();
  } else if (std::unique_ptr<TQzDOMNode> made = MakeNode(nodeClass); dynamic_cast<Node*>(made.get())) {
    node.reset(static_cast<Node*>(made.release()));
  }
  if (!node) throw EInvalidCast("The NodeClass is not of the kind of node that is asked for!");
  // The name is set before the insertion, so the node enters the tree already named.
  node->SetQualifiedName(name);
  return Insert(std::move(node), rdpLast, nullptr);
}

TQzDOMElement* TQzDOMElement::ElementByName(std::string_view name, TQzDOMSelectOptions options,
                                            TQzDOMNodeClass nodeClass) {
  return FindOrAppend<TQzDOMElement>(name, options, nodeClass);
}

TQzDOMAttribute* TQzDOMElement::AttributeByName(std::string_view name, TQzDOMSelectOptions options,
                                                TQzDOMNodeClass nodeClass) {
  return FindOrAppend<TQzDOMAttribute>(name, options, nodeClass);
}

// The option decides what a miss means: coReturnNil gives null, coRaise throws, and any other
// value appends a new element.
TQzDOMElement* TQzDOMElement::ElementByName(std::string_view namespaceURI, std::string_view localName,
                                            TQzDOMSelectCheckOption option) {
  TQzDOMElement* const found = FindElement(namespaceURI, localName);
  if (found || option == coReturnNil) return found;
  if (option == coRaise) RaiseNoChild(namespaceURI, localName);
  // A prefix already bound to the namespace is reused. With xmlns:a="u" in scope, asking for "u"
  // and "b" appends "a:b"; with no such declaration the URI is handed to AddElement instead.
  const TQzDOMAttribute* declaration = FindNamespaceInScope(namespaceURI);
  return declaration ? AddElement(JoinQualifiedName(declaration->NamespacePrefix(), localName))
                     : AddElement(namespaceURI, localName);
}

TQzDOMElement* TQzDOMElement::ElementByName(std::string_view namespaceURI, std::string_view qualifiedName,
                                            bool createWhenNotFound) {
  // Creation is kept out of the inner call, which would pick a prefix from the scope and lose the
  // caller's. With coReturnNil a miss comes back as null and is created below under the full
  // qualified name; with coRaise a miss throws, so AddElement is not reached.
  TQzDOMElement* const found =
      ElementByName(namespaceURI, LocalPart(qualifiedName), createWhenNotFound ? coReturnNil : coRaise);
  return found ? found : AddElement(namespaceURI, qualifiedName);
}

// Throws on a miss instead of returning null, which is why GetAttributeNS can use the result
// unchecked.
TQzDOMAttribute* TQzDOMElement::AttributeByName(std::string_view namespaceURI, std::string_view localName) const {
  TQzDOMAttribute* const found = FindAttribute(namespaceURI, localName);
  if (!found) RaiseNoChild(namespaceURI, localName);
  return found;
}

// Tries three things in order: an attribute with this namespace and local name, then one with the
// same qualified name, which is moved to the new namespace, and last a new attribute.
TQzDOMAttribute* TQzDOMElement::AttributeByName(std::string_view namespaceURI, std::string_view qualifiedName,
                                                bool createWhenNotFound) {
  const std::string_view localName = LocalPart(qualifiedName);
  if (!createWhenNotFound) return AttributeByName(namespaceURI, localName);
  TQzDOMAttribute* found = FindAttribute(namespaceURI, localName);
  // A second attribute of one name would make the document malformed.
  if (!found && (found = FindAttribute(qualifiedName, {soQualifiedName}))) found->SetNamespaceURI(namespaceURI);
  return found ? found : AddAttribute(namespaceURI, qualifiedName);
}

// Reading can change the document: a missing attribute is appended by soCreate. Use FindAttribute
// to ask without that effect.
std::string TQzDOMElement::GetAttribute(std::string_view name) {
  return AttributeByName(name, {soCreate, soQualifiedName})->GetNodeValue();
}

// The value is checked before the attribute is made, so that a refusal leaves none behind.
void TQzDOMElement::SetAttribute(std::string_view name, std::string_view value) {
  CheckCharacters(value, false);
  AttributeByName(name, {soCreate, soQualifiedName})->SetNodeValue(value);
}

// Unlike GetAttribute, a missing attribute raises EQzDomNotFound and nothing is added.
std::string TQzDOMElement::GetAttributeNS(std::string_view namespaceURI, std::string_view localName) {
  return AttributeByName(namespaceURI, localName, false)->GetNodeValue();
}

void TQzDOMElement::SetAttributeNS(std::string_view namespaceURI, std::string_view qualifiedName,
                                   std::string_view value) {
  // Checked first for the same reason as in SetAttribute.
  CheckCharacters(value, false);
  AttributeByName(namespaceURI, qualifiedName, true)->SetNodeValue(value);
}

// The list is filled once, here; the elements are compared under this element's collation, for
// local name and namespace alike.
Ref<TQzDOMElementList> TQzDOMElement::CreateElementList(std::string_view namespaceURI, std::string_view localName,
                                                        bool recursive) {
  const TQzXPathCollationClass collation = GetCollation();
  // What each element of the walk sees for a prefix is kept, so that no element walks up all its ancestors: asked of
  // every element of a deep tree, that would take time that grows with the square of its depth.
  std::map<std::pair<const TQzDOMElement*, std::string>, std::optional<std::string>> seen;
  // Gives the answer that ResolvePrefix would, but stops climbing at the first ancestor whose
  // answer is known. `from` must lie in the subtree of this element, because that is where the
  // climb ends.
  const auto resolve = [&](const TQzDOMElement& from, const std::string& prefix) {
    std::vector<const TQzDOMElement*> walked;
    std::optional<std::string> uri;
    for (const TQzDOMElement* element = &from;; element = element->ParentElement()) {
      if (const auto known = seen.find({element, prefix}); known != seen.end()) {
        uri = known->second;
        break;
      }
      walked.push_back(element);
      if (const TQzDOMAttribute* declaration = element->FindOwnDeclaration(prefix)) {
        uri = declaration->GetNodeValue();
        break;
      }
      // At the top of the walk the ordinary lookup takes over, to cover the ancestors above and
      // the notes kept by a loose subtree.
      if (element == this) {
        uri = ResolvePrefix(prefix);
        break;
      }
    }
    // Every element passed gets the answer, even an empty one, so an undeclared prefix is not
    // searched for again. Parents are visited before children, so a child with its parent's prefix
    // stops after one step.
    for (const TQzDOMElement* element : walked) seen.emplace(std::pair(element, prefix), uri);
    return uri;
  };
  const auto namespaceOf = [&](const TQzDOMElement& element) {
    // A pending namespace overrules any declaration, so it must bypass the stored answers.
    if (const TExtras* extras = element.FindExtras(); extras && extras->PendingURI) return element.GetNamespaceURI();
    return resolve(element, std::string(element.GetPrefix())).value_or("");
  };
  const auto list = MakeRef<TQzDOMElementList>();
  Collect(*list, *this, recursive, [&](const TQzDOMElement& element) {
    // The local name is compared first, so prefixes are resolved just for elements whose name
    // fits.
    return collation->SameText(element.GetLocalName(), localName) &&
           collation->SameText(namespaceOf(element), namespaceURI);
  });
  return list;
}

// Compares prefixes as written, not the namespaces they stand for. "*" fits anything in either
// part: "p:*" takes all elements with the prefix p.
Ref<TQzDOMElementList> TQzDOMElement::ElementsNamed(std::string_view nodeName, bool recursive) {
  std::string_view localName, prefix;
  SplitQualifiedName(nodeName, localName, prefix);
  // When the element selects by local name, a prefix in `nodeName` is disregarded.
  if (GetSelectMatchOption() == soLocalName) prefix = "*";
  const auto fits = [collation = GetCollation()](std::string_view name, std::string_view wanted) {
    return wanted == "*" || collation->SameText(name, wanted);
  };
  const auto list = MakeRef<TQzDOMElementList>();
  Collect(*list, *this, recursive, [&](const TQzDOMElement& element) {
    return fits(element.GetLocalName(), localName) && fits(element.GetPrefix(), prefix);
  });
  return list;
}

}  // namespace qz
