#include "controls/codeeditor/model/TextPos.h"

#include "Platform/rtl/Text.h"

namespace qz::columns {

int Length(std::string_view line) { return static_cast<int>(Utf16Length(line)); }

int Snap(std::string_view line, int column) {
  if (column <= 0) return 0;
  const bool splitsPair = Length(line.substr(0, Utf16ToByteOffset(line, column))) > column;
  return splitsPair ? column - 1 : column;
}

int Next(std::string_view line, int column) { return Snap(line, column + 1) > column ? column + 1 : column + 2; }

std::string_view Head(std::string_view line, int column) {
  return line.substr(0, Utf16ToByteOffset(line, Snap(line, column)));
}

std::string_view Tail(std::string_view line, int column) { return line.substr(Head(line, column).size()); }

}  // namespace qz::columns
