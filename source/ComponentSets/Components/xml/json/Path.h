#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "xml/json/PathSelector.h"

namespace qz::jsonpath {

/// The engine behind TQzJSONBase::CreateNodeList. It borrows its text.
///
/// A step is parsed when the selection first reaches it, and then kept. So a mistake in a part of the path that nothing
/// reaches is not reported.
class Path {
 public:
  /// `depth` counts the groups and filters around the path.
  Path(std::string_view text, TQzJDOCSelectOptions options, int depth = 0);
  // The selectors refer to FCreated.
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;

  /// Raises EQzJSONException (NoNodes) for an empty result under jsoRaise. A selection that raises takes back the
  /// members that it created.
  TQzJSONNodeList Select(TQzJSONBase& from);

 private:
  struct Step {
    bool Recursive = false;
    std::vector<Selector> Selectors;
    /// The text after the step.
    std::string_view Rest;
  };
  struct Alternative {
    std::string_view Text;
    std::deque<Step> Steps;
  };

  Step ParseStep(std::string_view text);
  /// Walks a tree of any depth, and a path of any length, with no frame a level.
  void Follow(Alternative& alternative, TQzJSONBase* start, TQzJSONNodeList& result);
  void TakeBackCreations();

  /// The text with bytes that are not UTF-8 replaced, where it has any: every step and selector refers to it.
  std::string FRepaired;
  std::vector<Alternative> FAlternatives;
  Creations FCreated;
  TQzJDOCSelectOptions FOptions;
  int FDepth;
};

}  // namespace qz::jsonpath
