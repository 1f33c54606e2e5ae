#pragma once

#include <string>
#include <string_view>

#include "Platform/cryptoapi/Blobs.h"

// Providers, hashes, keys and data protection. The functions of qz::capi are reached through Exports.h.

namespace qz {

/// Handles are checked: one that was closed, or is of another kind, gives an error. 0 is no handle.
/// A hash or a key serves one thread at a time.
using HCRYPTPROV = uint64_t;
using HCRYPTHASH = uint64_t;
using HCRYPTKEY = uint64_t;

inline constexpr uint32_t PROV_RSA_FULL = 1, PROV_RSA_AES = 24;
/// The base provider has only short keys. The other two have every algorithm.
inline constexpr std::string_view MS_DEF_PROV = "Microsoft Base Cryptographic Provider v1.0",
                                  MS_ENHANCED_PROV = "Microsoft Enhanced Cryptographic Provider v1.0",
                                  MS_ENH_RSA_AES_PROV = "Microsoft Enhanced RSA and AES Cryptographic Provider";

inline constexpr ALG_ID CALG_MD2 = 0x8001, CALG_MD4 = 0x8002, CALG_MD5 = 0x8003, CALG_SHA1 = 0x8004, CALG_HMAC = 0x8009,
                        CALG_SHA_256 = 0x800C, CALG_SHA_384 = 0x800D, CALG_SHA_512 = 0x800E;
inline constexpr ALG_ID CALG_DES = 0x6601, CALG_RC2 = 0x6602, CALG_3DES = 0x6603, CALG_3DES_112 = 0x6609,
                        CALG_RC5 = 0x660D, CALG_AES_128 = 0x660E, CALG_AES_192 = 0x660F, CALG_AES_256 = 0x6610,
                        CALG_AES = 0x6611, CALG_RC4 = 0x6801;
inline constexpr ALG_ID CALG_RSA_SIGN = 0x2400, CALG_RSA_KEYX = 0xA400;
/// The two key pairs of a container.
inline constexpr uint32_t AT_KEYEXCHANGE = 1, AT_SIGNATURE = 2;

// Acquiring a context, and asking about it.
inline constexpr uint32_t CRYPT_VERIFYCONTEXT = 0xF0000000, CRYPT_NEWKEYSET = 8, CRYPT_DELETEKEYSET = 0x10,
                          CRYPT_MACHINE_KEYSET = 0x20, CRYPT_SILENT = 0x40;
inline constexpr uint32_t CRYPT_MACHINE_DEFAULT = 1, CRYPT_USER_DEFAULT = 2, CRYPT_FIRST = 1, CRYPT_NEXT = 2;
inline constexpr uint32_t PP_ENUMCONTAINERS = 2, PP_NAME = 4, PP_CONTAINER = 6, PP_ENUMALGS_EX = 22;

// Making and importing a key; the upper 16 bits carry its length. The two flags that ask for a prompt give
// NTE_BAD_FLAGS. Only a 40-bit key takes a salt.
inline constexpr uint32_t CRYPT_EXPORTABLE = 1, CRYPT_USER_PROTECTED = 2, CRYPT_CREATE_SALT = 4, CRYPT_NO_SALT = 0x10,
                          CRYPT_IPSEC_HMAC_KEY = 0x100, CRYPT_ARCHIVABLE = 0x4000,
                          CRYPT_FORCE_KEY_PROTECTION_HIGH = 0x8000;

// Using hashes and keys.
inline constexpr uint32_t CRYPT_NOHASHOID = 1, CRYPT_LITTLE_ENDIAN = 1, CRYPT_DECRYPT_RSA_NO_PADDING_CHECK = 0x20,
                          CRYPT_OAEP = 0x40;
inline constexpr uint32_t HP_ALGID = 1, HP_HASHVAL = 2, HP_HASHSIZE = 4, HP_HMAC_INFO = 5;
inline constexpr uint32_t KP_IV = 1, KP_SALT = 2, KP_MODE = 4, KP_PERMISSIONS = 6, KP_ALGID = 7, KP_BLOCKLEN = 8,
                          KP_KEYLEN = 9;
inline constexpr uint32_t CRYPT_MODE_CBC = 1, CRYPT_MODE_ECB = 2, CRYPT_MODE_OFB = 3, CRYPT_MODE_CFB = 4,
                          CRYPT_MODE_CTS = 5;
inline constexpr uint32_t CRYPT_ENCRYPT = 1, CRYPT_DECRYPT = 2, CRYPT_EXPORT = 4, CRYPT_READ = 8, CRYPT_WRITE = 0x10,
                          CRYPT_MAC = 0x20, CRYPT_EXPORT_KEY = 0x40, CRYPT_IMPORT_KEY = 0x80, CRYPT_ARCHIVE = 0x100;

/// The value of PP_ENUMALGS_EX. Key lengths are in bits; name lengths count the terminator.
struct PROV_ENUMALGS_EX {
  ALG_ID Algid;
  uint32_t DefaultLen, MinLen, MaxLen, Protocols;
  uint32_t NameLen;
  char Name[20];
  uint32_t LongNameLen;
  char LongName[40];
};

/// The value of HP_HMAC_INFO.
struct HMAC_INFO {
  ALG_ID HashAlgid;
};

/// Asks for a dialog, which cannot be shown here: a call that is given one fails.
struct CRYPTPROTECT_PROMPTSTRUCT {
  std::string Prompt;
};

namespace capi {

struct NamedType {
  uint32_t Type = 0;
  std::string Name;
};

HCRYPTPROV CryptAcquireContext(std::string_view container, std::string_view provider, uint32_t type, uint32_t flags);
void CryptReleaseContext(HCRYPTPROV provider);
std::string CryptGetDefaultProvider(uint32_t type, uint32_t flags);
NamedType CryptEnumProviderTypes(uint32_t index);
NamedType CryptEnumProviders(uint32_t index);
Bytes CryptGetProvParam(HCRYPTPROV provider, uint32_t param, uint32_t flags);
void CryptGenRandom(HCRYPTPROV provider, std::span<uint8_t> buffer);

HCRYPTHASH CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key);
HCRYPTHASH CryptDuplicateHash(HCRYPTHASH hash, uint32_t flags);
void CryptDestroyHash(HCRYPTHASH hash);
void CryptHashData(HCRYPTHASH hash, ByteSpan data, uint32_t flags);
void CryptHashSessionKey(HCRYPTHASH hash, HCRYPTKEY key, uint32_t flags);
Bytes CryptGetHashParam(HCRYPTHASH hash, uint32_t param);
void CryptSetHashParam(HCRYPTHASH hash, uint32_t param, ByteSpan value, uint32_t flags);
Bytes CryptSignHash(HCRYPTHASH hash, uint32_t keySpec, uint32_t flags);
void CryptVerifySignature(HCRYPTHASH hash, ByteSpan signature, HCRYPTKEY key, uint32_t flags);

HCRYPTKEY CryptGenKey(HCRYPTPROV provider, ALG_ID algorithm, uint32_t flags);
HCRYPTKEY CryptDeriveKey(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTHASH hash, uint32_t flags);
HCRYPTKEY CryptGetUserKey(HCRYPTPROV provider, uint32_t keySpec);
HCRYPTKEY CryptImportKey(HCRYPTPROV provider, ByteSpan blob, HCRYPTKEY importKey, uint32_t flags);
Bytes CryptExportKey(HCRYPTKEY key, HCRYPTKEY exportKey, uint32_t blobType, uint32_t flags);
void CryptDestroyKey(HCRYPTKEY key);
Bytes CryptGetKeyParam(HCRYPTKEY key, uint32_t param);
void CryptSetKeyParam(HCRYPTKEY key, uint32_t param, ByteSpan value, uint32_t flags);
void CryptEncrypt(HCRYPTKEY key, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data);
void CryptDecrypt(HCRYPTKEY key, HCRYPTHASH hash, bool final, uint32_t flags, Bytes& data);

Bytes CryptProtectData(ByteSpan data, std::string_view description, ByteSpan entropy,
                       const CRYPTPROTECT_PROMPTSTRUCT* prompt, uint32_t flags);
Bytes CryptUnprotectData(ByteSpan data, std::string* description, ByteSpan entropy,
                         const CRYPTPROTECT_PROMPTSTRUCT* prompt, uint32_t flags);

}  // namespace capi
}  // namespace qz
