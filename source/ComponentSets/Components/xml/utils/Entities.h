#pragma once

#include <string_view>

namespace qz {

/// The character of one of HTML 4.01's entities or of "apos", or 0. Case matters.
char32_t FindHTMLEntity(std::string_view name);

}  // namespace qz
