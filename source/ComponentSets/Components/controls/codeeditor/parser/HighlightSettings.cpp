#include "controls/codeeditor/parser/HighlightSettings.h"

#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Settings.h"

namespace qz {
namespace {

constexpr auto Root = TSettingsRoot::CurrentUser;

std::string VersionKey(int version) { return Format("%s\\%d.0", IDESettingsKey, version); }

std::optional<TColor> NumberedColor(int number) {
  static constexpr TColor Colors[] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                      clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  if (number < 0 || number >= std::ssize(Colors)) return std::nullopt;
  return Colors[number];
}

struct TElementSettings {
  bool Flag(std::string_view name) const {
    const std::string text = Settings->ReadString(Root, Key, name);
    return Settings->ReadInteger(Root, Key, name).value_or(StrToIntDef(text, 0)) != 0 || SameText(text, "TRUE");
  }

  /// Older versions keep a number under the name without " New".
  std::optional<TColor> Color(const std::string& name) const {
    const std::string text = Settings->ReadString(Root, Key, name + " New");
    if (text.empty()) return NumberedColor(Settings->ReadInteger(Root, Key, name).value_or(-1));
    return IsDigit(text[0]) ? NumberedColor(StrToIntDef(text, -1)) : IdentToColor(text);
  }

  Ref<ISettings> Settings;
  std::string Key;
};

}  // namespace

bool IDEKnown(int version) { return !GetSystemSettings()->ReadString(Root, VersionKey(version), "App").empty(); }

void GetPaintInfoFromIDE(int version, std::string_view element, TColor& background, TColor& textColor,
                         TFontStyles& style) {
  GetPaintInfoFromReg(VersionKey(version) + "\\Editor\\HighLight\\", element, background, textColor, style);
}

void GetPaintInfoFromReg(std::string_view key, std::string_view element, TColor& background, TColor& textColor,
                         TFontStyles& style) {
  if (key.ends_with('\\')) key.remove_suffix(1);
  const TElementSettings settings{GetSystemSettings(), Format("%s\\%s", key, element)};

  for (const auto& [name, flag] : {std::pair{"Bold", fsBold}, {"Italic", fsItalic}, {"Underline", fsUnderline}}) {
    settings.Flag(name) ? style.Include(flag) : style.Exclude(flag);
  }
  background = settings.Flag("Default BackGround") ? clWindow : settings.Color("Background Color").value_or(clWindow);
  textColor =
      settings.Flag("Default ForeGround") ? clWindowText : settings.Color("Foreground Color").value_or(clWindowText);
}

}  // namespace qz
