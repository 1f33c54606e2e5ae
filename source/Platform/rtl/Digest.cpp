/*
 * Wraps OpenSSL's digests, random source and constant-time comparison, raising an exception when a
 * digest or random bytes cannot be had.
 */
#include "Platform/rtl/Digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "Platform/rtl/Exception.h"

namespace qz {
namespace {

Bytes Digest(const char* algorithm, ByteSpan data) {
  // Room for the largest digest, cut below to the size reported: 20 bytes for SHA1, 16 for MD5.
  Bytes digest(EVP_MAX_MD_SIZE);
  size_t size = 0;
  if (!EVP_Q_digest(nullptr, algorithm, nullptr, data.data(), data.size(), digest.data(), &size)) {
    throw ENotSupportedException(Format("The system does not offer the %s digest!", algorithm));
  }
  digest.resize(size);
  return digest;
}

}  // namespace

Bytes Sha1Digest(ByteSpan data) { return Digest("SHA1", data); }
Bytes Md5Digest(ByteSpan data) { return Digest("MD5", data); }

Bytes SecureRandomBytes(size_t count) {
  Bytes bytes(count);
  if (count > 0 && RAND_bytes_ex(nullptr, bytes.data(), count, 0) != 1) {
    throw EInvalidOperation("The secure random source failed!");
  }
  return bytes;
}

bool SameSecret(std::string_view a, std::string_view b) {
  // Lengths must match first, since CRYPTO_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace qz
