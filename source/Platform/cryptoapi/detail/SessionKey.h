#pragma once

#include "Platform/cryptoapi/Secret.h"
#include "Platform/cryptoapi/detail/Algorithms.h"
#include "Platform/cryptoapi/detail/OpenSsl.h"

namespace qz::capi {

/// A symmetric key with its settings and the state of the message it is working on.
class SessionKey {
 public:
  static constexpr size_t SaltedKeySize = 5, SaltSize = 11;

  SessionKey(const Algorithm& algorithm, ByteSpan secret, ByteSpan salt);

  ByteSpan GetSecret() const { return FSecret; }
  /// KP_IV, KP_SALT and KP_MODE. Setting one starts a new message.
  Bytes GetParam(uint32_t param) const;
  void SetParam(uint32_t param, ByteSpan value);

  /// In place. CBC and ECB take whole blocks until the final piece, which is padded. After that piece, or a failure,
  /// the next message starts from the IV again.
  void Transform(bool encrypt, bool final, Bytes& data);

 private:
  Owned<EVP_CIPHER> FetchCipher(uint32_t mode) const;
  Owned<EVP_CIPHER_CTX> Start(bool encrypt) const;

  const Algorithm& FAlgorithm;
  SecretBytes FSecret, FSalt;
  Bytes FIv;
  uint32_t FMode = CRYPT_MODE_CBC;
  Owned<EVP_CIPHER_CTX> FEncrypting, FDecrypting;
};

}  // namespace qz::capi
