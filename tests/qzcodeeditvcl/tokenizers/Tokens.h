#pragma once

#include <vector>

#include "controls/codeeditor/uQzCodeParser.h"
#include "support/Testing.h"

namespace qz::test {

/// Makes a tokenizer read `text` as it would from the editor: line by line, with EndLines.
inline void Feed(TQzLangParser& parser, std::string text) {
  parser.OnGetNewBuffer = [text, offset = size_t{0}](bool reset, std::string& line) mutable {
    if (reset) offset = 0;
    if (reset || offset == text.size()) return false;
    line = text.substr(offset, std::min(text.find('\n', offset), text.size() - 1) + 1 - offset);
    offset += line.size();
    return true;
  };
  parser.ResetBuffer();
  parser.SetEndLines(true);
}

struct TPainted {
  std::string Text;
  TColor Background, Color;
  TFontStyles Style;
  bool LineBreak = false;

  bool operator==(const TPainted&) const = default;
};

inline std::vector<TPainted> Paint(TQzLangParser& parser) {
  std::vector<TPainted> tokens;
  for (TPainted t; parser.GetNextToken(t.Text, t.Background, t.Color, t.Style, t.LineBreak);) tokens.push_back(t);
  return tokens;
}

}  // namespace qz::test
