/*
 * Puts the CryptoAPI calls for providers, hashes, keys and data protection behind plain functions
 * that forward to the entries of bound. Calling an entry directly leaves failures to the binding,
 * Unless names error codes that come back as an empty result, and Try lets the caller read
 * capi::GetLastError and decide. No state is kept here: handles travel through the caller, who
 * passes each to its release or destroy function.
 */
#include "crypt/wincrypt/Providers.h"

#include "crypt/wincrypt/Binding.h"

namespace qz {
namespace {

// Writes both outputs even when there is no entry, as 0 and an empty string, so an enumerating
// caller is not left with the values of the previous index.
bool Deliver(capi::Outcome<capi::NamedType> item, uint32_t& type, std::string& name) {
  type = item ? item->Type : 0;
  name = item ? item->Name : "";
  return item.has_value();
}

// Reads the code that the failed call left behind, so no other API call may come in between.
// Returning quietly on other codes lets several checks follow one another.
void RaiseIfLastErrorIs(TCryptError code, const char* message) {
  if (capi::GetLastError() == code) throw EQzCryptException(message, code);
}

}  // namespace

HCRYPTPROV CryptAcquireContext(std::string_view containerName, std::string_view providerName, uint32_t provType,
                               uint32_t flags, bool useExisting) {
  const bool verifyContext = (flags & CRYPT_VERIFYCONTEXT) == CRYPT_VERIFYCONTEXT;
  if (verifyContext && !containerName.empty()) {
    throw EQzCryptException("The ContainerName must be empty when using the CRYPT_VERIFYCONTEXT flag!", NTE_BAD_FLAGS);
  }
  if (!verifyContext && containerName.empty()) {
    throw EQzCryptException("The ContainerName must be specified when using a persisted container!", NTE_BAD_FLAGS);
  }
  auto& acquire = bound::CryptAcquireContext;
  // Under useExisting the first attempt drops CRYPT_NEWKEYSET, which would refuse a container that
  // exists. With flags 8 (CRYPT_NEWKEYSET) the first call passes 0; if that ends in
  // NTE_BAD_KEYSET, the second passes 8 and creates the container.
  const uint32_t firstFlags = useExisting ? flags & ~CRYPT_NEWKEYSET : flags;
  if (const auto handle = acquire.Try(containerName, providerName, provType, firstFlags)) return *handle;
  // Only NTE_BAD_KEYSET goes on from here; any other code stays in capi::GetLastError for the
  // caller, who sees 0.
  if (capi::GetLastError() != NTE_BAD_KEYSET) return 0;
  if (firstFlags != flags) return acquire(containerName, providerName, provType, flags);
  // Deleting a container that is not there ends quietly with 0, while opening one raises.
  if (!(flags & CRYPT_DELETEKEYSET)) acquire.Raise();
  return 0;
}

bool CryptReleaseContext(HCRYPTPROV prov) { return bound::CryptReleaseContext(prov); }

std::string CryptGetDefaultProvider(uint32_t provType, uint32_t flags) {
  return bound::CryptGetDefaultProvider(provType, flags);
}

bool CryptEnumProviderTypes(uint32_t index, uint32_t& provType, std::string& typeName) {
  // ERROR_MORE_DATA also ends in false here, whereas CryptEnumProviders lists only the end code.
  return Deliver(bound::CryptEnumProviderTypes.Unless({ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS}, index), provType,
                 typeName);
}

bool CryptEnumProviders(uint32_t index, uint32_t& provType, std::string& provName) {
  return Deliver(bound::CryptEnumProviders.Unless({ERROR_NO_MORE_ITEMS}, index), provType, provName);
}

bool CryptGetProvParam(HCRYPTPROV prov, uint32_t param, uint32_t flags, Bytes& data) {
  // With CRYPT_NEXT the end of a listing may also arrive as NTE_BAD_FLAGS. For other flags this
  // repeats ERROR_NO_MORE_ITEMS, so that a wrong flag is not mistaken for the end.
  const TCryptError alsoTheEnd = flags == CRYPT_NEXT ? NTE_BAD_FLAGS : ERROR_NO_MORE_ITEMS;
  const auto value = bound::CryptGetProvParam.Unless({ERROR_NO_MORE_ITEMS, alsoTheEnd}, prov, param, flags);
  data = value.value_or(Bytes());
  return value.has_value();
}

bool CryptGenRandom(HCRYPTPROV prov, std::span<uint8_t> buffer) { return bound::CryptGenRandom(prov, buffer); }

HCRYPTHASH CryptCreateHash(HCRYPTPROV prov, ALG_ID algId, HCRYPTKEY key) {
  return bound::CryptCreateHash(prov, algId, key);
}

HCRYPTHASH CryptDuplicateHash(HCRYPTHASH hash, uint32_t flags) { return bound::CryptDuplicateHash(hash, flags); }

bool CryptDestroyHash(HCRYPTHASH hash) { return bound::CryptDestroyHash(hash); }

bool CryptHashData(HCRYPTHASH hash, ByteSpan data, uint32_t flags) { return bound::CryptHashData(hash, data, flags); }

bool CryptHashSessionKey(HCRYPTHASH hash, HCRYPTKEY key, uint32_t flags) {
  return bound::CryptHashSessionKey(hash, key, flags);
}

Bytes CryptGetHashParam(HCRYPTHASH hash, uint32_t param) { return bound::CryptGetHashParam(hash, param); }

bool CryptSetHashParam(HCRYPTHASH hash, uint32_t param, ByteSpan data, uint32_t flags) {
  return bound::CryptSetHashParam(hash, param, data, flags);
}

Bytes CryptSignHash(HCRYPTHASH hash, uint32_t keySpec, uint32_t flags) {
  return bound::CryptSignHash(hash, keySpec, flags);
}

bool CryptVerifySignature(HCRYPTHASH hash, ByteSpan signature, HCRYPTKEY pubKey, uint32_t flags) {
  // Only NTE_BAD_SIGNATURE is turned into false; other errors are not folded into that answer.
  return bound::CryptVerifySignature.Unless({NTE_BAD_SIGNATURE}, hash, signature, pubKey, flags).has_value();
}

HCRYPTKEY CryptGenKey(HCRYPTPROV prov, ALG_ID algId, uint32_t flags) { return bound::CryptGenKey(prov, algId, flags); }

HCRYPTKEY CryptImportKey(HCRYPTPROV prov, ByteSpan data, HCRYPTKEY pubKey, uint32_t flags) {
  return bound::CryptImportKey(prov, data, pubKey, flags);
}

HCRYPTKEY CryptDeriveKey(HCRYPTPROV prov, ALG_ID algId, HCRYPTHASH baseData, uint32_t flags) {
  return bound::CryptDeriveKey(prov, algId, baseData, flags);
}

HCRYPTKEY CryptGetUserKey(HCRYPTPROV prov, uint32_t keySpec) { return bound::CryptGetUserKey(prov, keySpec); }

Bytes CryptExportKey(HCRYPTKEY key, HCRYPTKEY expKey, uint32_t blobType, uint32_t flags) {
  // Try keeps a failure from raising at once, so that the two checks below can give their own
  // advice. They must stand before Raise, which takes the remaining codes.
  if (auto blob = bound::CryptExportKey.Try(key, expKey, blobType, flags)) return std::move(*blob);
  RaiseIfLastErrorIs(NTE_BAD_KEY,
                     "Failed to export the key. The specified EncryptKey is not a created using a valid algorithm. "
                     "Try algRSA_KEYX. (NTE_BAD_KEY)!");
  RaiseIfLastErrorIs(NTE_BAD_KEY_STATE,
                     "Failed to export the key. Check if Export or Archivable flag was set to create or import the key "
                     "(NTE_BAD_KEY_STATE)!");
  bound::CryptExportKey.Raise();
  return {};
}

bool CryptDestroyKey(HCRYPTKEY key) { return bound::CryptDestroyKey(key); }

Bytes CryptGetKeyParam(HCRYPTKEY key, uint32_t param) { return bound::CryptGetKeyParam(key, param); }

bool CryptSetKeyParam(HCRYPTKEY key, uint32_t param, ByteSpan data, uint32_t flags) {
  return bound::CryptSetKeyParam(key, param, data, flags);
}

bool CryptEncrypt(HCRYPTKEY key, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data) {
  return bound::CryptEncrypt(key, hash, final, flags, data);
}

bool CryptDecrypt(HCRYPTKEY key, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data) {
  // NTE_BAD_DATA is listed so that it comes back as an empty result and gets the more specific
  // message below.
  if (bound::CryptDecrypt.Unless({NTE_BAD_DATA}, key, hash, final, flags, data)) return true;
  RaiseIfLastErrorIs(
      NTE_BAD_DATA,
      "Failed to decrypt the data. The data could not be decrypted using the provided key. (NTE_BAD_DATA)!");
  return false;
}

Bytes CryptProtectData(ByteSpan dataIn, std::string_view description, ByteSpan entropy,
                       const CRYPTPROTECT_PROMPTSTRUCT* promptStruct, uint32_t flags) {
  return bound::CryptProtectData(dataIn, description, entropy, promptStruct, flags);
}

Bytes CryptUnprotectData(ByteSpan dataIn, std::string* description, ByteSpan entropy,
                         const CRYPTPROTECT_PROMPTSTRUCT* promptStruct, uint32_t flags) {
  return bound::CryptUnprotectData(dataIn, description, entropy, promptStruct, flags);
}

}  // namespace qz
