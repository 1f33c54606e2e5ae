#pragma once

#include <string_view>
#include <vector>

#include "xml/serialization/Hints.h"

namespace qz::detail {

struct TPlannedMember {
  /// Its name in the data.
  std::string_view Name;
  const TRttiProperty* Member;
  const TTypeInfo* Type;
  /// The hint that names its helper, or null.
  const SerializerHint* Helper;
  /// Known when read, but skipped.
  bool IsIgnored = false;
};

/// What the visibilities and hints of a class or record come to. Worked out once, and kept for ever.
struct TMemberPlan {
  static const TMemberPlan& Of(const TTypeInfo& type);

  /// Null when there is none. The search starts at `next`, which is left after the match: data is mostly in order.
  const TPlannedMember* FindRead(std::string_view name, size_t& next) const;

  std::vector<TPlannedMember> Written;
  /// No two have the same name.
  std::vector<TPlannedMember> Read;
  /// The member that takes the text of an XML element, or null.
  const TRttiProperty* NodeValue = nullptr;
};

}  // namespace qz::detail
