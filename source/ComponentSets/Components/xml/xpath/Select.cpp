// The nodes' operations that take a path.

#include "xml/dom/Element.h"
#include "xml/xpath/Path.h"

namespace qz {
namespace {

TQzXPathSettings SettingsFor(const TQzDOMNode& node, TQzDOMSelectOptions options) {
  const TQzXPathCollationClass collation = node.CollationFor(options);
  if (options.Contains(soRaise) && options.Contains(soCreate)) {
    throw Exception("It is not possible to specify both soRaise and soCreate!");
  }
  const bool create = options.Contains(soCreate);
  // A group's nodes may be kept only while the tree stands still. With soCreate a step can add
  // elements during the walk, and a kept list would miss them.
  return {.Collation = collation, .MatchOption = node.MatchOptionFor(options), .Create = create, .KeepGroups = !create};
}

// Returns quietly when neither option is set, and the caller then gives null or an empty list.
// With soCreate, finding nothing means that the path had a step for which no element could be
// made, so that message replaces the caller's.
void ReportNothingFound(std::string_view nodePath, TQzDOMSelectOptions options, std::string_view message) {
  if (options.Contains(soCreate)) message = "The given path \"%s\" was too complex to use the soCreate option!";
  if (options.Contains(soCreate) || options.Contains(soRaise)) throw EQzDomNotFound(Format(message, nodePath));
}

}  // namespace

TQzDOMNode* TQzDOMNode::SelectSingleNode(std::string_view nodePath, TQzDOMSelectOptions options) {
  TQzXPath path(nodePath, SettingsFor(*this, options));
  // The list belongs to the local path and dies with it, so just the node pointer is passed on.
  if (const TQzDOMObjectList& nodes = path.Select(*this, true); !nodes.empty()) return nodes.front();
  ReportNothingFound(nodePath, options, "There is no node for the given path \"%s\"!");
  return nullptr;
}

Ref<TQzDOMNodeList> TQzDOMNode::CreateNodeList(std::string_view nodePath, TQzDOMSelectOptions options) {
  TQzXPath path(nodePath, SettingsFor(*this, options));
  const auto list = MakeRef<TQzDOMNodeList>();
  for (TQzDOMNode* node : path.Select(*this)) list->Add(node);
  if (list->Count() == 0) ReportNothingFound(nodePath, options, "There are no nodes for the given path \"%s!.");
  return list;
}

Ref<TQzDOMElementList> TQzDOMElement::CreateElementList(std::string_view nodePath, TQzDOMSelectOptions options) {
  TQzXPath path(nodePath, SettingsFor(*this, options));
  const auto list = MakeRef<TQzDOMElementList>();
  for (TQzDOMNode* node : path.Select(*this)) {
    // Other nodes are dropped before the count is tested. A path such as "@id", which selects
    // attributes, therefore counts as finding nothing and raises if soRaise is set.
    if (AsElement(node)) list->Add(node);
  }
  if (list->Count() == 0) ReportNothingFound(nodePath, options, "There are no nodes for the given path \"%s\"!");
  return list;
}

}  // namespace qz
