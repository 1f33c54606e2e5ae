#pragma once

#include <optional>

#include "Platform/cryptoapi/detail/Provider.h"
#include "Platform/cryptoapi/detail/SessionKey.h"

namespace qz::capi {

/// What an HCRYPTKEY stands for: an RSA key or a symmetric one.
struct Key {
  static constexpr TCryptError BadHandle = NTE_BAD_KEY;

  /// Each fails when the key is of another kind.
  EVP_PKEY* PublicKey() const;
  EVP_PKEY* PrivateKey() const;
  SessionKey& Symmetric();

  const Algorithm& Kind;
  /// CRYPT_EXPORTABLE and CRYPT_ARCHIVABLE count.
  uint32_t Flags = 0;
  std::shared_ptr<EVP_PKEY> Rsa;
  bool IsPrivate = false;
  std::optional<SessionKey> Session;
};

HCRYPTKEY AddPublicKey(const Algorithm& algorithm, std::shared_ptr<EVP_PKEY> key);
/// Also makes the pair its container's.
HCRYPTKEY AddKeyPair(Provider& provider, const Algorithm& algorithm, std::shared_ptr<EVP_PKEY> key, uint32_t flags);
/// `saltSource` is where CRYPT_CREATE_SALT takes the salt from.
HCRYPTKEY AddSessionKey(const Algorithm& algorithm, ByteSpan secret, uint32_t flags, ByteSpan saltSource = {});

/// Fails for the flags that would need a dialog.
void RefusePrompts(uint32_t flags);

}  // namespace qz::capi
