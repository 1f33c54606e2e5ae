#pragma once

#include <string_view>

#include "Platform/rtl/Exception.h"

namespace qz {

/// The error of a reader that is given a Variant of a kind it does not take.
[[noreturn]] inline void FailVariantKind(std::string_view typeName) {
  throw EConvertError(Format("The given value is not a valid %s value!", typeName));
}

}  // namespace qz
