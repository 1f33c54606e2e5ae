#pragma once

#include "Platform/cryptoapi/Providers.h"
#include "Platform/rtl/Object.h"
#include "Platform/rtl/Set.h"

// The values of the algorithm enumerations are the provider's own numbers, and any other may be cast to them. No
// provider here has MD2, RC5 or CTS.

namespace qz {

enum class TQzProviderType : uint8_t { provRSA_FULL = PROV_RSA_FULL, provRSA_AES = PROV_RSA_AES };
using enum TQzProviderType;

enum class TQzAlgorithm : uint16_t {
  /// The RSA pairs of the container.
  algExchangePair = AT_KEYEXCHANGE,
  algSignaturePair = AT_SIGNATURE,
  algRSA_KEYX = CALG_RSA_KEYX,
  algRSA_SIGN = CALG_RSA_SIGN,
  algAES_128 = CALG_AES_128,
  algAES_192 = CALG_AES_192,
  algAES_256 = CALG_AES_256,
  alg3DES = CALG_3DES,
  alg3DES_112 = CALG_3DES_112,
  algDES = CALG_DES,
  algRC2 = CALG_RC2,
  algRC4 = CALG_RC4,
  /// A key of any length that serves only for HMAC.
  algHMAC = CALG_HMAC,
  /// The hashes that DeriveKey takes.
  algMD5 = CALG_MD5,
  algSHA1 = CALG_SHA1,
  algSHA_256 = CALG_SHA_256,
  algSHA_384 = CALG_SHA_384,
  algSHA_512 = CALG_SHA_512,
};
using enum TQzAlgorithm;

enum class TQzHashingAlgorithm : uint16_t {
  hashMD2 = CALG_MD2,
  hashMD4 = CALG_MD4,
  hashMD5 = CALG_MD5,
  hashSHA1 = CALG_SHA1,
  hashSHA_256 = CALG_SHA_256,
  hashSHA_384 = CALG_SHA_384,
  hashSHA_512 = CALG_SHA_512,
};
using enum TQzHashingAlgorithm;

enum class TQzDataEncryptAlgorithm : uint16_t {
  encDES = CALG_DES,
  encRC2 = CALG_RC2,
  enc3DES = CALG_3DES,
  enc3DES_112 = CALG_3DES_112,
  encRC5 = CALG_RC5,
  encAES_128 = CALG_AES_128,
  encAES_192 = CALG_AES_192,
  encAES_256 = CALG_AES_256,
  encAES = CALG_AES,
  encRC4 = CALG_RC4,
};
using enum TQzDataEncryptAlgorithm;

enum class TQzSignatureAlgorithm : uint16_t { sigRSA = CALG_RSA_SIGN };
using enum TQzSignatureAlgorithm;

enum class TQzKeyExchangeAlgorithm : uint16_t { kxRSA = CALG_RSA_KEYX };
using enum TQzKeyExchangeAlgorithm;

enum class TQzMsgEncryptAlgorithm : uint16_t { msgEncryptRSA = CALG_RSA_KEYX };
using enum TQzMsgEncryptAlgorithm;

/// CBC and ECB pad as in PKCS #5. OFB and CFB, whose feedback is 8 bits, keep the data's length.
enum class TQzCryptMode : uint8_t {
  cmCBC = CRYPT_MODE_CBC,
  cmECB = CRYPT_MODE_ECB,
  cmOFB = CRYPT_MODE_OFB,
  cmCFB = CRYPT_MODE_CFB,
  cmCTS = CRYPT_MODE_CTS,
};
using enum TQzCryptMode;

/// kcForceHighProtection, kcUserProtected and kiUserProtected would need a dialog, and raise.
enum class TQzKeyCreationOption : uint8_t {
  kcArchivable,
  kcCreateSalt,
  kcExportable,
  kcForceHighProtection,
  kcNoSalt,
  kcUserProtected,
};
using enum TQzKeyCreationOption;
using TQzKeyCreationOptions = Set<TQzKeyCreationOption>;

/// kiIPSecHMACKey lets an RC2 key have any length, for use with HMAC.
enum class TQzKeyImportOption : uint8_t { kiExportable, kiOAEP, kiNoSalt, kiUserProtected, kiIPSecHMACKey };
using enum TQzKeyImportOption;
using TQzKeyImportOptions = Set<TQzKeyImportOption>;

enum class TQzDecryptOption : uint8_t { dcoNone, dcoOAEP, dcoRSANoPaddingCheck };
using enum TQzDecryptOption;

/// kpExport stands both for a key that may be exported and for one that may export others.
enum class TQzKeyPermission : uint8_t { kpEncrypt, kpDecrypt, kpArchive, kpExport, kpImport, kpMAC, kpRead, kpWrite };
using enum TQzKeyPermission;
using TQzKeyPermissions = Set<TQzKeyPermission>;

void Describe(Type<TQzKeyCreationOption>& t);
void Describe(Type<TQzKeyImportOption>& t);
void Describe(Type<TQzDecryptOption>& t);
void Describe(Type<TQzKeyPermission>& t);

}  // namespace qz
