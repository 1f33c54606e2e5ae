/*
 * Turns a set of flags into a message box and returns the ID of the button that was pressed.
 * ShowBox derives the row of buttons and the icon from the same set, with two helpers that ignore
 * each other's flags. A set that matches no row shows nothing and returns 0.
 */
#include "controls/shared/Boxes.h"

#include "Platform/rtl/Text.h"
#include "Platform/ui/Application.h"

namespace qz::controls {
namespace {

// The parts of a set add up to the number of a row of buttons, so a set that mixes two rows gives a third, or none.
std::vector<int> ButtonRow(TQzButtons buttons) {
  int row = 0;
  if (buttons.Contains(bOK) && buttons.Contains(bCancel)) row += 1;
  if (buttons.Contains(bAbort)) row += 2;
  if (buttons.Contains(bYes)) row += buttons.Contains(bCancel) ? 3 : 4;
  // Retry also belongs to the Abort row; without the second test that set would add up to 7 and
  // find no row.
  if (buttons.Contains(bRetry) && !buttons.Contains(bAbort)) row += 5;
  switch (row) {
    case 0: return {IDOK};
    case 1: return {IDOK, IDCANCEL};
    case 2: return {IDABORT, IDRETRY, IDIGNORE};
    case 3: return {IDYES, IDNO, IDCANCEL};
    case 4: return {IDYES, IDNO};
    case 5: return {IDRETRY, IDCANCEL};
    // Reached as 5 + 1 for Retry with OK and Cancel, or as 2 + 4 for Abort with Yes.
    case 6: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default: return {};
  }
}

TMessageIcon FirstIcon(TQzButtons buttons) {
  if (buttons.Contains(bIconInformation)) return TMessageIcon::Information;
  if (buttons.Contains(bIconError)) return TMessageIcon::Error;
  if (buttons.Contains(bIconExclamation)) return TMessageIcon::Exclamation;
  return buttons.Contains(bIconQuestion) ? TMessageIcon::Question : TMessageIcon::None;
}

}  // namespace

int ShowBox(QWidget* owner, bool blocksOwnerOnly, std::string_view text, TQzButtons buttons, uint32_t timeOut,
            std::string_view caption) {
  const TMessageBox box = {.Text = std::string(text),
                           .Caption = Trim(caption).empty() ? GetApplicationTitle() : std::string(caption),
                           .Buttons = ButtonRow(buttons),
                           .Icon = FirstIcon(buttons),
                           .Owner = owner,
                           .BlocksOwnerOnly = blocksOwnerOnly,
                           .TimeOut = timeOut};
  // When ShowMessageBox yields no value, the caller gets IDCANCEL.
  return box.Buttons.empty() ? 0 : ShowMessageBox(box).value_or(IDCANCEL);
}

}  // namespace qz::controls
