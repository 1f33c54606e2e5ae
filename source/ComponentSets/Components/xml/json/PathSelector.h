#pragma once

#include <functional>
#include <string_view>

#include "xml/json/Parents.h"

namespace qz::jsonpath {

/// Adds what it picks from an object or array to the values that its step has picked so far.
using Selector = std::function<void(TQzJSONContainer& from, TQzJSONNodeList& picked)>;

/// The members that a selection under jsoCreate added, or gave a value, so that a failing one can take them back.
struct Creation {
  TQzJSONMember* Member;
  bool IsNew;
};
using Creations = std::vector<Creation>;

/// Parses a name, "*", an index, a computed index, a slice or a filter. The result borrows the text, and notes in
/// `created` what it creates.
Selector ParseSelector(std::string_view text, TQzJDOCSelectOptions options, int depth, Creations& created);

/// An array's item, or the value of an object's member, which may be null.
inline TQzJSONBase* ValueAt(const TQzJSONContainer& container, int index) {
  TQzJSONBase* item = container.Item(index);
  return container.GetJSONType() == jdtObject ? item->GetValueObj() : item;
}

}  // namespace qz::jsonpath
