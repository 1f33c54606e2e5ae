#pragma once

#include <vector>

#include "xml/dom/Node.h"

namespace qz::detail {

/// What a node holds, taken before a load that replaces it, and put back as it was, loaded names and namespaces and
/// all, where that load fails: nothing is lost, and no fragment of the input stays.
class TContent {
 public:
  explicit TContent(TQzDOMNode& node) : FNode(node) {
    for (TQzDOMNode* child : node.EachChild()) FChildren.emplace_back(child);
  }

  /// Runs `load`, and puts the content back where it raises.
  static void Replace(TQzDOMNode& node, const auto& load) {
    TContent before(node);
    try {
      load();
    } catch (...) {
      before.Restore();
      throw;
    }
  }

 private:
  // Linked anew rather than added, since a loaded name need not be one that an edit may give.
  void Restore() {
    FNode.Clear();
    for (const Ref<TQzDOMNode>& child : FChildren) FNode.Link(*child, nullptr);
  }

  TQzDOMNode& FNode;
  std::vector<Ref<TQzDOMNode>> FChildren;
};

}  // namespace qz::detail
