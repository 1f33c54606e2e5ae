/*
 * Derives short class names from C++ type information and raises failed assertions.
 */
#include "Platform/rtl/Exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace qz {

std::string ShortTypeName(const std::type_info& type) {
  // __cxa_demangle allocates with malloc, hence free; on failure it gives null and the raw name is
  // used.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), &std::free);
  const std::string_view name = demangled ? demangled.get() : type.name();
  // Searching back from the first '<' ignores scopes inside template arguments:
  // "qz::TList<qz::TGUID>" gives "TList<qz::TGUID>".
  const size_t scope = name.rfind("::", name.find('<'));
  return std::string(scope == name.npos ? name : name.substr(scope + 2));
}

void FailAssertion(const char* condition, const char* function, std::string_view message) {
  throw EAssertionFailed(message.empty() ? Format("Assertion failure (%s in %s)", condition, function)
                                         : std::string(message));
}

}  // namespace qz
