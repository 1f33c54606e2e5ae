#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Platform/rtl/rtti/TypeInfo.h"

namespace qz {

enum class TSerializerHintOption : uint8_t {
  /// The member's name in the data, which also has a public property written. An empty one keeps the member out. A
  /// field is written under its own name all the same; a record's field is read under both.
  shoName,
  /// For applications; the suite does not look at it.
  shoRequired,
  /// The qualified name of a registered TQzSerializerHelper class that writes this property.
  shoSerializerHelper,
  /// The same for a TQzDeserializerHelper that reads this object, record or array.
  shoDeserializerHelper,
  /// "NodeValue" marks the member that takes the text of its owner's XML element.
  shoNodeType,
  /// On an enumeration: the prefix that its names lose in the data.
  shoEnumPrefix,
  shoDoNotSerialize,
  /// "tzfOffset" or "tzfUTC": how a date or time is written.
  shoTimezoneFormat,
};
using enum TSerializerHintOption;

/// An attribute that steers how a member or an enumeration is written and read. Of each option the first counts.
class SerializerHint : public TCustomAttribute {
 public:
  explicit SerializerHint(TSerializerHintOption option, std::string_view value = {}) : Option(option), Value(value) {}

  QZ_DECLARE_CLASS(SerializerHint);

  /// These raise when the name is not that of a registered helper class of the right kind.
  TClass GetSerializerHelperClass() const;
  TClass GetDeserializerHelperClass() const;

  TSerializerHintOption Option;
  std::string Value;
};

using TQzAttributeList = std::span<const std::shared_ptr<const TCustomAttribute>>;

/// The first hint with the option, or null.
const SerializerHint* GetSerializerHint(TQzAttributeList attributes, TSerializerHintOption option);
inline const SerializerHint* GetSerializerHint(const TRttiObject& typeOrMember, TSerializerHintOption option) {
  return GetSerializerHint(typeOrMember.Attributes, option);
}

}  // namespace qz
