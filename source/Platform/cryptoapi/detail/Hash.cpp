#include "Platform/cryptoapi/detail/Hash.h"

#include <openssl/core_names.h>

#include "Platform/cryptoapi/detail/Key.h"
#include "Platform/cryptoapi/detail/Rsa.h"

namespace qz::capi {
namespace {

const EVP_MD* SignedAlgorithm(const Hash& hash, uint32_t flags) {
  Require(hash.GetId() != CALG_HMAC, NTE_BAD_ALGID);
  return (flags & CRYPT_NOHASHOID) ? nullptr : hash.GetDigest();
}

}  // namespace

Hash::Hash(std::shared_ptr<Provider> provider, ALG_ID id, ByteSpan hmacKey)
    : FProvider(std::move(provider)), FId(id), FHmacKey(hmacKey.begin(), hmacKey.end()) {
  if (id == CALG_HMAC) return;
  FetchDigest(id);
  FDigesting = Own(EVP_MD_CTX_new());
  Check(EVP_DigestInit_ex2(FDigesting.get(), FDigest.get(), nullptr));
}

Hash::Hash(const Hash& other)
    : FProvider(other.FProvider),
      FId(other.FId),
      FHmacKey(other.FHmacKey),
      FValue(other.FValue),
      FDigest(other.FDigest) {
  if (other.FAuthenticating) FAuthenticating = Own(EVP_MAC_CTX_dup(other.FAuthenticating.get()));
  if (other.FDigesting) {
    FDigesting = Own(EVP_MD_CTX_new());
    Check(EVP_MD_CTX_copy_ex(FDigesting.get(), other.FDigesting.get()));
  }
}

void Hash::FetchDigest(ALG_ID id) {
  FDigest = Own(EVP_MD_fetch(nullptr, FProvider->FindAlgorithm(id).OpenSslName, nullptr), NTE_BAD_ALGID);
}

const EVP_MD* Hash::GetDigest() const {
  Require(FDigest, NTE_BAD_HASH_STATE);
  return FDigest.get();
}

void Hash::SetHmacDigest(ALG_ID id) {
  Require(FId == CALG_HMAC && !FDigest, NTE_BAD_HASH_STATE);
  FetchDigest(id);
  const OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(EVP_MD_get0_name(FDigest.get())), 0),
      OSSL_PARAM_END};
  FAuthenticating = Own(EVP_MAC_CTX_new(Own(EVP_MAC_fetch(nullptr, "HMAC", nullptr)).get()));
  Check(EVP_MAC_init(FAuthenticating.get(), FHmacKey.data(), FHmacKey.size(), parameters));
}

void Hash::Update(ByteSpan data) {
  Require(FDigest && FValue.empty(), NTE_BAD_HASH_STATE);
  Check(FDigesting ? EVP_DigestUpdate(FDigesting.get(), data.data(), data.size())
                   : EVP_MAC_update(FAuthenticating.get(), data.data(), data.size()));
}

ByteSpan Hash::GetValue() {
  if (FValue.empty()) {
    SecretBytes value(EVP_MD_get_size(GetDigest()));
    size_t size;
    Check(FDigesting ? EVP_DigestFinal_ex(FDigesting.get(), value.data(), nullptr)
                     : EVP_MAC_final(FAuthenticating.get(), value.data(), &size, value.size()));
    FValue = std::move(value);
  }
  return FValue;
}

void Hash::SetValue(ByteSpan value) {
  Require(IntSize(value) == EVP_MD_get_size(GetDigest()), NTE_BAD_LEN);
  FValue.assign(value.begin(), value.end());
}

HCRYPTHASH CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key) {
  auto context = Handles<Provider>::Get(provider);
  Require(algorithm == CALG_HMAC || !key, NTE_BAD_KEY);
  const auto hmacKey = algorithm == CALG_HMAC ? Handles<Key>::Get(key) : nullptr;
  const ByteSpan secret = hmacKey ? hmacKey->Symmetric().GetSecret() : ByteSpan();
  return Handles<Hash>::Add(std::make_shared<Hash>(std::move(context), algorithm, secret));
}

HCRYPTHASH CryptDuplicateHash(HCRYPTHASH hash, uint32_t flags) {
  Require(flags == 0, NTE_BAD_FLAGS);
  return Handles<Hash>::Add(std::make_shared<Hash>(*Handles<Hash>::Get(hash)));
}

void CryptDestroyHash(HCRYPTHASH hash) { Handles<Hash>::Close(hash); }

void CryptHashData(HCRYPTHASH hash, ByteSpan data, uint32_t flags) {
  Require(flags == 0, NTE_BAD_FLAGS);
  Handles<Hash>::Get(hash)->Update(data);
}

void CryptHashSessionKey(HCRYPTHASH hash, HCRYPTKEY handle, uint32_t flags) {
  const auto key = Handles<Key>::Get(handle);
  const ByteSpan secret = key->Symmetric().GetSecret();
  if (flags & CRYPT_LITTLE_ENDIAN) return CryptHashData(hash, secret, 0);
  CryptHashData(hash, SecretBytes(secret.rbegin(), secret.rend()), 0);
}

Bytes CryptGetHashParam(HCRYPTHASH handle, uint32_t param) {
  const auto hash = Handles<Hash>::Get(handle);
  switch (param) {
    case HP_ALGID: return NumberValue(hash->GetId());
    case HP_HASHSIZE: return NumberValue(EVP_MD_get_size(hash->GetDigest()));
    case HP_HASHVAL: return ToBytes(hash->GetValue());
    default: Fail(NTE_BAD_TYPE);
  }
}

void CryptSetHashParam(HCRYPTHASH handle, uint32_t param, ByteSpan value, uint32_t flags) {
  const auto hash = Handles<Hash>::Get(handle);
  Require(flags == 0, NTE_BAD_FLAGS);
  switch (param) {
    case HP_HMAC_INFO: return hash->SetHmacDigest(Take<HMAC_INFO>(value).HashAlgid);
    case HP_HASHVAL: return hash->SetValue(value);
    default: Fail(NTE_BAD_TYPE);
  }
}

Bytes CryptSignHash(HCRYPTHASH handle, uint32_t keySpec, uint32_t flags) {
  const auto hash = Handles<Hash>::Get(handle);
  const KeyPair pair = hash->GetProvider().Keys.GetPair(keySpec);
  return RsaSign(pair.Key.get(), SignedAlgorithm(*hash, flags), hash->GetValue());
}

void CryptVerifySignature(HCRYPTHASH handle, ByteSpan signature, HCRYPTKEY key, uint32_t flags) {
  const auto hash = Handles<Hash>::Get(handle);
  Require(RsaVerify(Handles<Key>::Get(key)->PublicKey(), SignedAlgorithm(*hash, flags), hash->GetValue(), signature),
          NTE_BAD_SIGNATURE);
}

}  // namespace qz::capi
