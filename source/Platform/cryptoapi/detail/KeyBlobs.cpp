#include "Platform/cryptoapi/detail/Key.h"
#include "Platform/cryptoapi/detail/Rsa.h"

// After its header, a PLAINTEXTKEYBLOB has the counted key, and a SIMPLEBLOB the exchange algorithm and the key
// encrypted with it. All of a PRIVATEKEYBLOB but the header may be encrypted with a symmetric key.

namespace qz::capi {
namespace {

SecretBytes Wrapped(HCRYPTKEY wrappingKey, bool encrypt, ByteSpan body) {
  if (!wrappingKey) return {body.begin(), body.end()};
  Bytes data;
  data.reserve(body.size() + EVP_MAX_BLOCK_LENGTH);  // Growing would leave a copy behind.
  Append(data, body);
  Handles<Key>::Get(wrappingKey)->Symmetric().Transform(encrypt, true, data);
  return ToSecret(std::move(data));
}

HCRYPTKEY ImportRsa(Provider& provider, const Algorithm& algorithm, ByteSpan body, bool isPrivate, uint32_t flags) {
  Require(algorithm.Kind == AlgorithmKind::Rsa, NTE_BAD_ALGID);
  Owned<EVP_PKEY> key = RsaFromBlobBody(body, isPrivate);
  Require(provider.LengthsOf(algorithm).Allow(EVP_PKEY_get_size(key.get()) * size_t{8}), NTE_BAD_DATA);
  return isPrivate ? AddKeyPair(provider, algorithm, std::move(key), flags) : AddPublicKey(algorithm, std::move(key));
}

HCRYPTKEY ImportSecret(const Provider& provider, const Algorithm& algorithm, ByteSpan secret, uint32_t flags) {
  Require(algorithm.Kind != AlgorithmKind::Rsa && algorithm.Kind != AlgorithmKind::Digest, NTE_BAD_ALGID);
  const bool anyLength = (flags & CRYPT_IPSEC_HMAC_KEY) && algorithm.Id == CALG_RC2;
  Require(anyLength ? !secret.empty() : provider.LengthsOf(algorithm).Allow(secret.size() * 8), NTE_BAD_DATA);
  return AddSessionKey(algorithm, secret, flags);
}

SecretBytes OpenSimpleBlob(const Provider& provider, ByteSpan body, HCRYPTKEY exchangeKey, uint32_t flags) {
  Require(Take<ALG_ID>(body) == CALG_RSA_KEYX, NTE_BAD_ALGID);
  if (exchangeKey) return RsaDecrypt(Handles<Key>::Get(exchangeKey)->PrivateKey(), body, flags & CRYPT_OAEP);
  return RsaDecrypt(provider.Keys.GetPair(AT_KEYEXCHANGE).Key.get(), body, flags & CRYPT_OAEP);
}

SecretBytes ExportBody(Key& key, HCRYPTKEY exportKey, uint32_t blobType, uint32_t flags) {
  if (blobType == PUBLICKEYBLOB) return RsaToBlobBody(key.PublicKey(), false);
  Require(key.Rsa ? blobType == PRIVATEKEYBLOB : blobType == PLAINTEXTKEYBLOB || blobType == SIMPLEBLOB, NTE_BAD_TYPE);
  Require(key.Flags & (CRYPT_EXPORTABLE | CRYPT_ARCHIVABLE), NTE_BAD_KEY_STATE);
  if (blobType == PRIVATEKEYBLOB) return Wrapped(exportKey, true, RsaToBlobBody(key.PrivateKey(), true));

  const ByteSpan secret = key.Symmetric().GetSecret();
  if (blobType == PLAINTEXTKEYBLOB) {
    Require(!exportKey, NTE_BAD_KEY);  // Whoever names one expects protection, and would get none.
    return Concatenate<SecretBytes>({NumberValue(secret.size()), secret});
  }
  const auto recipient = Handles<Key>::Get(exportKey);
  Require(recipient->Kind.Id == CALG_RSA_KEYX, NTE_BAD_KEY);
  return Concatenate<SecretBytes>({BytesOf(CALG_RSA_KEYX), RsaEncrypt(recipient->PublicKey(), secret, flags)});
}

}  // namespace

HCRYPTKEY CryptImportKey(HCRYPTPROV provider, ByteSpan blob, HCRYPTKEY importKey, uint32_t flags) {
  const auto context = Handles<Provider>::Get(provider);
  RefusePrompts(flags);
  const auto header = Take<BLOBHEADER>(blob);
  Require(header.Version == BLOBHEADER().Version, NTE_BAD_VER);
  const Algorithm& algorithm = context->FindAlgorithm(header.KeyAlg);
  switch (header.Type) {
    case PUBLICKEYBLOB: return ImportRsa(*context, algorithm, blob, false, flags);
    case PRIVATEKEYBLOB: return ImportRsa(*context, algorithm, Wrapped(importKey, false, blob), true, flags);
    case PLAINTEXTKEYBLOB: return ImportSecret(*context, algorithm, TakeCounted(blob), flags);
    case SIMPLEBLOB: return ImportSecret(*context, algorithm, OpenSimpleBlob(*context, blob, importKey, flags), flags);
    default: Fail(NTE_BAD_TYPE);
  }
}

Bytes CryptExportKey(HCRYPTKEY handle, HCRYPTKEY exportKey, uint32_t blobType, uint32_t flags) {
  const auto key = Handles<Key>::Get(handle);
  const BLOBHEADER header{.Type = static_cast<uint8_t>(blobType), .KeyAlg = key->Kind.Id};
  return Concatenate({BytesOf(header), ExportBody(*key, exportKey, blobType, flags)});
}

}  // namespace qz::capi
