#pragma once

namespace qz {

/// Visits `top` and its descendants in document order, attributes among them, without a frame a level, since a tree
/// built through the API may be as deep as memory allows. `enter` answers whether to go into a node's children;
/// `leave` follows for each node once its children are done. Neither may add or remove nodes.
template <class Node, class Enter, class Leave>
void WalkTree(Node& top, Enter&& enter, Leave&& leave) {
  Node* node = &top;
  for (;;) {
    if (enter(*node)) {
      if (Node* const first = node->FirstChild()) {
        node = first;
        continue;
      }
    }
    for (;;) {
      leave(*node);
      if (node == &top) return;
      if (Node* const next = node->NextSibling()) {
        node = next;
        break;
      }
      node = node->ParentNode();
    }
  }
}

template <class Node, class Enter>
void WalkTree(Node& top, Enter&& enter) {
  WalkTree(top, enter, [](Node&) {});
}

}  // namespace qz
