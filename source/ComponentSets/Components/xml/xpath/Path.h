#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xpath/Term.h"

namespace qz {

/// What holds for all the steps of a path.
struct TQzXPathSettings {
  TQzXPathCollationClass Collation = DefaultXPathCollation;
  TQzDOMSelectMatchOption MatchOption = soQualifiedName;
  /// Missing elements are added.
  bool Create = false;
  /// How many predicates and groups enclose the path.
  int Depth = 0;
  /// The path is walked from every descendant of a node, as a group after "//" is: it may not create.
  bool Descending = false;
  /// The path is a group's, walked again from every node that the step before it found.
  bool InGroup = false;
  /// The tree stays as it is while the path is selected, so a group's nodes from one node can be kept.
  bool KeepGroups = false;
};

class TQzXPathStep;

/// Steps joined by "/" and "//". Each is read when the walk first reaches it, and so are its errors raised.
class TQzXPathWalk {
 public:
  /// The text must outlive the walk. `descendants` says that "//" stands before it.
  TQzXPathWalk(std::string_view text, bool descendants, const TQzXPathSettings& settings);
  TQzXPathWalk(TQzXPathWalk&&) noexcept;
  ~TQzXPathWalk();

  /// The nodes reached, each once; good until the next call. With `firstOnly` all but the first may be missing.
  const TQzDOMObjectList& From(TQzDOMNode& start, bool firstOnly = false);

 private:
  void ReadStep();

  TQzXPathSettings FSettings;
  std::string_view FRest;
  bool FRestDescends;
  bool FHasRest = true;
  std::vector<TQzXPathStep> FSteps;
  // Kept between calls, since a path in a predicate is walked for every candidate.
  TQzDOMObjectList FNodes, FFound;
};

/// A whole path, with its alternatives, ready to be selected from any number of nodes by one thread.
class TQzXPath {
 public:
  TQzXPath(std::string_view text, const TQzXPathSettings& settings);
  TQzXPath(const TQzXPath&) = delete;

  /// The nodes selected, each once; good until the next call. With `firstOnly` all but the first may be missing.
  const TQzDOMObjectList& Select(TQzDOMNode& node, bool firstOnly = false);

 private:
  struct Alternative {
    bool FromDocument;
    TQzXPathWalk Walk;
  };

  void AddAlternative(std::string_view text, const TQzXPathSettings& settings);

  const std::string FText;
  std::vector<Alternative> FAlternatives;
  TQzDOMObjectList FNodes;
};

}  // namespace qz
