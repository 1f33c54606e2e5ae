#pragma once

#include "Platform/rtl/rtti/TypeInfo.h"

namespace qz::describe {

/// The class of the session header that every description offers.
TClass SessionHeaderClass();

}  // namespace qz::describe
