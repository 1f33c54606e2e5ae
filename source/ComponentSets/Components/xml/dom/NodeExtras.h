#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/rtl/Text.h"
#include "xml/dom/NodeList.h"

namespace qz {

/// An element's own namespace declarations, for one whose children are too many to walk for them.
struct TQzDOMNode::TDeclarations {
  /// In the order in which they stand.
  std::vector<TQzDOMAttribute*> InOrder;
  std::multimap<std::string, TQzDOMAttribute*, TextLess> ByPrefix;
};

struct TQzDOMNode::TExtras {
  /// Those of a node that holds none in place.
  TChildren Children;
  /// The name of a renamed node that holds none in place.
  std::optional<TName> Name;

  /// The lists that somebody has asked for.
  std::vector<std::unique_ptr<TQzDOMNodeListBase>> Lists;
  /// The node's face to the generic DOM interfaces while one is referenced; it holds the node.
  TQzDOMNodeImpl* Facade = nullptr;

  // A node without a parent remembers the namespaces that its next parent may have to be told of.

  /// That of its own name.
  std::optional<std::string> PendingURI;
  /// The URIs, by prefix, that names in an element's subtree took from its former ancestors.
  std::map<std::string, std::string, std::less<>> Borrowed;

  /// OnParseWarning, OnParseError and OnParseFatalError.
  std::array<TQzDOMParseError, 3> ParseEvents;

  std::optional<TDeclarations> Declarations;
};

}  // namespace qz
