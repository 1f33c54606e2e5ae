#pragma once

#include <string_view>

namespace qz {

/// Asks a question and returns the button that answered it: 6 for Yes, 7 for No.
using TQzMsgBoxYesNo = int (*)(std::string_view text, std::string_view caption);

/// How code without a user interface of its own asks the user. Each controls package sets it when it is loaded.
void SetQzMsgBoxYesNo(TQzMsgBoxYesNo ask);
/// Null while nothing is set.
TQzMsgBoxYesNo GetQzMsgBoxYesNo();

}  // namespace qz
