#pragma once

#include "controls/shared/Boxes.h"

namespace qz::fmx {

/// Like vcl::QzMsgBox, but the box belongs to the active window and blocks only that one.
int QzMsgBox(std::string_view text, TQzButtons buttons, uint32_t timeOut = 0, std::string_view caption = {});

/// Each takes (text, caption) or (text, timeOut, caption); the caption may be left out.
inline constexpr controls::TNoticeBox QzMsgBoxInfo{QzMsgBox, controls::InfoButtons};
inline constexpr controls::TNoticeBox QzMsgBoxError{QzMsgBox, controls::ErrorButtons};
inline constexpr controls::TNoticeBox QzMsgBoxWarning{QzMsgBox, controls::WarningButtons};
inline constexpr controls::TQuestionBox QzMsgBoxYesNo{QzMsgBox, controls::YesNoButtons};
inline constexpr controls::TQuestionBox QzMsgBoxYesNoCancel{QzMsgBox, controls::YesNoCancelButtons};
inline constexpr controls::TQuestionBox QzMsgBoxRetryCancel{QzMsgBox, controls::RetryCancelButtons};
inline constexpr controls::TQuestionBox QzMsgBoxAbortRetryIgnore{QzMsgBox, controls::AbortRetryIgnoreButtons};

}  // namespace qz::fmx
