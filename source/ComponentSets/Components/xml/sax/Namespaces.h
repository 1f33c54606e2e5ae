#pragma once

#include <string_view>

namespace qz {

/// The W3C's namespaces that the readers and the DOM know.
namespace XMLNamespace {
inline constexpr std::string_view XML = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view Schema = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view SchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
}  // namespace XMLNamespace

}  // namespace qz
