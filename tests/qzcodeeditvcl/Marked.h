#pragma once

#include <ostream>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/model/CodeModel.h"

// An editor's state as one text: "\n" between lines, "|" at the caret, "^" at the anchor of a selection, and "~" for
// each column between a line's end and a mark beyond it.

namespace qz {

inline void PrintTo(TTextPos position, std::ostream* out) { *out << '(' << position.X << ", " << position.Y << ')'; }

namespace test {

inline void SetMarked(TQzCodeModel& model, std::string_view marked) {
  std::string text;
  TTextPos at, caret, anchor = NoTextPos;
  for (size_t offset = 0; offset < marked.size();) {
    const char32_t c = DecodeUtf8(marked, offset);
    if (c == '|' || c == '^') {
      (c == '|' ? caret : anchor) = at;
      continue;
    }
    if (c != '~') AppendUtf8(text, c);
    at = c == '\n' ? TTextPos{0, at.Y + 1} : TTextPos{at.X + (c > 0xFFFF ? 2 : 1), at.Y};
  }
  model.SetText(text + "\n");
  model.SetCaret(caret);
  if (anchor != NoTextPos) model.SetSelEnd(anchor);
}

inline std::string Marked(const TQzCodeModel& model) {
  std::vector<std::u16string> lines;
  for (const std::string& line : model.GetLines()) lines.push_back(ToUtf16(line));
  std::vector<std::pair<TTextPos, char16_t>> marks = {{model.GetCaret(), u'|'}};
  if (const auto range = model.GetSelectedRange()) {
    marks.emplace_back(range->first == model.GetCaret() ? range->second : range->first, u'^');
  }
  std::ranges::sort(marks, std::greater());
  for (const auto& [at, mark] : marks) {
    std::u16string& line = lines.at(at.Y);
    if (at.X > std::ssize(line)) line.resize(at.X, u'~');
    line.insert(at.X, 1, mark);
  }
  std::vector<std::string> shown;
  for (const std::u16string& line : lines) shown.push_back(ToUtf8(line));
  return Join(shown, "\n");
}

}  // namespace test
}  // namespace qz
