#pragma once

#include "Platform/cryptoapi/Secret.h"
#include "Platform/cryptoapi/detail/Provider.h"

namespace qz::capi {

/// What an HCRYPTHASH stands for: a running digest or HMAC. Once its value has been read it takes no more data.
class Hash {
 public:
  static constexpr TCryptError BadHandle = NTE_BAD_HASH;

  /// An HMAC starts when SetHmacDigest has named its digest.
  Hash(std::shared_ptr<Provider> provider, ALG_ID id, ByteSpan hmacKey);
  Hash(const Hash& other);

  const Provider& GetProvider() const { return *FProvider; }
  ALG_ID GetId() const { return FId; }
  const EVP_MD* GetDigest() const;

  void SetHmacDigest(ALG_ID id);
  void Update(ByteSpan data);
  ByteSpan GetValue();
  void SetValue(ByteSpan value);

 private:
  void FetchDigest(ALG_ID id);

  std::shared_ptr<Provider> FProvider;
  ALG_ID FId;
  SecretBytes FHmacKey, FValue;
  std::shared_ptr<EVP_MD> FDigest;
  Owned<EVP_MD_CTX> FDigesting;
  Owned<EVP_MAC_CTX> FAuthenticating;
};

}  // namespace qz::capi
