// The operations of TQzCodeModel that change lines. Each builds one patch of whole lines, which Commit applies.

#include <algorithm>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/model/CodeModel.h"

namespace qz {
namespace {

constexpr size_t npos = std::string_view::npos;

std::string WithoutTrailingBlanks(std::string_view line) {
  return std::string(line.substr(0, line.find_last_not_of(' ') + 1));
}

std::vector<std::string> SplitAtBreaks(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t end; (end = text.find_first_of("\r\n")) != npos;) {
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
    text.remove_prefix(text.starts_with("\r\n") || text.starts_with("\n\r") ? 2 : 1);
  }
  lines.emplace_back(text);
  return lines;
}

}  // namespace

bool TQzCodeModel::BeginEdit() {
  if (GetReadOnly()) return false;
  Changed();
  // The application may have changed the line under the caret.
  FCaretPos.X = columns::Snap(GetLine(FCaretPos.Y), FCaretPos.X);
  return true;
}

std::string TQzCodeModel::PaddedHead(TTextPos position) const {
  std::string head(columns::Head(GetLine(position.Y), position.X));
  return head.append(std::max(position.X - LineLength(position.Y), 0), ' ');
}

std::pair<TQzLinePatch, TTextPos> TQzCodeModel::Insertion(TTextPos position, std::string_view text) const {
  std::vector<std::string> lines = SplitAtBreaks(text);
  lines.front().insert(0, PaddedHead(position));
  const TTextPos end = {columns::Length(lines.back()), position.Y + static_cast<int>(lines.size()) - 1};
  lines.back() += columns::Tail(GetLine(position.Y), position.X);
  return {{position.Y, 1, std::move(lines)}, end};
}

TQzLinePatch TQzCodeModel::Deletion(TTextPos start, TTextPos end) const {
  std::string line(columns::Head(GetLine(start.Y), start.X));
  line += columns::Tail(GetLine(end.Y), end.X);
  return {start.Y, end.Y - start.Y + 1, {std::move(line)}};
}

TQzLinePatch TQzCodeModel::Apply(TQzLinePatch patch) {
  // Lines beyond the text count as empty ones.
  const int count = FLines.GetCount();
  const int first = std::min(patch.First, count);
  patch.Lines.insert(patch.Lines.begin(), patch.First - first, std::string());

  ScopeExit restore = [this, before = std::exchange(FWriter, TWriter::Edit)] { FWriter = before; };
  const int state = first < count ? GetLineState(first) : 0;
  TQzLinePatch reverse{first, static_cast<int>(patch.Lines.size())};
  reverse.Lines = FLines.ReplaceRange(first, std::min(patch.Count, count - first), std::move(patch.Lines));
  if (FLengthsKnown) {
    CountLengths(reverse.Lines, -1);
    CountLengths({FLines.begin() + first, FLines.begin() + first + reverse.Count}, 1);
  }
  // What is open at the start of the first new line does not depend on that line. Without one, the line below keeps
  // its state, which is what has to be checked against.
  if (reverse.Count > 0) SetLineState(first, state);
  LinesReplaced(first, static_cast<int>(reverse.Lines.size()), reverse.Count);
  return reverse;
}

void TQzCodeModel::Commit(TQzLinePatch patch, TQzChangeType changeType, TTextPos start, TTextPos end,
                          std::string deleted) {
  TQzLinePatch reverse = Apply(std::move(patch));
  FUndoList.AddUndo(changeType, start, end, FCaretPos, std::move(deleted)).Restore = std::move(reverse);
}

void TQzCodeModel::AddTxt(std::string_view text) {
  if (!BeginEdit()) return;
  auto [patch, end] = Insertion(FCaretPos, text);
  for (std::string& line : patch.Lines) line = WithoutTrailingBlanks(line);
  if (text == "\r") {
    const size_t ownIndent = patch.Lines.front().find_first_not_of(' ');
    end.X = ownIndent != npos ? static_cast<int>(ownIndent) : IndentAbove(FCaretPos.Y);
    patch.Lines.back().insert(0, end.X, ' ');
  }
  Commit(std::move(patch), ctInsert, FCaretPos, end);
  SetCaret(end);
}

int TQzCodeModel::IndentAbove(int line) const {
  while (--line >= 0) {
    if (const size_t indent = GetLine(line).find_first_not_of(' '); indent != npos) return static_cast<int>(indent);
  }
  return 0;
}

void TQzCodeModel::InsertText(TQzChangeType changeType, std::string_view text) {
  if (!BeginEdit()) return;
  auto [patch, end] = Insertion(FCaretPos, text);
  Commit(std::move(patch), changeType, FCaretPos, end);
  SetCaret(end);
}

void TQzCodeModel::AddCode(std::string_view text) { InsertCode(FLines.GetCount() - 1, 0, text); }

void TQzCodeModel::InsertCode(int line, int column, std::string_view text) {
  SetLinePos(line);
  SetCharPos(column);
  InsertText(ctPaste, text);
}

std::string TQzCodeModel::DeleteSelected(TQzChangeType changeType) {
  if (!BeginEdit()) return {};
  const auto range = GetSelectedRange();
  return range ? DeleteRange(range->first, range->second, changeType) : std::string();
}

std::string TQzCodeModel::DeleteRange(TTextPos start, TTextPos end, TQzChangeType changeType) {
  std::string text = TextBetween(start, end);
  if (!text.empty()) {
    if (changeType == ctNone) {
      Apply(Deletion(start, end));
      FUndoList.GoByPositions();
    } else {
      Commit(Deletion(start, end), changeType, start, end, text);
    }
    if (changeType == ctCut) SetClipboardText(text);
  }
  SetCaret(start);
  return text;
}

void TQzCodeModel::DeleteForward(TQzChangeType changeType) {
  if (!GetSelectedRange() && FCaretPos.Y >= FLines.GetCount()) return;
  if (!BeginEdit()) return;
  if (const auto range = GetSelectedRange()) {
    DeleteRange(range->first, range->second, changeType);
  } else if (const auto [x, y] = FCaretPos; x < LineLength(y)) {
    DeleteRange(FCaretPos, {columns::Next(GetLine(y), x), y}, changeType);
  } else if (y + 1 < FLines.GetCount()) {
    DeleteRange(FCaretPos, {0, y + 1}, changeType);
  }
}

void TQzCodeModel::Backspace() {
  if (GetReadOnly()) return;
  const bool hadSelection = GetSelectedRange().has_value();
  DeleteSelected(ctDelete);
  if (hadSelection) return;

  const auto [x, y] = FCaretPos;
  if (x == 0) {
    if (y > 0) JoinWithLineAbove();
  } else if (const auto indent = OuterIndent()) {
    SetCharPos(*indent);
  } else if (y > 0 && x > LineLength(y)) {
    SetCaret(EndOfLine(y));
  } else {
    DeleteCharacterLeft();
  }
}

std::optional<int> TQzCodeModel::OuterIndent() const {
  if (columns::Head(GetLine(FCaretPos.Y), FCaretPos.X).find_first_not_of(' ') != npos) return std::nullopt;
  // The first line is never looked at, and a line's last character never counts as indentation.
  for (int y = FCaretPos.Y; y > 0; --y) {
    const std::string_view line = GetLine(y);
    if (line.empty()) continue;
    const int indent = static_cast<int>(std::min(line.find_first_not_of(' '), line.size() - 1));
    if (indent > 0 && indent + 1 < FCaretPos.X) return indent;
  }
  return std::nullopt;
}

void TQzCodeModel::JoinWithLineAbove() {
  const TTextPos joint = EndOfLine(FCaretPos.Y - 1);
  TQzLinePatch patch = Deletion(joint, FCaretPos);
  patch.Lines[0] = WithoutTrailingBlanks(patch.Lines[0]);
  Commit(std::move(patch), ctDelete, joint, FCaretPos, std::string(sLineBreak));
  SetCaret(joint);
}

void TQzCodeModel::DeleteCharacterLeft() {
  const TTextPos start = {columns::Snap(GetLine(FCaretPos.Y), FCaretPos.X - 1), FCaretPos.Y};
  TQzLinePatch patch = Deletion(start, FCaretPos);
  const bool emptied = patch.Lines[0].empty();
  patch.Lines[0] = WithoutTrailingBlanks(patch.Lines[0]);
  if (emptied && FLines.GetCount() > 1) patch.Lines.clear();
  Commit(std::move(patch), ctDelete, start, FCaretPos, TextBetween(start, FCaretPos));
  SetCaret(emptied ? EndOfLine(std::max(start.Y - 1, 0)) : start);
}

}  // namespace qz
