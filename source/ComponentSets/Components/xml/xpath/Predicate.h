#pragma once

#include <memory>
#include <string_view>

#include "xml/xpath/Equation.h"
#include "xml/xpath/Path.h"

namespace qz {

/// Builds the equation of a predicate, given with its square brackets. Raises EQzDomSyntax for a bad operand or
/// operator, and Exception for a text that fits nowhere.
std::unique_ptr<TQzXPathEquation> XPathReadPredicate(std::string_view text, const TQzXPathSettings& settings);

}  // namespace qz
