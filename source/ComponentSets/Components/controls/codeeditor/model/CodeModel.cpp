// The text as a whole, the caret and the selection. Editing.cpp has the operations that change lines.

#include "controls/codeeditor/model/CodeModel.h"

#include <algorithm>
#include <limits>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/model/Words.h"

namespace qz {

TQzCodeModel::TQzCodeModel() {
  FLines.OnChanging = [this](TObject*) {
    if (FWriter == TWriter::Application) {
      FUndoList.Clear();
      FLengthsKnown = false;
    }
    if (FWriter != TWriter::LineState) LinesChanged();
  };
  FLines.OnChange = [this](TObject*) {
    if (FWriter == TWriter::LineState) return;
    CodeChange();
    if (FWriter == TWriter::Application) LinesReset();
  };
}

void TQzCodeModel::LinesChanged() { FModified = true; }

void TQzCodeModel::LinesReplaced(int first, int removed, int inserted) {
  InvalidateLines(first, removed == inserted ? first + inserted - 1 : std::numeric_limits<int>::max());
}

void TQzCodeModel::SetLines(const TStrings& value) {
  FLines.ReplaceRange(0, FLines.GetCount(), {value.begin(), value.end()});
  FModified = false;
}

void TQzCodeModel::SetText(std::string_view value) {
  FLines.SetText(value);
  ClearSelection();
  SetCaret({0, 0});
}

void TQzCodeModel::LoadFromFile(std::string_view fileName) {
  FLines.LoadFromFile(fileName);
  SetCaret({0, 0});
}

std::string_view TQzCodeModel::GetLine(int line) const {
  return line >= 0 && line < FLines.GetCount() ? FLines[line] : std::string_view();
}

TTextPos TQzCodeModel::EndOfText() const { return EndOfLine(std::max(FLines.GetCount() - 1, 0)); }

int TQzCodeModel::GetLongestLine() const {
  if (!FLengthsKnown) CountAllLengths();
  return FLengths.empty() ? 0 : FLengths.rbegin()->first;
}

void TQzCodeModel::CountAllLengths() const {
  // In an array first: a text has many lines and few lengths.
  std::vector<int> counts;
  FLengths.clear();
  for (const std::string& line : FLines) {
    if (const int length = columns::Length(line); length < 4096) {
      if (length >= std::ssize(counts)) counts.resize(length + 1);
      ++counts[length];
    } else {
      ++FLengths[length];
    }
  }
  for (int length = 0; length < std::ssize(counts); ++length) {
    if (counts[length] > 0) FLengths.emplace(length, counts[length]);
  }
  FLengthsKnown = true;
}

void TQzCodeModel::CountLengths(std::span<const std::string> lines, int sign) const {
  for (const std::string& line : lines) {
    const auto counted = FLengths.try_emplace(columns::Length(line)).first;
    if ((counted->second += sign) == 0) FLengths.erase(counted);
  }
}

void TQzCodeModel::SetReadOnly(bool value) {
  FReadOnly = value;
  Invalidate();
}

int TQzCodeModel::GetLineState(int line) const {
  return static_cast<int>(reinterpret_cast<intptr_t>(FLines.GetObject(line)));
}

void TQzCodeModel::SetLineState(int line, int state) {
  if (GetLineState(line) == state) return;
  ScopeExit restore = [this, before = std::exchange(FWriter, TWriter::LineState)] { FWriter = before; };
  FLines.PutObject(line, reinterpret_cast<TObject*>(static_cast<intptr_t>(state)));
}

void TQzCodeModel::SetCaret(TTextPos position, bool extend) {
  const TTextPos anchor = FSelEnd.X < 0 ? FCaretPos : FSelEnd;
  FCaretPos.Y = std::clamp(position.Y, 0, std::max(FLines.GetCount() - 1, 0));
  FCaretPos.X = columns::Snap(GetLine(FCaretPos.Y), position.X);
  Select(FCaretPos, extend ? anchor : FCaretPos);
  CaretMoved();
}

void TQzCodeModel::SetCharPos(int value) {
  SetCaret(value < 0 && FCaretPos.Y > 0 ? EndOfLine(FCaretPos.Y - 1) : TTextPos{value, FCaretPos.Y});
}

void TQzCodeModel::Select(TTextPos selStart, TTextPos selEnd) {
  if (selStart == FSelStart && selEnd == FSelEnd) return;
  const auto before = GetSelectedRange();
  const int movedFrom = FSelStart.Y;
  FSelStart = selStart;
  FSelEnd = selEnd;
  // The lines that were or are now highlighted, and those that the caret's end left and reached, which an
  // application may colour.
  for (const auto& range : {before, GetSelectedRange()}) {
    if (range) InvalidateLines(range->first.Y, range->second.Y);
  }
  for (const int line : {movedFrom, FSelStart.Y}) {
    if (line >= 0) InvalidateLines(line, line);
  }
}

void TQzCodeModel::SetSelection(bool collapse) { Select(FCaretPos, collapse ? FCaretPos : FSelEnd); }

void TQzCodeModel::SelectAll() {
  SetSelEnd({0, 0});
  SetCaret(EndOfText(), true);
}

void TQzCodeModel::SelectWord() {
  const auto [x, y] = FCaretPos;
  if (x >= LineLength(y)) return;
  const auto [start, end] = WordAround(GetLine(y), x);
  SetSelEnd({start, y});
  SetCaret({end, y}, true);
}

std::optional<std::pair<TTextPos, TTextPos>> TQzCodeModel::GetSelectedRange() const {
  const auto limited = [&](TTextPos at) {
    return at.Y < FLines.GetCount() ? TTextPos{columns::Snap(GetLine(at.Y), at.X), at.Y} : EndOfText();
  };
  const auto [start, end] = std::minmax(FSelStart, FSelEnd);
  if (start.X < 0 || start.Y < 0 || end.X < 0 || end.X == std::numeric_limits<int>::max()) return std::nullopt;
  const std::pair range(limited(start), limited(end));
  return range.first < range.second ? std::optional(range) : std::nullopt;
}

std::string TQzCodeModel::TextBetween(TTextPos start, TTextPos end) const {
  std::string text;
  for (int y = start.Y; y <= end.Y; ++y) {
    const std::string_view line = y == end.Y ? columns::Head(GetLine(y), end.X) : GetLine(y);
    text += y == start.Y ? columns::Tail(line, start.X) : line;
    if (y < end.Y) text += sLineBreak;
  }
  return text;
}

std::string TQzCodeModel::GetSelected() const {
  const auto range = GetSelectedRange();
  return range ? TextBetween(range->first, range->second) : std::string();
}

int TQzCodeModel::SelLength() const {
  const auto range = GetSelectedRange();
  if (!range) return 0;
  const auto [start, end] = *range;
  if (start.Y == end.Y) return end.X - start.X;
  int length = std::max(LineLength(start.Y) - start.X, 0) + end.X;
  for (int y = start.Y + 1; y < end.Y; ++y) length += LineLength(y);
  return length;
}

}  // namespace qz
