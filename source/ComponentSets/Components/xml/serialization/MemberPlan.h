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
  /// A field of a plain simple type, which a text is converted into in place.
  bool TakesText = false;
  /// The name in lower case, against which names are matched when read.
  std::string LowerName = {};
};

/// What the visibilities and hints of a class or record come to. Worked out once, and kept for ever.
struct TMemberPlan {
  static const TMemberPlan& Of(const TTypeInfo& type);

  /// The member of that name, ignoring case, or null. The one at `next` is tried first, since data mostly follows the
  /// order of the members; `next` is left after the match.
  const TPlannedMember* FindRead(std::string_view name, size_t& next) const;

  std::vector<TPlannedMember> Written;
  /// No two have the same name.
  std::vector<TPlannedMember> Read;
  /// Indexes into Read by the hash of the name, open addressed; a table of a power of two slots, at most half full.
  std::vector<int32_t> ReadSlots;
  /// The member that takes the text of an XML element, or null.
  const TRttiProperty* NodeValue = nullptr;
};

}  // namespace qz::detail
