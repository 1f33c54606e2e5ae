/*
 * Encrypts and decrypts messages piece by piece through OpenSSL's EVP ciphers. Each direction has
 * its own running context: Start makes it at the first piece, and Transform hands it from piece to
 * piece until the final one. Secret, salt, IV and mode are read only when a context starts, so a
 * changed setting has to discard both contexts to take effect.
 */
#include "Platform/cryptoapi/detail/SessionKey.h"

#include <openssl/core_names.h>

#include <algorithm>

namespace qz::capi {
namespace {

const char* ModeSuffix(uint32_t mode) {
  switch (mode) {
    case CRYPT_MODE_CBC: return "-CBC";
    case CRYPT_MODE_ECB: return "-ECB";
    case CRYPT_MODE_OFB: return "-OFB";
    // This feeds back one byte at a time. Plain -CFB would feed back whole blocks and give other
    // ciphertext.
    case CRYPT_MODE_CFB: return "-CFB8";
    default: Fail(NTE_BAD_ALGID);
  }
}

// Returns the size of the output, which replaces the input.
size_t Update(EVP_CIPHER_CTX* context, std::span<uint8_t> data) {
  int size = 0;
  if (!data.empty()) Check(EVP_CipherUpdate(context, data.data(), &size, data.data(), IntSize(data)), NTE_BAD_DATA);
  return size;
}

}  // namespace

SessionKey::SessionKey(const Algorithm& algorithm, ByteSpan secret, ByteSpan salt)
    : FAlgorithm(algorithm),
      FSecret(secret.begin(), secret.end()),
      FSalt(salt.begin(), salt.end()),
      FIv(algorithm.BlockSize) {}

Bytes SessionKey::GetParam(uint32_t param) const {
  switch (param) {
    case KP_IV: return FIv;
    case KP_SALT: return ToBytes(FSalt);
    case KP_MODE: return NumberValue(FMode);
    default: Fail(NTE_BAD_TYPE);
  }
}

void SessionKey::SetParam(uint32_t param, ByteSpan value) {
  if (param == KP_IV) {
    FIv = ToBytes(Take(value, FIv.size(), NTE_BAD_LEN));
  } else if (param == KP_SALT) {
    // A salt fills a 5-byte secret up to at most 16 bytes of key. Longer secrets take none.
    Require(FSecret.size() == SaltedKeySize && value.size() <= SaltSize, NTE_BAD_LEN);
    FSalt.assign(value.begin(), value.end());
  } else {
    Require(param == KP_MODE, NTE_BAD_TYPE);
    const auto mode = Take<uint32_t>(value);
    // Tells now of a mode that is missing. CBC never is, and a key that serves only for HMAC needs no cipher at all.
    if (FAlgorithm.Kind == AlgorithmKind::BlockCipher && mode != CRYPT_MODE_CBC) FetchCipher(mode);
    FMode = mode;
  }
  // A value rejected above never gets here, so messages under way go on unharmed.
  FEncrypting.reset();
  FDecrypting.reset();
}

Owned<EVP_CIPHER> SessionKey::FetchCipher(uint32_t mode) const {
  std::string name = FAlgorithm.OpenSslName;
  if (FAlgorithm.Kind == AlgorithmKind::BlockCipher) name += ModeSuffix(mode);
  return Own(EVP_CIPHER_fetch(nullptr, name.c_str(), nullptr), NTE_BAD_ALGID);
}

Owned<EVP_CIPHER_CTX> SessionKey::Start(bool encrypt) const {
  const auto key = Concatenate<SecretBytes>({FSecret, FSalt});
  // The salt lengthens the key but not its strength: 5 + 11 bytes make a 16-byte key with 40
  // effective bits for RC2.
  size_t keySize = key.size(), effectiveBits = FSecret.size() * 8;
  const OSSL_PARAM sizes[] = {OSSL_PARAM_size_t(OSSL_CIPHER_PARAM_KEYLEN, &keySize),
                              OSSL_PARAM_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &effectiveBits), OSSL_PARAM_END};
  auto context = Own(EVP_CIPHER_CTX_new());
  // The lengths must be set before the key is handed over, hence two calls.
  Check(EVP_CipherInit_ex2(context.get(), FetchCipher(FMode).get(), nullptr, nullptr, encrypt, sizes), NTE_BAD_KEY);
  Check(EVP_CipherInit_ex2(context.get(), nullptr, key.data(), FIv.data(), encrypt, nullptr), NTE_BAD_KEY);
  EVP_CIPHER_CTX_set_padding(context.get(), false);
  return context;
}

void SessionKey::Transform(bool encrypt, bool final, Bytes& data) {
  Owned<EVP_CIPHER_CTX>& running = encrypt ? FEncrypting : FDecrypting;
  // Moving leaves the member null, so after an exception or the final piece the next call starts
  // afresh.
  Owned<EVP_CIPHER_CTX> context = running ? std::move(running) : Start(encrypt);
  // Stream modes report a block size of 1 and so pass with any length.
  Require(final || data.size() % EVP_CIPHER_CTX_get_block_size(context.get()) == 0, NTE_BAD_DATA);

  // A multiple of the block size, so slices never split a block.
  constexpr size_t Slice = 1 << 30;  // OpenSSL counts in ints.
  size_t done = 0;
  while (data.size() - done > Slice) done += Update(context.get(), std::span(data).subspan(done, Slice));
  // Only now, because with padding OpenSSL holds the last block back, which would shift a later piece.
  if (final) EVP_CIPHER_CTX_set_padding(context.get(), true);
  done += Update(context.get(), std::span(data).subspan(done));
  if (!final) {
    running = std::move(context);
    return;
  }
  SecretBytes last(EVP_MAX_BLOCK_LENGTH);
  int size = 0;
  Check(EVP_CipherFinal_ex(context.get(), last.data(), &size), NTE_BAD_DATA);
  // With 16-byte blocks, 20 bytes encrypt to 16 here and 16 from the final call. Decrypting those
  // 32 gives 16 and then 4.
  data.resize(done);
  Append(data, ByteSpan(last).first(size));
}

}  // namespace qz::capi
