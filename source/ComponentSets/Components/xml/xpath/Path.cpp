/*
 * Splits a path into alternatives at "|" and into steps at "/", and passes a whole set of nodes
 * from step to step. TQzXPath::Select picks where an alternative starts and joins what the walks
 * find. A walk keeps the steps it has read, so a later call reuses them and reads on where the
 * last one stopped. The texts are views into TQzXPath::FText, and the results are member lists
 * that the next call overwrites.
 */
#include "xml/xpath/Path.h"

#include <unordered_set>

#include "Platform/rtl/Text.h"
#include "xml/dom/Document.h"
#include "xml/xpath/Step.h"
#include "xml/xpath/Syntax.h"

namespace qz {
namespace {

// Keeps the first of equal pointers and leaves the order alone: A, B, A becomes A, B.
void RemoveRepeats(TQzDOMObjectList& nodes) {
  if (nodes.size() < 2) return;
  std::unordered_set<const TQzDOMNode*> seen(nodes.size());
  std::erase_if(nodes, [&](const TQzDOMNode* node) { return !seen.insert(node).second; });
}

}  // namespace

TQzXPathWalk::TQzXPathWalk(std::string_view text, bool descendants, const TQzXPathSettings& settings)
    : FSettings(settings), FRest(text), FRestDescends(descendants) {}

TQzXPathWalk::TQzXPathWalk(TQzXPathWalk&&) noexcept = default;
TQzXPathWalk::~TQzXPathWalk() = default;

// All nodes take a step together. Dropping the repeats after each keeps "*/../*/.." from multiplying the work.
const TQzDOMObjectList& TQzXPathWalk::From(TQzDOMNode& start, bool firstOnly) {
  FNodes.assign(1, &start);
  for (size_t i = 0; !FNodes.empty() && (i < FSteps.size() || FHasRest); ++i) {
    if (i == FSteps.size()) ReadStep();
    TQzXPathStep& step = FSteps[i];
    // Worked out after ReadStep, which updates FHasRest. An earlier step may not stop at its first
    // node, since that node may lead nowhere in the steps that follow.
    const bool isLast = i + 1 == FSteps.size() && !FHasRest;
    FFound.clear();
    step.Select(FNodes, FFound, firstOnly && isLast);
    if (step.MayRepeat(FNodes.size())) RemoveRepeats(FFound);
    FNodes.swap(FFound);
  }
  return FNodes;
}

void TQzXPathWalk::ReadStep() {
  if (FRest.starts_with('/')) throw EQzDomSyntax("The specified nodePath started with an unexpected token (/)!");
  const std::string_view text = FRest.substr(0, XPathFindOutside(FRest, '/'));
  const std::string_view rest = FRest.substr(text.size());
  if (rest == "/") throw EQzDomSyntax("The XPath expression does not return a DOM Node!");

  // In a group, nothing below a "//" may create: see TQzXPathStep::ReadTest.
  if (FSettings.InGroup && FRestDescends) FSettings.Descending = true;
  const bool afterSelf = !FSteps.empty() && FSteps.back().GetText() == ".";
  FSteps.emplace_back(Trim(text), FRestDescends, afterSelf, FSettings);
  FHasRest = !rest.empty();
  FRestDescends = rest.starts_with("//");
  // The two flags count the slashes to drop: "a//b" gives the step "a", then 1 + 1 characters go
  // and "b" is left, marked as descending.
  FRest = rest.substr(FHasRest + FRestDescends);
}

TQzXPath::TQzXPath(std::string_view text, const TQzXPathSettings& settings) : FText(text) {
  // Splits the member and not the argument, because the walks keep views into this text.
  std::string_view rest = FText;
  for (size_t bar; (bar = XPathFindOutside(rest, '|')) != rest.npos; rest.remove_prefix(bar + 1)) {
    AddAlternative(Trim(rest.substr(0, bar)), settings);
  }
  AddAlternative(Trim(rest), settings);
}

void TQzXPath::AddAlternative(std::string_view text, const TQzXPathSettings& settings) {
  if (text == "/") text = ".";
  const bool absolute = text.starts_with('/'), descendants = text.starts_with("//");
  FAlternatives.push_back({absolute, TQzXPathWalk(text.substr(absolute + descendants), descendants, settings)});
}

const TQzDOMObjectList& TQzXPath::Select(TQzDOMNode& node, bool firstOnly) {
  FNodes.clear();
  for (auto& [fromDocument, walk] : FAlternatives) {
    TQzDOMNode* const start = fromDocument ? node.GetDocument() : &node;
    if (!start) continue;
    const TQzDOMObjectList& found = walk.From(*start, firstOnly);
    // A lone alternative hands out its walk's list uncopied. With `firstOnly` the alternatives are
    // tried as written, so the node returned need not be the first in the document.
    if (FAlternatives.size() == 1 || (firstOnly && !found.empty())) return found;
    FNodes.insert(FNodes.end(), found.begin(), found.end());
  }
  RemoveRepeats(FNodes);
  return FNodes;
}

}  // namespace qz
