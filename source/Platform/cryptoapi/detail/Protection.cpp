/*
 * Encrypts and authenticates data under a key file in the data folder, and opens it again. Seal
 * lays out the header, lets Start load key, nonce and associated data, runs the data through
 * Finish and stores the tag last. Unseal takes the block apart in the same order, but has to set
 * the tag before Finish, which checks it. The two Crypt functions wrap this pair and refuse
 * prompts.
 */
#include "Platform/cryptoapi/detail/Protection.h"

#include "Platform/cryptoapi/Providers.h"
#include "Platform/cryptoapi/detail/Files.h"
#include "Platform/cryptoapi/detail/OpenSsl.h"

// A sealed block is the magic, the counted description, the nonce, the ciphertext and the tag.

namespace qz::capi {
namespace {

constexpr uint32_t Magic = 0x31505A51;  // "QZP1"
// A sealed block doesn't record these sizes, so changing one makes existing blocks unreadable.
constexpr size_t KeySize = 32, NonceSize = 12, TagSize = 16;

// Only sealing may create the key. A fresh key could never open an existing block, so unsealing
// without the file fails with NTE_NO_KEY.
SecretBytes UserKey(bool mayCreate) {
  const std::string path = DataFolder() + "/protection.key";
  auto key = ReadPrivateFile(path);
  if (!key && mayCreate) {
    SecretBytes fresh(KeySize);
    FillRandom(fresh);
    CreatePrivateFile(path, fresh);
    key = ReadPrivateFile(path);  // Another process may have been first.
  }
  Require(key && key->size() == KeySize, NTE_NO_KEY);
  return *key;
}

// The header must end with the nonce. Header and entropy go in as associated data, so changing
// either makes the tag check fail.
Owned<EVP_CIPHER_CTX> Start(bool encrypt, ByteSpan header, ByteSpan entropy) {
  auto context = Own(EVP_CIPHER_CTX_new());
  Check(EVP_CipherInit_ex2(context.get(), EVP_aes_256_gcm(), UserKey(encrypt).data(), header.last(NonceSize).data(),
                           encrypt, nullptr));
  const auto associated = Concatenate<SecretBytes>({header, entropy});
  int length;
  Check(EVP_CipherUpdate(context.get(), nullptr, &length, associated.data(), IntSize(associated)));
  return context;
}

// GCM delivers all its output in the update, so the final call writes nothing. When decrypting,
// that final call compares the tag; until it succeeds the output must not be used.
void Finish(EVP_CIPHER_CTX* context, ByteSpan input, uint8_t* output) {
  int length;
  if (!input.empty()) Check(EVP_CipherUpdate(context, output, &length, input.data(), IntSize(input)));
  uint8_t nothing[EVP_MAX_BLOCK_LENGTH];
  Check(EVP_CipherFinal_ex(context, nothing, &length), NTE_BAD_DATA);
}

}  // namespace

Bytes Seal(ByteSpan data, std::string_view description, ByteSpan entropy) {
  Bytes sealed = NumberValue(Magic);
  AppendCounted(sealed, AsBytes(description));
  const size_t headerSize = sealed.size() + NonceSize;
  // Sized in full before spans and pointers into the block are taken, since growing it later would
  // leave them dangling.
  sealed.resize(headerSize + data.size() + TagSize);
  const auto header = std::span(sealed).first(headerSize);
  // GCM must never use a nonce twice under one key, so each block draws a new one.
  FillRandom(header.last(NonceSize));

  const auto context = Start(true, header, entropy);
  Finish(context.get(), data, &sealed[headerSize]);
  Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, TagSize, &sealed[headerSize + data.size()]));
  return sealed;
}

SecretBytes Unseal(ByteSpan sealed, std::string* description, ByteSpan entropy) {
  ByteSpan rest = sealed;
  Require(Take<uint32_t>(rest) == Magic, NTE_BAD_DATA);
  const ByteSpan label = TakeCounted(rest);
  Take(rest, NonceSize);
  Require(rest.size() >= TagSize, NTE_BAD_DATA);

  // Everything before `rest` is the header: of 100 bytes with 40 left, the first 60.
  const auto context = Start(false, sealed.first(sealed.size() - rest.size()), entropy);
  Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, TagSize, ToBytes(rest.last(TagSize)).data()));
  SecretBytes data(rest.size() - TagSize);
  Finish(context.get(), rest.first(data.size()), data.data());
  // Handed out only after Finish has authenticated it along with the data.
  if (description) *description = AsChars(label);
  return data;
}

Bytes CryptProtectData(ByteSpan data, std::string_view description, ByteSpan entropy,
                       const CRYPTPROTECT_PROMPTSTRUCT* prompt, uint32_t flags) {
  constexpr uint32_t UiForbidden = 1;
  // Above all the machine-wide flag cannot be honoured: no other user could read the result.
  Require(!prompt && (flags & ~UiForbidden) == 0, NTE_BAD_FLAGS);
  return Seal(data, description, entropy);
}

Bytes CryptUnprotectData(ByteSpan data, std::string* description, ByteSpan entropy,
                         const CRYPTPROTECT_PROMPTSTRUCT* prompt, uint32_t) {
  Require(!prompt, NTE_BAD_FLAGS);
  return ToBytes(Unseal(data, description, entropy));
}

}  // namespace qz::capi
