#pragma once

#include "controls/shared/Boxes.h"

namespace qz::fmx {

/// Like vcl::QzMsgBox, but the box belongs to the active window and blocks only that one.
int QzMsgBox(std::string_view text, TQzButtons buttons, uint32_t timeOut = 0, std::string_view caption = {});

/// QzMsgBoxInfo, QzMsgBoxError and QzMsgBoxWarning answer nothing; QzMsgBoxYesNo, QzMsgBoxYesNoCancel,
/// QzMsgBoxRetryCancel and QzMsgBoxAbortRetryIgnore answer the button. Each takes (text, caption) or
/// (text, timeOut, caption); the caption may be left out.
QZ_FIXED_MESSAGE_BOXES(QzMsgBox)

}  // namespace qz::fmx
