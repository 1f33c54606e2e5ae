/*
 * Selects the nodes that a path text picks from a JSON tree. The constructor only splits the text
 * into alternatives; Select walks them in turn from the node that StartNode gives, and Follow
 * calls ParseStep when a walk first needs a step. Selectors may create members, which are noted in
 * FCreated so that a selection that raises can undo them.
 */
#include "xml/json/Path.h"

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Text.h"

#include "xml/json/Document.h"
#include "xml/json/Member.h"
#include "xml/json/Messages.h"
#include "xml/json/PathText.h"

namespace qz::jsonpath {
namespace {

// Null for an empty document or member.
TQzJSONBase* StartNode(TQzJSONBase& from, std::string_view path) {
  // "$" starts at the document's root value wherever `from` stands, and "@" at `from` itself or,
  // for a document or member, at its value.
  if (path.starts_with('$')) return from.GetDocument()->GetRootValue();
  if (!path.starts_with('@')) throw EQzJSONException(std::string(cQzJSONInvalidPath), JSONErrorCode::InvalidPath);
  // A document and a member pass jdtNull to their base class, so the casts below tell them from a
  // real null, which stands for itself.
  if (from.GetJSONType() != jdtNull) return &from;
  if (auto* document = dynamic_cast<TQzJSONDocument*>(&from)) return document->GetRootValue();
  return dynamic_cast<TQzJSONMember*>(&from) ? from.GetValueObj() : &from;
}

}  // namespace

Path::Path(std::string_view text, TQzJDOCSelectOptions options, int depth) : FOptions(options), FDepth(depth) {
  // Else a parser of a piece would read a converted copy of its own, to which nothing that it hands out may refer.
  if (!IsValidUtf8(text)) text = FRepaired = DecodeText(text, cpUTF8);
  const std::vector<std::string_view> texts = SplitOutsideAtoms(text, " | ");
  FAlternatives = std::vector<Alternative>(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) FAlternatives[i].Text = texts[i];
}

TQzJSONNodeList Path::Select(TQzJSONBase& from) {
  TQzJSONNodeList result;
  try {
    for (Alternative& alternative : FAlternatives) Follow(alternative, StartNode(from, alternative.Text), result);
    // Thrown inside the try block, so that an empty result takes back creations as well.
    if (result.empty() && FOptions.Contains(jsoRaise)) {
      throw EQzJSONException(std::string(cQzJSONInvalidPathNoNodes), JSONErrorCode::NoNodes);
    }
  } catch (...) {
    TakeBackCreations();
    throw;
  }
  return result;
}

// Newest first, since a later creation may lie inside an earlier one and would be freed along with
// it. Where the member was there before, only the value that it was given goes.
void Path::TakeBackCreations() {
  for (auto creation = FCreated.rbegin(); creation != FCreated.rend(); ++creation) {
    (creation->IsNew ? creation->Member : creation->Member->GetValueObj())->FreeObject();
  }
  FCreated.clear();
}

Path::Step Path::ParseStep(std::string_view text) {
  Step step;
  size_t end = 0;
  std::vector<std::string_view> selectors;
  if (text.starts_with('.')) {
    step.Recursive = text.starts_with("..");
    const size_t start = step.Recursive ? 2 : 1;
    // The search starts one character into the name, which therefore has at least that character
    // if the text does. ".a.b" gives the selector "a" and the rest ".b".
    end = std::min(text.find_first_of(".[", start + 1), text.size());
    selectors = {text.substr(start, end - start)};
  } else if (text.starts_with('[')) {
    end = SkipAtom(text, 0);
    if (end == text.npos) RaiseExpected("]", "");
    selectors = SplitOutsideAtoms(Inner(text.substr(0, end)), ",");
    // A comma may end the list: "[0,]" has the one selector "0".
    if (selectors.back().empty()) selectors.pop_back();
  } else if (text.starts_with('$') || text.starts_with('@')) {
    throw EQzJSONException(Format(cQzJSONInvalidCharInPath2, text[0]), JSONErrorCode::MisplacedCharInPath);
  } else {
    RaiseExpected(". or [", Left(text));
  }
  for (std::string_view selector : selectors)
    step.Selectors.push_back(ParseSelector(selector, FOptions, FDepth, FCreated));
  step.Rest = text.substr(end);
  return step;
}

void Path::Follow(Alternative& alternative, TQzJSONBase* start, TQzJSONNodeList& result) {
  // The nodes still to visit, each with the index of the step that it meets, the next one last.
  struct Visit {
    size_t Index;
    TQzJSONBase* Node;
  };
  std::vector<Visit> waiting{{0, start}};
  TQzJSONNodeList next;
  while (!waiting.empty()) {
    const auto [index, node] = waiting.back();
    waiting.pop_back();
    if (!node) continue;
    // The first step follows the "$" or "@". In "$.a.b", index 0 meets ".a.b", index 1 meets ".b",
    // and index 2 meets nothing, which makes its node a result.
    const std::string_view rest = index == 0 ? alternative.Text.substr(1) : alternative.Steps[index - 1].Rest;
    if (rest.empty()) {
      result.push_back(node);
      continue;
    }
    // A simple value has nothing for a further step to pick, so this branch ends without an error.
    if (node->GetJSONType() != jdtObject && node->GetJSONType() != jdtArray) continue;

    // An index is at most one past the steps parsed so far, because a visit to index + 1 is queued
    // only once step index exists.
    if (index == alternative.Steps.size()) alternative.Steps.push_back(ParseStep(rest));
    const Step& step = alternative.Steps[index];
    auto& container = static_cast<TQzJSONContainer&>(*node);
    next.clear();
    for (const Selector& selector : step.Selectors) selector(container, next);
    // What a node's own step picks, with all that follows from it, comes before what its descendants pick.
    if (step.Recursive) {
      // Pushed in reverse, so that the first child is popped first. Children meet the same step
      // again, which carries it down to every level.
      for (int i = container.Count(); i-- > 0;) waiting.push_back({index, ValueAt(container, i)});
    }
    for (size_t i = next.size(); i-- > 0;) waiting.push_back({index + 1, next[i]});
  }
}

}  // namespace qz::jsonpath
