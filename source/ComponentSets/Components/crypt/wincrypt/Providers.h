#pragma once

#include "Platform/cryptoapi/Providers.h"

namespace qz {

/// With `useExisting` an existing container is opened even under CRYPT_NEWKEYSET. Raises when the container's name does
/// not go with CRYPT_VERIFYCONTEXT, when the container is missing, and when `useExisting` fails to create it.
/// Every other failure returns 0 and leaves its code in capi::GetLastError. CRYPT_DELETEKEYSET always returns 0.
HCRYPTPROV CryptAcquireContext(std::string_view containerName, std::string_view providerName, uint32_t provType,
                               uint32_t flags, bool useExisting);
bool CryptReleaseContext(HCRYPTPROV prov);
std::string CryptGetDefaultProvider(uint32_t provType, uint32_t flags);
/// These three return false, and empty their results, when an enumeration has no more.
bool CryptEnumProviderTypes(uint32_t index, uint32_t& provType, std::string& typeName);
bool CryptEnumProviders(uint32_t index, uint32_t& provType, std::string& provName);
/// A name comes with its terminator.
bool CryptGetProvParam(HCRYPTPROV prov, uint32_t param, uint32_t flags, Bytes& data);
bool CryptGenRandom(HCRYPTPROV prov, std::span<uint8_t> buffer);

/// `key` is for CALG_HMAC, which needs HP_HMAC_INFO before its first data.
HCRYPTHASH CryptCreateHash(HCRYPTPROV prov, ALG_ID algId, HCRYPTKEY key = 0);
HCRYPTHASH CryptDuplicateHash(HCRYPTHASH hash, uint32_t flags = 0);
bool CryptDestroyHash(HCRYPTHASH hash);
bool CryptHashData(HCRYPTHASH hash, ByteSpan data, uint32_t flags = 0);
/// Hashes the key's bytes last first, unless CRYPT_LITTLE_ENDIAN is given.
bool CryptHashSessionKey(HCRYPTHASH hash, HCRYPTKEY key, uint32_t flags = 0);
/// After HP_HASHVAL the hash takes no more data.
Bytes CryptGetHashParam(HCRYPTHASH hash, uint32_t param);
bool CryptSetHashParam(HCRYPTHASH hash, uint32_t param, ByteSpan data, uint32_t flags = 0);
/// Signs with a pair of the hash's own context. Signatures are least significant byte first.
Bytes CryptSignHash(HCRYPTHASH hash, uint32_t keySpec, uint32_t flags = 0);
/// False for a wrong signature.
bool CryptVerifySignature(HCRYPTHASH hash, ByteSpan signature, HCRYPTKEY pubKey, uint32_t flags = 0);

/// An RSA pair, generated or imported, replaces the one of its kind in the context's container.
HCRYPTKEY CryptGenKey(HCRYPTPROV prov, ALG_ID algId, uint32_t flags);
HCRYPTKEY CryptImportKey(HCRYPTPROV prov, ByteSpan data, HCRYPTKEY pubKey, uint32_t flags);
/// The key is the digest's first bytes. For 3DES and AES a digest older than SHA-2 is first stretched to
/// H(digest xor 64 times 0x36) + H(digest xor 64 times 0x5C).
HCRYPTKEY CryptDeriveKey(HCRYPTPROV prov, ALG_ID algId, HCRYPTHASH baseData, uint32_t flags);
HCRYPTKEY CryptGetUserKey(HCRYPTPROV prov, uint32_t keySpec);
Bytes CryptExportKey(HCRYPTKEY key, HCRYPTKEY expKey, uint32_t blobType, uint32_t flags = 0);
bool CryptDestroyKey(HCRYPTKEY key);
Bytes CryptGetKeyParam(HCRYPTKEY key, uint32_t param);
bool CryptSetKeyParam(HCRYPTKEY key, uint32_t param, ByteSpan data, uint32_t flags = 0);
/// In place. `hash`, if any, is fed the plain bytes. Before the final piece CBC and ECB take only whole blocks.
bool CryptEncrypt(HCRYPTKEY key, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data);
bool CryptDecrypt(HCRYPTKEY key, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data);

/// Seals data so that only this user, with the same entropy, can read it and nobody can change it. The description is
/// not hidden. A prompt, or the flag for all users of the machine, raises.
Bytes CryptProtectData(ByteSpan dataIn, std::string_view description = {}, ByteSpan entropy = {},
                       const CRYPTPROTECT_PROMPTSTRUCT* promptStruct = nullptr, uint32_t flags = 0);
Bytes CryptUnprotectData(ByteSpan dataIn, std::string* description = nullptr, ByteSpan entropy = {},
                         const CRYPTPROTECT_PROMPTSTRUCT* promptStruct = nullptr, uint32_t flags = 0);

}  // namespace qz
