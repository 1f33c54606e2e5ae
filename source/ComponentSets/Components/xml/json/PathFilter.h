#pragma once

#include <functional>
#include <string_view>

#include "xml/json/Base.h"

namespace qz::jsonpath {

/// Whether a candidate passes.
using Filter = std::function<bool(TQzJSONBase& candidate)>;

/// Parses what stands between "?(" and ")". The result borrows the text. `depth` counts the groups and filters around
/// it, which with its own may not exceed MaxNestingDepth.
Filter ParseFilter(std::string_view expression, bool caseInsensitive, int depth);

}  // namespace qz::jsonpath
