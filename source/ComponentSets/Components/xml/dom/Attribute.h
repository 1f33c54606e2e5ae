#pragma once

#include <string>
#include <string_view>

#include "xml/dom/Node.h"
#include "xml/dom/StoredText.h"

namespace qz {

/// An attribute, or a namespace declaration. Unlike in the W3C's DOM, one without a prefix is in the default namespace.
class TQzDOMAttribute : public detail::TNamedNode {
 public:
  static constexpr std::string_view IID = "{EBFBBD41-12CF-4A7A-8435-F65508FE0FFF}";
  QZ_DECLARE_CLASS(TQzDOMAttribute);

  explicit TQzDOMAttribute(std::string_view name = {}) : TNamedNode(ntAttribute, name) {}

  /// Plain text in and out.
  std::string GetNodeValue() const override;
  void SetNodeValue(std::string_view value) override;
  /// The escaped value, as it is written.
  /// Good until the value changes.
  std::string_view GetStoredValue() const { return FNodeValue; }

  void SetQualifiedName(std::string_view name) override;
  /// An attribute that leaves its element keeps its namespace.
  std::string GetNamespaceURI() const override;
  /// Has the attribute's element, now or once it has one, declare the namespace unless it is in scope already: then
  /// the attribute takes the prefix that it is declared under, so that `p:a` in a namespace that is declared as q
  /// becomes `q:a`. An attribute with a prefix does not take the default namespace's empty one. Raises
  /// EQzDomNamespace when the namespace must be declared and the element itself binds the prefix to another, or the
  /// attribute has no prefix: a default declaration would move the element into the namespace too.
  void SetNamespaceURI(std::string_view namespaceURI);

  /// Whether this is a declaration: "xmlns" or "xmlns:prefix", in any case.
  bool IsNamespace() const;
  /// The prefix that a declaration declares; empty for the default namespace.
  std::string_view NamespacePrefix() const;
  /// Whether this is a declaration of that namespace, under the document's collation.
  bool Declares(std::string_view namespaceURI) const;

  TQzDOMAttribute* NextAttribute() const;
  TQzDOMAttribute* PreviousAttribute() const;

 protected:
  Ref<TQzDOMNode> CreateClone() const override;
  void SetParentNode(TQzDOMNode* parent) override;
  void KeepNamespaces(const TQzDOMNode& source) override;

 private:
  friend class TQzDOMElement;
  friend class TQzDOMNode;
  friend class TQzDOMParser;

  explicit TQzDOMAttribute(const TName& name) : TNamedNode(ntAttribute, name) {}

  TQzDOMElement* Owner() const;
  /// A declaration in scope at `owner` whose prefix this attribute can take for the namespace, or null.
  const TQzDOMAttribute* FindUsableDeclaration(const TQzDOMElement& owner, std::string_view namespaceURI) const;
  /// Raises unless `owner` could bind this attribute's prefix to the namespace, or has a declaration to lend it.
  void CheckPrefixIsFree(const TQzDOMElement& owner, std::string_view namespaceURI) const;

  detail::TStoredText FNodeValue;
};

}  // namespace qz
