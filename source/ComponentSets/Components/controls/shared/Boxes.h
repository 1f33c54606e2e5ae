/*
 * Declares the flags for message boxes and builds ready-made boxes on top of them. A TFixedBox
 * pairs a twin's function with one of the button sets below; calling the object passes text,
 * time-out and caption on to that function. QZ_FIXED_MESSAGE_BOXES creates such constants in the
 * namespace where it is used, so callers need not put a button set together themselves.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <string_view>

#include "Platform/rtl/Set.h"
#include "Platform/ui/MessageBox.h"

namespace qz {

enum class TQzButton {
  bOK,
  bCancel,
  bYes,
  bNo,
  bAbort,
  bRetry,
  bIgnore,
  bIconInformation,
  bIconError,
  bIconExclamation,
  bIconQuestion
};
using enum TQzButton;
using TQzButtons = Set<TQzButton>;

namespace controls {

/// What both twins' QzMsgBox do, once they have chosen the owner window.
int ShowBox(QWidget* owner, bool blocksOwnerOnly, std::string_view text, TQzButtons buttons, uint32_t timeOut,
            std::string_view caption);

/// A twin's QzMsgBox with a fixed set of buttons. Call it like a function.
template <class Result>
struct TFixedBox {
  // A plain function pointer keeps the struct usable in constexpr constants. The macro fills the
  // members by position, so Show must stay ahead of Buttons.
  int (*Show)(std::string_view text, TQzButtons buttons, uint32_t timeOut, std::string_view caption);
  TQzButtons Buttons;

  Result operator()(std::string_view text, std::string_view caption = {}) const { return (*this)(text, 0, caption); }
  // As a template this accepts any integer type; the cast below wraps negatives, so -1 arrives as
  // 4294967295.
  Result operator()(std::string_view text, std::integral auto timeOut, std::string_view caption = {}) const {
    // With a void Result the cast discards the pressed button, so one body serves notices and
    // questions alike.
    return static_cast<Result>(Show(text, Buttons, static_cast<uint32_t>(timeOut), caption));
  }
};

using TNoticeBox = TFixedBox<void>;
using TQuestionBox = TFixedBox<int>;

inline constexpr TQzButtons InfoButtons = {bOK, bIconInformation};
inline constexpr TQzButtons ErrorButtons = {bOK, bIconError};
inline constexpr TQzButtons WarningButtons = {bOK, bIconExclamation};
inline constexpr TQzButtons YesNoButtons = {bYes, bNo, bIconQuestion};
inline constexpr TQzButtons YesNoCancelButtons = {bYes, bNo, bCancel, bIconQuestion};
// Cancel without OK adds nothing in ButtonRow, so Retry alone decides for row 5.
inline constexpr TQzButtons RetryCancelButtons = {bRetry, bCancel, bIconQuestion};
inline constexpr TQzButtons AbortRetryIgnoreButtons = {bAbort, bRetry, bIgnore, bIconQuestion};

}  // namespace controls
}  // namespace qz

// The fixed boxes of a twin, over its QzMsgBox; each twin's namespace holds its own set under the same names.
#define QZ_FIXED_MESSAGE_BOXES(show)                                                                           \
  inline constexpr ::qz::controls::TNoticeBox QzMsgBoxInfo{show, ::qz::controls::InfoButtons};                 \
  inline constexpr ::qz::controls::TNoticeBox QzMsgBoxError{show, ::qz::controls::ErrorButtons};               \
  inline constexpr ::qz::controls::TNoticeBox QzMsgBoxWarning{show, ::qz::controls::WarningButtons};           \
  inline constexpr ::qz::controls::TQuestionBox QzMsgBoxYesNo{show, ::qz::controls::YesNoButtons};             \
  inline constexpr ::qz::controls::TQuestionBox QzMsgBoxYesNoCancel{show, ::qz::controls::YesNoCancelButtons}; \
  inline constexpr ::qz::controls::TQuestionBox QzMsgBoxRetryCancel{show, ::qz::controls::RetryCancelButtons}; \
  inline constexpr ::qz::controls::TQuestionBox QzMsgBoxAbortRetryIgnore{show, ::qz::controls::AbortRetryIgnoreButtons};
