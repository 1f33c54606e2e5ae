#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Platform/rtl/Set.h"

class QColor;

namespace qz {

/// A fixed colour, 0x00BBGGRR, or a role such as clWindow that the application's palette fills in when painting.
enum class TColor : uint32_t {
  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clOlive = 0x008080,
  clNavy = 0x800000,
  clPurple = 0x800080,
  clTeal = 0x808000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clYellow = 0x00FFFF,
  clBlue = 0xFF0000,
  clFuchsia = 0xFF00FF,
  clAqua = 0xFFFF00,
  clWhite = 0xFFFFFF,

  clWindow = 0xFF000000,
  clWindowText,
  clHighlight,
  clHighlightText,
  clBtnFace,
  clBtnShadow,
  clBtnHighlight,
  clBtnText,
  clGrayText,
  clInfoBk,
  clInfoText,
};
using enum TColor;

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = Set<TFontStyle>;

constexpr TColor RGB(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<TColor>(red | green << 8 | blue << 16);
}

/// The colour that a name such as "clNavy" stands for, ignoring case.
std::optional<TColor> IdentToColor(std::string_view name);
QColor ToQColor(TColor color);

}  // namespace qz
