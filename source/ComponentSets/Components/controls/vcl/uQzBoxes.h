#pragma once

#include <Qt>

#include "controls/shared/Boxes.h"

namespace qz::vcl {

/// Shows plain text in a modal box over the main form, and returns the button that answered it: IDOK, IDYES, ...
///
/// After `timeOut` milliseconds (0: never) the box closes itself and answers IDCANCEL, even if it has no such button.
/// Closing a Yes/No box answers IDNO. A blank caption shows the application's title. Of several icons the first
/// counts; buttons that make no known row show nothing and answer 0.
int QzMsgBox(std::string_view text, TQzButtons buttons, uint32_t timeOut = 0, std::string_view caption = {});

/// QzMsgBoxInfo, QzMsgBoxError and QzMsgBoxWarning answer nothing; QzMsgBoxYesNo, QzMsgBoxYesNoCancel,
/// QzMsgBoxRetryCancel and QzMsgBoxAbortRetryIgnore answer the button. Each takes (text, caption) or
/// (text, timeOut, caption); the caption may be left out.
QZ_FIXED_MESSAGE_BOXES(QzMsgBox)

using TCursor = Qt::CursorShape;

/// Shows a cursor over all windows until the matching QzPopCursor.
void QzPushCursor(TCursor cursor);
/// Raises EAssertionFailed when nothing is pushed.
void QzPopCursor();

}  // namespace qz::vcl
