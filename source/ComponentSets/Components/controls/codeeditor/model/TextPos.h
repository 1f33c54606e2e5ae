#pragma once

#include <compare>
#include <string_view>

namespace qz {

/// A place in the text: X UTF-16 units from the start of line Y, both counted from 0. X may lie beyond the line's end.
struct TTextPos {
  int X = 0;
  int Y = 0;

  bool operator==(const TTextPos&) const = default;
  /// In reading order.
  std::strong_ordering operator<=>(const TTextPos& other) const { return Y != other.Y ? Y <=> other.Y : X <=> other.X; }
};

/// Both ends of a selection are this when there is none.
inline constexpr TTextPos NoTextPos = {-1, -1};

/// The Right key takes the caret no further, and the horizontal scroll bar goes at least this far.
inline constexpr int MaxColumn = 500;

/// Lines are UTF-8; these count in columns. A column inside a surrogate pair stands for the one before the pair.
namespace columns {

int Length(std::string_view line);
int Snap(std::string_view line, int column);
/// The column after the character at `column`.
int Next(std::string_view line, int column);
std::string_view Head(std::string_view line, int column);
std::string_view Tail(std::string_view line, int column);

}  // namespace columns
}  // namespace qz
