#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qz {

/// The buttons of a message box, and its answers.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
inline constexpr int IDTRYAGAIN = 10, IDCONTINUE = 11;

enum class TMessageIcon { None, Information, Error, Exclamation, Question };

struct TMessageBox {
  /// Shown as plain text.
  std::string Text;
  std::string Caption;
  /// The first is the default.
  std::vector<int> Buttons = {IDOK};
  TMessageIcon Icon = TMessageIcon::None;
  QWidget* Owner = nullptr;
  /// Whether the application's other windows stay usable.
  bool BlocksOwnerOnly = false;
  /// In milliseconds; 0 waits for ever.
  uint32_t TimeOut = 0;
};

/// Shows a modal box and returns the button that answered it. Closing the box presses Cancel, or else No, Abort or
/// OK. There is no answer when the time runs out or the box is destroyed with its owner.
std::optional<int> ShowMessageBox(const TMessageBox& request);

}  // namespace qz
