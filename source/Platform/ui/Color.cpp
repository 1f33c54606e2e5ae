/*
 * Looks up colours by name and converts them to Qt's QColor. IdentToColor finds a name in a fixed
 * table, and ToQColor resolves the result when it is needed. A role such as clWindow is read from
 * the application's palette at each conversion and nothing is cached, so the next conversion after
 * a palette change gives the new colour. A fixed colour is taken apart into its bytes.
 */
#include "Platform/ui/Color.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include "Platform/rtl/Text.h"

namespace qz {

// Gives nullopt for a name that is not in the table, which the caller must tell apart from
// clBlack, whose value is 0.
std::optional<TColor> IdentToColor(std::string_view name) {
  // A new enumerator of TColor can be found by name only once it has a row here; the compiler does
  // not link the two lists. The names differ from one another, so the order of the rows does not
  // affect the result.
  static constexpr std::pair<std::string_view, TColor> Names[] = {{"clBlack", clBlack},
                                                                  {"clMaroon", clMaroon},
                                                                  {"clGreen", clGreen},
                                                                  {"clOlive", clOlive},
                                                                  {"clNavy", clNavy},
                                                                  {"clPurple", clPurple},
                                                                  {"clTeal", clTeal},
                                                                  {"clGray", clGray},
                                                                  {"clSilver", clSilver},
                                                                  {"clRed", clRed},
                                                                  {"clLime", clLime},
                                                                  {"clYellow", clYellow},
                                                                  {"clBlue", clBlue},
                                                                  {"clFuchsia", clFuchsia},
                                                                  {"clAqua", clAqua},
                                                                  {"clWhite", clWhite},
                                                                  {"clWindow", clWindow},
                                                                  {"clWindowText", clWindowText},
                                                                  {"clHighlight", clHighlight},
                                                                  {"clHighlightText", clHighlightText},
                                                                  {"clBtnFace", clBtnFace},
                                                                  {"clBtnShadow", clBtnShadow},
                                                                  {"clBtnHighlight", clBtnHighlight},
                                                                  {"clBtnText", clBtnText},
                                                                  {"clGrayText", clGrayText},
                                                                  {"clInfoBk", clInfoBk},
                                                                  {"clInfoText", clInfoText}};
  for (const auto& [known, color] : Names) {
    if (SameText(known, name)) return color;
  }
  return std::nullopt;
}

// Roles are numbered from 0xFF000000 upwards, while a fixed colour has a top byte of zero, so the
// switch cannot mistake one for the other. A new role needs a case here, or it would be painted as
// a nearly black fixed colour from its lower bytes.
QColor ToQColor(TColor color) {
  // Reads the Active group whichever window has the focus, so a role does not change its colour
  // when a window becomes inactive.
  const auto role = [](QPalette::ColorRole which) { return QGuiApplication::palette().color(QPalette::Active, which); };
  switch (color) {
    case clWindow: return role(QPalette::Base);
    case clWindowText: return role(QPalette::Text);
    case clHighlight: return role(QPalette::Highlight);
    case clHighlightText: return role(QPalette::HighlightedText);
    case clBtnFace: return role(QPalette::Button);
    case clBtnShadow: return role(QPalette::Dark);
    case clBtnHighlight: return role(QPalette::Light);
    case clBtnText: return role(QPalette::ButtonText);
    // Grey text has no colour role of its own in this mapping: it is the ordinary text colour of
    // the Disabled group, which the lambda above does not read.
    case clGrayText: return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    case clInfoBk: return role(QPalette::ToolTipBase);
    case clInfoText: return role(QPalette::ToolTipText);
    default: break;
  }
  // Red is in the lowest byte, the reverse of Qt's own 0xAARRGGBB. For clTeal, 0x808000, this
  // gives red 0x00, green 0x80 and blue 0x80. The shifts bind more tightly than the &, so no
  // parentheses are needed.
  const auto value = static_cast<int>(color);
  return QColor(value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
}

}  // namespace qz
