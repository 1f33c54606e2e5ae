#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace qz {
namespace detail {

struct FormatArgument {
  enum class Kind { Signed, Unsigned, Float, Text };

  FormatArgument(std::signed_integral auto value) : Is(Kind::Signed), Signed(value) {}
  FormatArgument(std::unsigned_integral auto value) : Is(Kind::Unsigned), Unsigned(value) {}
  FormatArgument(std::floating_point auto value) : Is(Kind::Float), Float(static_cast<double>(value)) {}
  FormatArgument(const char& value) : Is(Kind::Text), Text(&value, 1) {}
  FormatArgument(const std::convertible_to<std::string_view> auto& value) : Is(Kind::Text), Text(value) {}

  Kind Is;
  int64_t Signed = 0;
  uint64_t Unsigned = 0;
  double Float = 0;
  std::string_view Text;
};

std::string Format(std::string_view format, std::initializer_list<FormatArgument> arguments);

}  // namespace detail

/// printf-style formatting (`%s`, `%d`, `%02X`, `%.3f`) that knows its arguments' types and ignores the locale.
/// Raises EConvertError when the format does not fit the arguments.
template <class... Arguments>
std::string Format(std::string_view format, const Arguments&... arguments) {
  return detail::Format(format, {detail::FormatArgument(arguments)...});
}

}  // namespace qz
