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
  int (*Show)(std::string_view text, TQzButtons buttons, uint32_t timeOut, std::string_view caption);
  TQzButtons Buttons;

  Result operator()(std::string_view text, std::string_view caption = {}) const { return (*this)(text, 0, caption); }
  Result operator()(std::string_view text, std::integral auto timeOut, std::string_view caption = {}) const {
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
inline constexpr TQzButtons RetryCancelButtons = {bRetry, bCancel, bIconQuestion};
inline constexpr TQzButtons AbortRetryIgnoreButtons = {bAbort, bRetry, bIgnore, bIconQuestion};

}  // namespace controls
}  // namespace qz
