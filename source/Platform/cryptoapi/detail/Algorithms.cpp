/*
 * Holds the one table of algorithms that providers offer, each row giving an algorithm's id, kind,
 * names, block size and the key lengths allowed. The rows are constant and built at compile time,
 * so lookups need no setup and no lock.
 */
#include "Platform/cryptoapi/detail/Algorithms.h"

namespace qz::capi {

std::span<const Algorithm> Algorithms() {
  using enum AlgorithmKind;
  // For an algorithm with one fixed length: default, minimum and maximum are the same, so Allow
  // accepts that length alone.
  constexpr auto only = [](uint32_t bits) { return KeyLengths{bits, bits, bits}; };
  // The last two columns are the Full and the Base lengths. A row that leaves out Base, as the AES
  // and 3DES rows do, gets zeros there, which marks the algorithm as lacking. RC2 has both: 128
  // bits pass Full (40 to 128) but not Base (40 to 56).
  static constexpr Algorithm table[] = {
      {CALG_AES_128, BlockCipher, "AES 128", "Advanced Encryption Standard 128-bit", "AES-128", 16, only(128)},
      {CALG_AES_192, BlockCipher, "AES 192", "Advanced Encryption Standard 192-bit", "AES-192", 16, only(192)},
      {CALG_AES_256, BlockCipher, "AES 256", "Advanced Encryption Standard 256-bit", "AES-256", 16, only(256)},
      {CALG_3DES, BlockCipher, "3DES", "Triple DES with three keys", "DES-EDE3", 8, only(192)},
      {CALG_3DES_112, BlockCipher, "3DES TWO KEY", "Triple DES with two keys", "DES-EDE", 8, only(128)},
      {CALG_DES, BlockCipher, "DES", "Data Encryption Standard", "DES", 8, only(64), only(64)},
      {CALG_RC2, BlockCipher, "RC2", "RC2 block cipher", "RC2", 8, {128, 40, 128}, {40, 40, 56}},
      {CALG_RC4, StreamCipher, "RC4", "RC4 stream cipher", "RC4", 0, {128, 40, 128}, {40, 40, 56}},
      {CALG_SHA_256, Digest, "SHA-256", "Secure Hash Algorithm 256-bit", "SHA256", 0, only(256), only(256)},
      {CALG_SHA_384, Digest, "SHA-384", "Secure Hash Algorithm 384-bit", "SHA384", 0, only(384), only(384)},
      {CALG_SHA_512, Digest, "SHA-512", "Secure Hash Algorithm 512-bit", "SHA512", 0, only(512), only(512)},
      {CALG_SHA1, Digest, "SHA-1", "Secure Hash Algorithm 1", "SHA1", 0, only(160), only(160)},
      {CALG_MD5, Digest, "MD5", "Message Digest 5", "MD5", 0, only(128), only(128)},
      {CALG_MD4, Digest, "MD4", "Message Digest 4", "MD4", 0, only(128), only(128)},
      {CALG_HMAC, Hmac, "HMAC", "Keyed-hash message authentication", "HMAC", 0, {256, 8, 65528}, {256, 8, 65528}},
      {CALG_RSA_KEYX, Rsa, "RSA_KEYX", "RSA key exchange", "RSA", 0, {2048, 512, 16384}, {1024, 512, 1024}},
      {CALG_RSA_SIGN, Rsa, "RSA_SIGN", "RSA signature", "RSA", 0, {2048, 512, 16384}, {1024, 512, 16384}},
  };
  // The table is static, so the span stays valid after the return.
  return table;
}

}  // namespace qz::capi
