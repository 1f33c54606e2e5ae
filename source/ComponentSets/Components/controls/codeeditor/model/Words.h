#pragma once

#include <string_view>
#include <utility>

#include "controls/codeeditor/model/TextPos.h"

namespace qz {

class TQzCodeModel;

/// Where Ctrl+Right and Ctrl+Left take the caret. They stop at the ends of a line before they leave it. For them a
/// word is made of digits, ASCII letters and characters above U+00FF.
TTextPos NextWordPos(const TQzCodeModel& model);
TTextPos PreviousWordPos(const TQzCodeModel& model);

/// For selecting and searching, a word is made of letters, digits and underlines.
bool IsWordUnit(char16_t unit);
/// The first and the past-the-end column of the word that touches `column`.
std::pair<int, int> WordAround(std::string_view line, int column);

}  // namespace qz
