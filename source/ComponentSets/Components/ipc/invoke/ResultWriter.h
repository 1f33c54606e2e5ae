#pragma once

// How the JSON and REST invokers write a value into their result.

#include <string>

#include "Platform/rtl/Rtti.h"
#include "xml/serialization/Serializable.h"

namespace qz::detail {

/// Appends a value in a format: JSON, XML, or sfUnknown, which only a registered serializer of the value's own type
/// can write. Raises Exception for a value that cannot be written.
void WriteResultValue(std::string& output, const TValueRef& value, TQzSerializeFormat format, bool excludeNamespaces);

}  // namespace qz::detail
