#pragma once

#include <string>

#include "controls/codeeditor/model/TextPos.h"

namespace qz {

class TQzCodeModel;

enum class TQzSearchOrigin { SearchFromCursor, SearchEntireScope };
using enum TQzSearchOrigin;

/// A search in progress. A match lies within one line.
struct TQzSearchReplaceOptions {
  std::string SearchString;
  bool CaseSensitive = false;
  bool WholeWordsOnly = false;
  bool SearchForward = true;
  TQzSearchOrigin Origin = SearchFromCursor;
  /// Whether only the range below is searched, rather than the whole text.
  bool SelectedTextOnly = false;
  int StartLine = 0, StartPos = 0, EndLine = 0, EndPos = 0;
  bool Replace = false;
  std::string ReplaceWith;
  bool PromptOnReplace = false;
  bool ReplaceAll = false;
};

/// Selects the next match and puts the caret at its far end, from where the next call goes on. After a match the
/// range becomes the whole text, so a search in the selected text goes on beyond it. False, with nothing changed, when
/// there is none.
bool FindNext(TQzCodeModel& model, TQzSearchReplaceOptions& options);

/// Replaces the match that FindNext selected, unless the model is read-only. The caret ends up past the replacement in
/// the search's direction.
void ReplaceMatch(TQzCodeModel& model, TQzSearchReplaceOptions& options);

}  // namespace qz
