#pragma once

#include "Platform/cryptoapi/Certificates.h"
#include "Platform/cryptoapi/detail/OpenSsl.h"

namespace qz::capi {

/// The private key of a key handle, or that pair of a context's container.
std::shared_ptr<EVP_PKEY> PrivateKeyOf(uint64_t providerOrKey, uint32_t keySpec);

}  // namespace qz::capi
