#pragma once

#include <array>
#include <bitset>
#include <initializer_list>
#include <string>

#include "Platform/ui/Color.h"

namespace qz {

/// A set of token kinds. Languages have more of them than a Set holds.
template <class Kind>
class TTokenSet {
 public:
  TTokenSet() = default;
  TTokenSet(std::initializer_list<Kind> kinds) {
    for (Kind kind : kinds) Include(kind);
  }
  /// The kinds from `first` to `last`, both included.
  static TTokenSet Range(Kind first, Kind last) {
    TTokenSet result;
    for (size_t bit = Bit(first); bit <= Bit(last); ++bit) result.FBits.set(bit);
    return result;
  }

  bool Contains(Kind kind) const { return FBits[Bit(kind)]; }
  void Include(Kind kind) { FBits.set(Bit(kind)); }
  void Exclude(Kind kind) { FBits.reset(Bit(kind)); }

  friend TTokenSet operator|(TTokenSet a, const TTokenSet& b) {
    a.FBits |= b.FBits;
    return a;
  }
  friend TTokenSet operator-(TTokenSet a, const TTokenSet& b) {
    a.FBits &= ~b.FBits;
    return a;
  }
  bool operator==(const TTokenSet&) const = default;

 private:
  static size_t Bit(Kind kind) { return static_cast<size_t>(kind); }

  std::bitset<128> FBits;
};

/// A row of a language's colour table: how some kinds of token are painted.
template <class Kind>
struct TQzDrawInfo {
  void GetPaintInfo(TColor& background, TColor& textColor, TFontStyles& fontStyle) const {
    background = BckColor;
    textColor = TextColor;
    fontStyle = Style;
  }

  std::string Name;
  TColor TextColor;
  TColor BckColor;
  TTokenSet<Kind> Tokens;
  TFontStyles Style;
};

/// The index of the first row after row 0 that names `kind`, or else `fallback`.
template <class Kind, size_t Count>
size_t FindDrawInfo(const std::array<TQzDrawInfo<Kind>, Count>& table, Kind kind, size_t fallback = 0) {
  for (size_t row = 1; row < Count; ++row) {
    if (table[row].Tokens.Contains(kind)) return row;
  }
  return fallback;
}

}  // namespace qz
