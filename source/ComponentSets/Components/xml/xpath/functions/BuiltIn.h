#pragma once

#include <string>
#include <string_view>

#include "xml/xpath/Registry.h"

// What the files of the built-in functions share.

namespace qz::xpath {

using Context = TQzXPathContext;

void RegisterDateFunctions();
void RegisterDurationFunctions();
void RegisterLogicFunctions();
void RegisterNodeFunctions();
void RegisterNumberFunctions();
void RegisterSearchFunctions();
void RegisterTextFunctions();

/// A function of one optional argument that stands for a value.
class TValueFunction : public TQzXPathFunction {
 protected:
  /// Without argument the value of the candidate; for a path that of its one node.
  Variant ArgumentValue(const Context& context) const;
};

inline bool IsEmptyList(const TQzXPathBaseTerm& term) {
  const auto* list = dynamic_cast<const TQzXPathListTerm*>(&term);
  return list && list->GetCount() == 0;
}

/// Drops the blanks at both ends, and all but one of each run. Other white space stays.
std::string XPathNormalizeSpace(std::string_view text);

}  // namespace qz::xpath
