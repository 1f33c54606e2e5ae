#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Stream.h"

namespace qz {

/// Opens a file, given its folder with a final "/" and its name.
using TQzOpenInclude = std::function<std::unique_ptr<TStream>(const std::string&, const std::string&)>;

/// Replaces each `<!--#include file="name" -->` and `<!--#include virtual="name" -->` of a page by that file, itself
/// expanded. A name is relative to the file that includes it; a virtual one that begins with "/" starts at the root,
/// which when empty is the page's folder.
///
/// Raises EInvalidOperation for a name outside the root and for nesting beyond 16 levels, and whatever `open` raises.
std::string ExpandIncludes(std::string_view page, const std::string& fileName, const std::string& root,
                           const TQzOpenInclude& open);

}  // namespace qz
