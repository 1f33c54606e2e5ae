#include "controls/codeeditor/model/Words.h"

#include <QChar>
#include <algorithm>

#include "Platform/rtl/Text.h"
#include "controls/codeeditor/model/CodeModel.h"

namespace qz {
namespace {

bool IsStop(char16_t unit) { return IsDigit(unit) || IsLetter(unit) || unit > 0xFF; }
bool IsGap(char16_t unit) { return !IsStop(unit); }

int SkipRight(std::u16string_view line, int column, bool (*isSkipped)(char16_t)) {
  while (column < std::ssize(line) && isSkipped(line[column])) ++column;
  return column;
}

int SkipLeft(std::u16string_view line, int column, bool (*isSkipped)(char16_t)) {
  column = std::min(column, static_cast<int>(line.size()));
  while (column > 0 && isSkipped(line[column - 1])) --column;
  return column;
}

}  // namespace

TTextPos NextWordPos(const TQzCodeModel& model) {
  const auto [x, y] = model.GetCaret();
  const std::u16string line = ToUtf16(model.GetLine(y));
  if (x < std::ssize(line)) return {SkipRight(line, SkipRight(line, x, IsStop), IsGap), y};
  return y < model.EndOfText().Y ? TTextPos{0, y + 1} : model.EndOfText();
}

TTextPos PreviousWordPos(const TQzCodeModel& model) {
  auto [x, y] = model.GetCaret();
  if (x > 0 || y == 0) {
    const std::u16string line = ToUtf16(model.GetLine(y));
    return {SkipLeft(line, SkipLeft(line, x, IsGap), IsStop), y};
  }
  do {
    --y;
  } while (y > 0 && std::ranges::none_of(ToUtf16(model.GetLine(y)), IsStop));
  return model.EndOfLine(y);
}

bool IsWordUnit(char16_t unit) { return unit == '_' || QChar::isLetterOrNumber(unit); }

std::pair<int, int> WordAround(std::string_view line, int column) {
  const std::u16string units = ToUtf16(line);
  return {SkipLeft(units, column, IsWordUnit), SkipRight(units, column, IsWordUnit)};
}

}  // namespace qz
