#include "controls/codeeditor/model/Search.h"

#include <QString>
#include <algorithm>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/model/CodeModel.h"
#include "controls/codeeditor/model/Words.h"

namespace qz {
namespace {

/// The first match between two columns, or the last one when searching backward; -1 for none.
int FindInLine(std::u16string_view line, int from, int to, QStringView sought, const TQzSearchReplaceOptions& options) {
  const auto isWordAt = [&](qsizetype i) { return i >= 0 && i < std::ssize(line) && IsWordUnit(line[i]); };
  const auto sensitivity = options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool forward = options.SearchForward;
  const QStringView text(line.data(), std::min<qsizetype>(to, std::ssize(line)));
  const qsizetype last = text.size() - sought.size();

  for (qsizetype at = forward ? from : last; at >= from && at <= last; at += forward ? 1 : -1) {
    at = forward ? text.indexOf(sought, at, sensitivity) : text.lastIndexOf(sought, at, sensitivity);
    if (at < from) break;
    if (!options.WholeWordsOnly || !(isWordAt(at - 1) || isWordAt(at + sought.size()))) return static_cast<int>(at);
  }
  return -1;
}

/// What is left to search.
std::pair<TTextPos, TTextPos> Remainder(const TQzCodeModel& model, const TQzSearchReplaceOptions& options) {
  TTextPos start = {0, 0};
  TTextPos end = model.EndOfText();
  if (options.SelectedTextOnly) {
    start = std::max(start, TTextPos{std::max(options.StartPos, 0), options.StartLine});
    end = std::min(end, TTextPos{std::max(options.EndPos, 0), options.EndLine});
  }
  if (options.Origin == SearchEntireScope) return {start, end};
  if (options.SearchForward) return {std::max(start, model.GetCaret()), end};
  return {start, std::min(end, model.GetCaret())};
}

}  // namespace

bool FindNext(TQzCodeModel& model, TQzSearchReplaceOptions& options) {
  const std::u16string sought = ToUtf16(options.SearchString);
  if (sought.empty()) return false;
  const auto [start, end] = Remainder(model, options);
  const bool forward = options.SearchForward;

  for (int y = forward ? start.Y : end.Y; y >= start.Y && y <= end.Y; y += forward ? 1 : -1) {
    const std::u16string line = ToUtf16(model.GetLine(y));
    const int to = y == end.Y ? end.X : static_cast<int>(line.size());
    const int x = FindInLine(line, y == start.Y ? start.X : 0, to, sought, options);
    if (x < 0) continue;

    TTextPos near = {x, y};
    TTextPos far = {x + static_cast<int>(sought.size()), y};
    if (!forward) std::swap(near, far);
    model.SetCaret(far);
    model.Select(near, far);
    // The next step goes on from the caret through the whole text, even after a match in the selection.
    options.SelectedTextOnly = false;
    options.StartLine = options.StartPos = 0;
    options.EndLine = model.EndOfText().Y;
    options.EndPos = model.EndOfText().X;
    options.Origin = SearchFromCursor;
    return true;
  }
  return false;
}

void ReplaceMatch(TQzCodeModel& model, TQzSearchReplaceOptions& options) {
  const auto match = model.GetSelectedRange();
  if (!match || model.GetReadOnly()) return;
  model.DeleteSelected(ctDelete);
  model.InsertText(ctPaste, options.ReplaceWith);
  // Searching backward from behind the replacement could find it again, and for ever.
  if (!options.SearchForward) model.SetCaret(match->first);
}

}  // namespace qz
