#include "controls/vcl/uQzBoxes.h"

#include <QCursor>
#include <QGuiApplication>

#include "Platform/ui/Application.h"
#include "common/uQzMsgBoxHook.h"

namespace qz::vcl {
namespace {

// Qt keeps the stack. The count tells our entries from the application's own.
int pushedCursors = 0;

}  // namespace

int QzMsgBox(std::string_view text, TQzButtons buttons, uint32_t timeOut, std::string_view caption) {
  return controls::ShowBox(GetMainForm(), timeOut > 0, text, buttons, timeOut, caption);
}

void QzPushCursor(TCursor cursor) {
  QGuiApplication::setOverrideCursor(cursor);
  ++pushedCursors;
}

void QzPopCursor() {
  QZ_ASSERT(pushedCursors > 0, "Assertion failure");
  --pushedCursors;
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace qz::vcl

namespace qz::startup {

void VCL_uQzBoxes() {
  SetQzMsgBoxYesNo([](std::string_view text, std::string_view caption) { return vcl::QzMsgBoxYesNo(text, caption); });
}

}  // namespace qz::startup
