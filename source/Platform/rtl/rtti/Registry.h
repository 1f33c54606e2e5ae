#pragma once

#include <string_view>

#include "Platform/rtl/rtti/TypeInfo.h"

// The types that can be found by name, and so created from data. Safe on any thread.

namespace qz {

enum class TTypeNameKind : uint8_t {
  /// A qualified name, or a short one.
  tnkQualified = 1,
  /// A schema name, with or without a prefix, or an alias.
  tnkSchema = 2,
};
using enum TTypeNameKind;

/// Registers a type and all it reaches through bases, members, parameters, elements and generic arguments. Cheap
/// when it is registered already, as the built-in types always are.
void RegisterType(const TTypeInfo* type);
void RegisterTypeAlias(const TTypeInfo* type, std::string_view alias);

/// Null when there is none. Case is ignored unless a name matches exactly; among equals the first registered wins.
/// With a main kind other than mtkOther, only such types count.
const TTypeInfo* FindType(std::string_view name, TTypeNameKind nameKind = tnkQualified,
                          TQzMainTypeKind mainKind = mtkOther);

/// The registered class of that name, or null.
TClass GetClass(std::string_view name);

}  // namespace qz
