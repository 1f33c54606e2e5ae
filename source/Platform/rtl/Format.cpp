/*
 * Passes arguments tagged with their type to fmt's printf formatter, so a format is checked
 * against them only at run time.
 */
#include "Platform/rtl/Format.h"

#include <fmt/args.h>
#include <fmt/printf.h>

#include "Platform/rtl/Exception.h"

namespace qz::detail {

std::string Format(std::string_view format, std::initializer_list<FormatArgument> arguments) {
  using enum FormatArgument::Kind;
  fmt::dynamic_format_arg_store<fmt::printf_context> store;
  for (const FormatArgument& argument : arguments) {
    switch (argument.Is) {
      case Signed: store.push_back(argument.Signed); break;
      case Unsigned: store.push_back(argument.Unsigned); break;
      case Float: store.push_back(argument.Float); break;
      // An empty view may hold a null pointer; "" gives fmt a real one.
      case Text: store.push_back(fmt::string_view(argument.Text.empty() ? "" : argument.Text)); break;
    }
  }
  try {
    return fmt::vsprintf(fmt::string_view(format), fmt::printf_args(store));
  } catch (const fmt::format_error&) {
    // Joined by hand, because going through Format again could fail in turn.
    throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
  }
}

}  // namespace qz::detail
