/*
 * Shows message boxes for the active window through the shared ShowBox, and can register its
 * yes/no box as the handler given to SetQzMsgBoxYesNo.
 */
#include "controls/fmx/uQzBoxes.h"

#include <QApplication>

#include "common/uQzMsgBoxHook.h"

namespace qz::fmx {

int QzMsgBox(std::string_view text, TQzButtons buttons, uint32_t timeOut, std::string_view caption) {
  return controls::ShowBox(QApplication::activeWindow(), true, text, buttons, timeOut, caption);
}

}  // namespace qz::fmx

namespace qz::startup {

void FMX_uQzBoxes() {
  SetQzMsgBoxYesNo([](std::string_view text, std::string_view caption) { return fmx::QzMsgBoxYesNo(text, caption); });
}

}  // namespace qz::startup
