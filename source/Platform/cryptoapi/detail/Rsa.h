#pragma once

#include "Platform/cryptoapi/Secret.h"
#include "Platform/cryptoapi/detail/OpenSsl.h"

// Ciphertext and signatures are least significant byte first here.

namespace qz::capi {

/// `body` is an RSA key blob without its BLOBHEADER.
Owned<EVP_PKEY> RsaFromBlobBody(ByteSpan body, bool isPrivate);
SecretBytes RsaToBlobBody(const EVP_PKEY* key, bool isPrivate);

/// The flags choose the padding: CRYPT_OAEP, CRYPT_DECRYPT_RSA_NO_PADDING_CHECK, or else PKCS #1 v1.5.
Bytes RsaEncrypt(EVP_PKEY* key, ByteSpan plain, uint32_t flags);
SecretBytes RsaDecrypt(EVP_PKEY* key, ByteSpan cipher, uint32_t flags);

/// Without an algorithm the digest is signed bare.
Bytes RsaSign(EVP_PKEY* key, const EVP_MD* algorithm, ByteSpan digest);
bool RsaVerify(EVP_PKEY* key, const EVP_MD* algorithm, ByteSpan digest, ByteSpan signature);

}  // namespace qz::capi
