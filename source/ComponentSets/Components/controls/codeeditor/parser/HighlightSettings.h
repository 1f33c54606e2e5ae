#pragma once

#include <string_view>

#include "Platform/ui/Color.h"

// The highlight colours of a development environment, read from the user's part of GetSystemSettings().

namespace qz {

/// Version N keeps its settings in the subkey "N.0" of this key.
inline constexpr std::string_view IDESettingsKey = "Software\\IDE";

/// Whether that version is installed: its key has a value "App".
bool IDEKnown(int version);

/// GetPaintInfoFromReg for the subkey `Editor\HighLight\` of that version.
void GetPaintInfoFromIDE(int version, std::string_view element, TColor& background, TColor& textColor,
                         TFontStyles& style);

/// Reads how an element such as "Comment" is painted from its subkey of `key`. A colour that is missing or not
/// understood becomes clWindow or clWindowText. Bold, italic and underline are set or cleared; other styles stay.
void GetPaintInfoFromReg(std::string_view key, std::string_view element, TColor& background, TColor& textColor,
                         TFontStyles& style);

}  // namespace qz
