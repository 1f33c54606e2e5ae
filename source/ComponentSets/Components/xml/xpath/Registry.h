#pragma once

#include <concepts>
#include <memory>
#include <string_view>

#include "xml/xpath/Function.h"

// The registries take no lock, so register before other threads select. Names are case-sensitive, and the first
// registration of a name stays in use. Unloading the library empties both, an application's entries too.

namespace qz {

using TQzXPathFunctionClass = std::unique_ptr<TQzXPathFunction> (*)();

void RegisterXPathFunction(std::string_view name, TQzXPathFunctionClass functionClass);

template <std::derived_from<TQzXPathFunction> Function>
void RegisterXPathFunction(std::string_view name) {
  RegisterXPathFunction(name, []() -> std::unique_ptr<TQzXPathFunction> { return std::make_unique<Function>(); });
}

/// Makes the function of that name and has it read its arguments; the parser stands behind the opening parenthesis.
/// Raises EQzDomSyntax for an unknown name.
std::unique_ptr<TQzXPathFunction> CreateFunctionTerm(std::string_view name, TQzXPathEquation& equation,
                                                     TQzTextParser& parser);

/// The collations that compare() can be asked for by their URI.
void RegisterXPathCollation(std::string_view uri, TQzXPathCollationClass collation);
/// Raises EQzDomSyntax for an unknown URI.
TQzXPathCollationClass FindXPathCollation(std::string_view uri);

}  // namespace qz
