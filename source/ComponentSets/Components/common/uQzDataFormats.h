#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Platform/rtl/Bytes.h"

namespace qz {

enum class TQzDataSerializationFormatType : uint8_t { sfJSON, sfXML, sfUnknown };
using enum TQzDataSerializationFormatType;

/// The formats' names, by ordinal.
inline constexpr std::array<std::string_view, 3> QzDataSerializationFormatType = {"JSON", "XML", "Unknown"};

/// The format of that name, ignoring case. An empty name is JSON; any other is sfUnknown.
TQzDataSerializationFormatType GetDataSerializationFormat(std::string_view name);

enum class TQzJSONDataType : uint8_t { jdtNull, jdtString, jdtNumber, jdtBoolean, jdtObject, jdtArray };
using enum TQzJSONDataType;

/// Text that already is JSON, or XML markup, and so is not escaped again.
using QzJSONString = TaggedString<struct QzJSONStringTag>;
using QzXMLString = TaggedString<struct QzXMLStringTag>;

}  // namespace qz
