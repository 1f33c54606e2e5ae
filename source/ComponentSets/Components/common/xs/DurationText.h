#pragma once

#include <string>
#include <string_view>

#include "common/uQzDateUtils.h"

namespace qz {

/// Such as "P1Y2M3DT4H0.5S", cut to milliseconds. No time at all is "P0Y". Negative months or seconds count as a
/// sign of their own, so that the text reads back as the same length of time; raises EConvertError when the two signs
/// differ, and for more months than 32 bits hold.
std::string QzDurationToXML(const TQzDuration& duration);
/// The order of the components is not checked, and one that is repeated replaces the earlier. Raises Exception for a
/// text of another shape, and EConvertError for a bad number.
TQzDuration QzXMLToDuration(std::string_view text);

}  // namespace qz
