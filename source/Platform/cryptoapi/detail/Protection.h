#pragma once

#include <string>
#include <string_view>

#include "Platform/cryptoapi/Secret.h"

namespace qz::capi {

/// AES-256-GCM under the user's key file, which the first call makes. The description stays readable; it and the
/// entropy are authenticated.
Bytes Seal(ByteSpan data, std::string_view description = {}, ByteSpan entropy = {});
/// Fails with NTE_BAD_DATA when anything was changed.
SecretBytes Unseal(ByteSpan sealed, std::string* description = nullptr, ByteSpan entropy = {});

}  // namespace qz::capi
