/*
 * Converts RSA keys between OpenSSL objects and the body of CryptoAPI key blobs, and encrypts,
 * decrypts, signs and verifies with them. One table of components drives both conversions, so
 * reading and writing can't disagree on the order. The operations share Start, which sets up
 * padding and digest, and Run, which sizes the output. CryptoAPI keeps ciphertexts and signatures
 * little-endian and OpenSSL big-endian, so these are reversed at the border, while plaintexts and
 * digests are not.
 */
#include "Platform/cryptoapi/detail/Rsa.h"

#include <openssl/core_names.h>
#include <openssl/rsa.h>

#include <algorithm>

#include "Platform/cryptoapi/Providers.h"

namespace qz::capi {
namespace {

// The size is a member function of the blob's header because it depends on the length of the key.
struct Component {
  const char* Name;
  size_t (RSAPUBKEY::*Size)() const;
};

// In the order of the blob; a public one has only the first.
std::span<const Component> Components(bool isPrivate) {
  static constexpr Component all[] = {
      {OSSL_PKEY_PARAM_RSA_N, &RSAPUBKEY::FullSize},         {OSSL_PKEY_PARAM_RSA_FACTOR1, &RSAPUBKEY::HalfSize},
      {OSSL_PKEY_PARAM_RSA_FACTOR2, &RSAPUBKEY::HalfSize},   {OSSL_PKEY_PARAM_RSA_EXPONENT1, &RSAPUBKEY::HalfSize},
      {OSSL_PKEY_PARAM_RSA_EXPONENT2, &RSAPUBKEY::HalfSize}, {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, &RSAPUBKEY::HalfSize},
      {OSSL_PKEY_PARAM_RSA_D, &RSAPUBKEY::FullSize}};
  return std::span(all).first(isPrivate ? std::size(all) : 1);
}

uint32_t MagicOf(bool isPrivate) { return isPrivate ? RSAPUBKEY::PrivateMagic : RSAPUBKEY::PublicMagic; }

SecretBytes LittleEndianNumber(const EVP_PKEY* key, const char* name, size_t size) {
  BIGNUM* number = nullptr;
  // The result needs no check: on failure `number` stays null and Own reports NTE_BAD_KEY.
  EVP_PKEY_get_bn_param(key, name, &number);
  SecretBytes result(size);
  // Pads with zeros up to `size` and fails if the number doesn't fit. The exponent 65537 in 4
  // bytes gives 01 00 01 00.
  Check(BN_bn2lebinpad(Own(number, NTE_BAD_KEY).get(), result.data(), static_cast<int>(size)), NTE_BAD_KEY);
  return result;
}

Owned<EVP_PKEY_CTX> Start(EVP_PKEY* key, int (*initialize)(EVP_PKEY_CTX*), uint32_t flags, const EVP_MD* digest) {
  auto context = Own(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  Check(initialize(context.get()), NTE_BAD_KEY);
  int padding = RSA_PKCS1_PADDING;
  if (flags & CRYPT_OAEP) padding = RSA_PKCS1_OAEP_PADDING;
  // Comes last, so it overrides CRYPT_OAEP when both flags are set.
  if (flags & CRYPT_DECRYPT_RSA_NO_PADDING_CHECK) padding = RSA_NO_PADDING;
  Check(EVP_PKEY_CTX_set_rsa_padding(context.get(), padding), NTE_BAD_KEY);
  // With a digest set, PKCS #1 signing wraps the hash in a structure that names its algorithm.
  // Encryption passes null.
  if (digest) Check(EVP_PKEY_CTX_set_signature_md(context.get(), digest), NTE_BAD_ALGID);
  return context;
}

template <class Result>
Result Run(auto operation, const Owned<EVP_PKEY_CTX>& context, ByteSpan input, TCryptError otherwise) {
  // This is the largest possible output. The operation sets `size` to what it wrote, which is less
  // when decryption removes padding.
  size_t size = EVP_PKEY_get_size(EVP_PKEY_CTX_get0_pkey(context.get()));
  Result output(size);
  const uint8_t nothing = 0;
  // An empty span may hold a null pointer, so a valid address goes with the length of 0.
  Check(operation(context.get(), output.data(), &size, input.empty() ? &nothing : input.data(), input.size()),
        otherwise);
  output.resize(size);
  return output;
}

Bytes Reversed(ByteSpan bytes) { return {bytes.rbegin(), bytes.rend()}; }

}  // namespace

Owned<EVP_PKEY> RsaFromBlobBody(ByteSpan body, bool isPrivate) {
  // Take moves `body` past the header, so the components below are read one after another from
  // what remains.
  const auto header = Take<RSAPUBKEY>(body);
  Require(header.Magic == MagicOf(isPrivate) && header.BitLen > 0, NTE_BAD_DATA);

  const auto builder = Own(OSSL_PARAM_BLD_new());
  std::vector<Owned<BIGNUM>> numbers;  // The builder only points at them.
  const auto add = [&](const char* name, ByteSpan bytes) {
    // The vector may move its pointers as it grows, but the numbers themselves stay where the
    // builder expects them.
    BIGNUM* number = numbers.emplace_back(Own(BN_secure_new())).get();  // Makes OpenSSL wipe its copies too.
    Require(BN_lebin2bn(bytes.data(), IntSize(bytes), number) && !BN_is_zero(number), NTE_BAD_DATA);
    Check(OSSL_PARAM_BLD_push_BN(builder.get(), name, number));
  };
  // The public exponent sits in the header, which is why the component table doesn't list it.
  add(OSSL_PKEY_PARAM_RSA_E, BytesOf(header.PubExp));
  for (const auto& [name, size] : Components(isPrivate)) add(name, Take(body, (header.*size)()));

  const auto parameters = Own(OSSL_PARAM_BLD_to_param(builder.get()));
  const auto context = Own(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  Check(EVP_PKEY_fromdata_init(context.get()));
  EVP_PKEY* key = nullptr;
  // As with the parameters above, failure shows in `key` staying null, which Own turns into
  // NTE_BAD_DATA.
  EVP_PKEY_fromdata(context.get(), &key, isPrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY, parameters.get());
  return Own(key, NTE_BAD_DATA);
}

SecretBytes RsaToBlobBody(const EVP_PKEY* key, bool isPrivate) {
  // The bit length is rounded up to whole bytes, so a 2047-bit modulus is written as 2048. An
  // exponent of more than 4 bytes has no place in the header and fails with NTE_BAD_KEY.
  const RSAPUBKEY header{MagicOf(isPrivate), static_cast<uint32_t>(EVP_PKEY_get_size(key)) * 8,
                         RecordOf<uint32_t>(LittleEndianNumber(key, OSSL_PKEY_PARAM_RSA_E, sizeof(uint32_t)))};
  auto body = Concatenate<SecretBytes>({BytesOf(header)});
  for (const auto& [name, size] : Components(isPrivate)) Append(body, LittleEndianNumber(key, name, (header.*size)()));
  return body;
}

Bytes RsaEncrypt(EVP_PKEY* key, ByteSpan plain, uint32_t flags) {
  // Only the OAEP flag is let through, so the flag for decrypting without a padding check can't
  // switch off padding here.
  const auto context = Start(key, EVP_PKEY_encrypt_init, flags & CRYPT_OAEP, nullptr);
  return Reversed(Run<Bytes>(EVP_PKEY_encrypt, context, plain, NTE_BAD_LEN));
}

SecretBytes RsaDecrypt(EVP_PKEY* key, ByteSpan cipher, uint32_t flags) {
  const auto context = Start(key, EVP_PKEY_decrypt_init, flags, nullptr);
  return Run<SecretBytes>(EVP_PKEY_decrypt, context, Reversed(cipher), NTE_BAD_DATA);
}

Bytes RsaSign(EVP_PKEY* key, const EVP_MD* algorithm, ByteSpan digest) {
  return Reversed(Run<Bytes>(EVP_PKEY_sign, Start(key, EVP_PKEY_sign_init, 0, algorithm), digest, NTE_BAD_LEN));
}

// A wrong signature and an error during the check both give false; only a failure to set up the
// operation is raised.
bool RsaVerify(EVP_PKEY* key, const EVP_MD* algorithm, ByteSpan digest, ByteSpan signature) {
  const auto context = Start(key, EVP_PKEY_verify_init, 0, algorithm);
  const Bytes bigEndian = Reversed(signature);
  return EVP_PKEY_verify(context.get(), bigEndian.data(), bigEndian.size(), digest.data(), digest.size()) == 1;
}

}  // namespace qz::capi
