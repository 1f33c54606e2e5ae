#pragma once

#include "Platform/cryptoapi/Certificates.h"
#include "Platform/cryptoapi/detail/OpenSsl.h"

namespace qz::capi {

/// Each fails with CRYPT_E_UNKNOWN_ALGO. A signature algorithm stands for its hash.
Owned<EVP_MD> DigestOf(std::string_view oid);
Owned<EVP_CIPHER> CipherOf(std::string_view oid);
/// Fails with NTE_BAD_ALGID unless the identifier is empty, RSA's, or that of a signature with RSA.
void RequireRsa(std::string_view oid);

}  // namespace qz::capi
