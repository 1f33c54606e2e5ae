#pragma once

#include <cstddef>
#include <string_view>

#include "Platform/rtl/Bytes.h"

namespace qz {

Bytes Sha1Digest(ByteSpan data);
Bytes Md5Digest(ByteSpan data);

/// Bytes from the system's secure random source, fit for keys, tokens and nonces.
Bytes SecureRandomBytes(size_t count);

/// Compares two secrets in a time that does not tell where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace qz
