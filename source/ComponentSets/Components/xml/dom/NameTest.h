#pragma once

#include <string_view>

#include "xml/dom/Node.h"

namespace qz {

/// Tells the nodes that a lookup by name is after, under the settings of the list or element that is searched.
class TQzDOMNameTest {
 public:
  TQzDOMNameTest(const TQzDOMObject& searched, std::string_view name, TQzDOMSelectOptions options)
      : FCollation(searched.CollationFor(options)),
        FName(name),
        FIsLocal(searched.MatchOptionFor(options) == soLocalName),
        FRaise(options.Contains(soRaise)) {
    if (options.Contains(soCreate)) throw Exception("It is not possible to specify soCreate!");
  }
  /// An empty URI stands for any namespace.
  TQzDOMNameTest(const TQzDOMObject& searched, std::string_view namespaceURI, std::string_view localName)
      : FCollation(searched.GetCollation()), FName(localName), FNamespaceURI(namespaceURI) {}

  bool Matches(const TQzDOMNode& node) const {
    return FCollation->SameText(FIsLocal ? node.GetLocalName() : node.GetQualifiedName(), FName) &&
           (FNamespaceURI.empty() || FCollation->SameText(node.GetNamespaceURI(), FNamespaceURI));
  }
  /// The outcome of a search without a match.
  std::nullptr_t NotFound() const {
    if (FRaise) throw EQzDomNotFound(Format("There is no node for the given name \"%s\".", FName));
    return nullptr;
  }

 private:
  TQzXPathCollationClass FCollation;
  std::string_view FName;
  std::string_view FNamespaceURI;
  bool FIsLocal = true;
  bool FRaise = false;
};

}  // namespace qz
