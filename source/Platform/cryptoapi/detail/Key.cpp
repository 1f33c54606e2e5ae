#include "Platform/cryptoapi/detail/Key.h"

#include "Platform/cryptoapi/detail/Hash.h"
#include "Platform/cryptoapi/detail/Rsa.h"

namespace qz::capi {
namespace {

bool IsDes(ALG_ID id) { return id == CALG_DES || id == CALG_3DES || id == CALG_3DES_112; }

const Algorithm& PairAlgorithm(const Provider& provider, uint32_t keySpec) {
  return provider.FindAlgorithm(keySpec == AT_KEYEXCHANGE ? CALG_RSA_KEYX : CALG_RSA_SIGN);
}

size_t RequestedBits(const Provider& provider, const Algorithm& algorithm, uint32_t flags) {
  Require(algorithm.Kind != AlgorithmKind::Digest, NTE_BAD_ALGID);
  RefusePrompts(flags);
  const KeyLengths& lengths = provider.LengthsOf(algorithm);
  const size_t bits = flags >> 16;
  const bool withoutParity = IsDes(algorithm.Id) && bits == lengths.Default / 8 * 7;
  if (bits == 0 || withoutParity) return lengths.Default;
  Require(bits % 8 == 0 && lengths.Allow(bits), NTE_BAD_FLAGS);
  return bits;
}

// Triple DES and AES may need more bytes than the older digests have, so those are always stretched for them.
SecretBytes KeyMaterial(const Algorithm& algorithm, Hash& hash) {
  const ByteSpan digest = hash.GetValue();
  const bool stretched = algorithm.Id == CALG_3DES || algorithm.BlockSize == 16;
  if (!stretched || digest.size() >= SHA256_DIGEST_LENGTH) return {digest.begin(), digest.end()};
  SecretBytes material;
  for (const uint8_t pad : {0x36, 0x5C}) {
    SecretBytes block(64, pad), half(digest.size());
    for (size_t i = 0; i < digest.size(); ++i) block[i] ^= digest[i];
    Check(EVP_Digest(block.data(), block.size(), half.data(), nullptr, hash.GetDigest(), nullptr));
    Append(material, half);
  }
  return material;
}

uint32_t Permissions(const Key& key) {
  uint32_t permissions = CRYPT_ENCRYPT | CRYPT_DECRYPT | CRYPT_READ | CRYPT_WRITE | CRYPT_MAC;
  if (key.Flags & CRYPT_EXPORTABLE) permissions |= CRYPT_EXPORT;
  if (key.Flags & CRYPT_ARCHIVABLE) permissions |= CRYPT_ARCHIVE;
  return permissions;
}

}  // namespace

EVP_PKEY* Key::PublicKey() const {
  Require(Rsa, NTE_BAD_KEY);
  return Rsa.get();
}

EVP_PKEY* Key::PrivateKey() const {
  Require(IsPrivate, Rsa ? NTE_NO_KEY : NTE_BAD_KEY);
  return Rsa.get();
}

SessionKey& Key::Symmetric() {
  Require(Session, NTE_BAD_KEY);
  return *Session;
}

HCRYPTKEY AddPublicKey(const Algorithm& algorithm, std::shared_ptr<EVP_PKEY> key) {
  return Handles<Key>::Add(std::make_shared<Key>(Key{algorithm, 0, std::move(key)}));
}

HCRYPTKEY AddKeyPair(Provider& provider, const Algorithm& algorithm, std::shared_ptr<EVP_PKEY> key, uint32_t flags) {
  const uint32_t keySpec = algorithm.Id == CALG_RSA_KEYX ? AT_KEYEXCHANGE : AT_SIGNATURE;
  provider.Keys.SetPair(keySpec, {key, (flags & CRYPT_EXPORTABLE) != 0});
  return Handles<Key>::Add(std::make_shared<Key>(Key{algorithm, flags, std::move(key), true}));
}

HCRYPTKEY AddSessionKey(const Algorithm& algorithm, ByteSpan secret, uint32_t flags, ByteSpan saltSource) {
  SecretBytes salt;
  if (secret.size() == SessionKey::SaltedKeySize && !(flags & CRYPT_NO_SALT)) {
    if (flags & CRYPT_CREATE_SALT) salt.assign(saltSource.begin(), saltSource.end());
    salt.resize(SessionKey::SaltSize);
  }
  const auto key = std::make_shared<Key>(Key{algorithm, flags});
  key->Session.emplace(algorithm, secret, salt);
  return Handles<Key>::Add(key);
}

void RefusePrompts(uint32_t flags) {
  Require(!(flags & (CRYPT_USER_PROTECTED | CRYPT_FORCE_KEY_PROTECTION_HIGH)), NTE_BAD_FLAGS);
}

HCRYPTKEY CryptGenKey(HCRYPTPROV provider, ALG_ID id, uint32_t flags) {
  const auto context = Handles<Provider>::Get(provider);
  const bool isKeySpec = id == AT_KEYEXCHANGE || id == AT_SIGNATURE;
  const Algorithm& algorithm = isKeySpec ? PairAlgorithm(*context, id) : context->FindAlgorithm(id);
  const size_t bits = RequestedBits(*context, algorithm, flags);
  if (algorithm.Kind == AlgorithmKind::Rsa) {
    return AddKeyPair(*context, algorithm, Own(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", bits)), flags);
  }
  SecretBytes secret(bits / 8), salt(SessionKey::SaltSize);
  FillRandom(secret);
  FillRandom(salt);
  return AddSessionKey(algorithm, secret, flags, salt);
}

HCRYPTKEY CryptDeriveKey(HCRYPTPROV provider, ALG_ID id, HCRYPTHASH hash, uint32_t flags) {
  const auto context = Handles<Provider>::Get(provider);
  const Algorithm& algorithm = context->FindAlgorithm(id);
  Require(algorithm.Kind != AlgorithmKind::Rsa, NTE_BAD_ALGID);
  const size_t size = RequestedBits(*context, algorithm, flags) / 8;
  const SecretBytes material = KeyMaterial(algorithm, *Handles<Hash>::Get(hash));
  ByteSpan rest = material;
  const ByteSpan secret = Take(rest, size, NTE_BAD_LEN);
  return AddSessionKey(algorithm, secret, flags, rest);
}

HCRYPTKEY CryptGetUserKey(HCRYPTPROV provider, uint32_t keySpec) {
  const auto context = Handles<Provider>::Get(provider);
  const KeyPair pair = context->Keys.GetPair(keySpec);
  const uint32_t flags = pair.Exportable ? CRYPT_EXPORTABLE : 0;
  return Handles<Key>::Add(std::make_shared<Key>(Key{PairAlgorithm(*context, keySpec), flags, pair.Key, true}));
}

void CryptDestroyKey(HCRYPTKEY key) { Handles<Key>::Close(key); }

Bytes CryptGetKeyParam(HCRYPTKEY handle, uint32_t param) {
  const auto key = Handles<Key>::Get(handle);
  const size_t bits = key->Rsa ? EVP_PKEY_get_bits(key->Rsa.get()) : key->Session->GetSecret().size() * 8;
  switch (param) {
    case KP_ALGID: return NumberValue(key->Kind.Id);
    case KP_PERMISSIONS: return NumberValue(Permissions(*key));
    case KP_KEYLEN: return NumberValue(bits);
    case KP_BLOCKLEN: return NumberValue(key->Rsa ? bits : key->Kind.BlockSize * 8);
    default: return key->Symmetric().GetParam(param);
  }
}

void CryptSetKeyParam(HCRYPTKEY key, uint32_t param, ByteSpan value, uint32_t flags) {
  Require(flags == 0, NTE_BAD_FLAGS);
  Handles<Key>::Get(key)->Symmetric().SetParam(param, value);
}

void CryptEncrypt(HCRYPTKEY handle, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data) {
  const auto key = Handles<Key>::Get(handle);
  if (hash) CryptHashData(hash, data, 0);
  if (key->Session) return key->Session->Transform(true, final, data);
  Bytes cipher = RsaEncrypt(key->PublicKey(), data, flags);
  Wipe(data.data(), data.size());
  data = std::move(cipher);
}

void CryptDecrypt(HCRYPTKEY handle, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data) {
  const auto key = Handles<Key>::Get(handle);
  if (key->Session) {
    key->Session->Transform(false, final, data);
  } else {
    data = ToBytes(RsaDecrypt(key->PrivateKey(), data, flags));
  }
  if (hash) CryptHashData(hash, data, 0);
}

}  // namespace qz::capi
