#pragma once

#include <memory>
#include <optional>

#include "Platform/cryptoapi/Encoding.h"

// Certificates, their names, keys and chains.

namespace qz {

/// A store and its certificates serve one thread at a time.
using HCERTSTORE = uint64_t;

/// A certificate, which only the layer can make. It lives as long as it is referenced, also beyond its store.
struct CERT_CONTEXT {
  virtual ~CERT_CONTEXT() = default;

  uint32_t EncodingType = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
  Bytes Encoded;
  CERT_INFO CertInfo;
};
using PCERT_CONTEXT = std::shared_ptr<const CERT_CONTEXT>;

/// Where a certificate's private key is kept. A system store remembers this.
struct CRYPT_KEY_PROV_INFO {
  std::string ContainerName, ProvName;
  uint32_t ProvType = 0, Flags = 0, KeySpec = 0;
};

/// The open context that has the key. The certificate goes on using it when the handle is released.
struct CERT_KEY_CONTEXT {
  HCRYPTPROV Provider = 0;
  uint32_t KeySpec = 0;
};

/// The hash (read-only) and the friendly name (UTF-16LE) are Bytes.
using CERT_PROPERTY = std::variant<Bytes, CRYPT_KEY_PROV_INFO, CERT_KEY_CONTEXT>;
inline constexpr uint32_t CERT_KEY_PROV_INFO_PROP_ID = 2, CERT_HASH_PROP_ID = 3, CERT_KEY_CONTEXT_PROP_ID = 5,
                          CERT_FRIENDLY_NAME_PROP_ID = 11;

inline constexpr uint32_t CERT_SIMPLE_NAME_STR = 1, CERT_OID_NAME_STR = 2, CERT_X500_NAME_STR = 3,
                          CERT_NAME_STR_REVERSE_FLAG = 0x2000000;
inline constexpr uint32_t CERT_NAME_EMAIL_TYPE = 1, CERT_NAME_RDN_TYPE = 2, CERT_NAME_ATTR_TYPE = 3,
                          CERT_NAME_SIMPLE_DISPLAY_TYPE = 4, CERT_NAME_ISSUER_FLAG = 1;

inline constexpr uint32_t CRYPT_OID_INFO_OID_KEY = 1, CRYPT_OID_INFO_NAME_KEY = 2, CRYPT_OID_INFO_ALGID_KEY = 3;
inline constexpr uint32_t CRYPT_HASH_ALG_OID_GROUP_ID = 1, CRYPT_ENCRYPT_ALG_OID_GROUP_ID = 2,
                          CRYPT_PUBKEY_ALG_OID_GROUP_ID = 3, CRYPT_SIGN_ALG_OID_GROUP_ID = 4,
                          CRYPT_RDN_ATTR_OID_GROUP_ID = 5, CRYPT_EXT_OR_ATTR_OID_GROUP_ID = 6,
                          CRYPT_ENHKEY_USAGE_OID_GROUP_ID = 7;

struct CRYPT_OID_INFO {
  uint32_t GroupId;
  const char* OID;
  const char* Name;
  /// Of a signature algorithm, its hash's.
  ALG_ID Algid = 0;
};
using CRYPT_OID_KEY = std::variant<std::string_view, ALG_ID>;

inline constexpr const char *szOID_OIWSEC_sha1 = "1.3.14.3.2.26", *szOID_NIST_sha256 = "2.16.840.1.101.3.4.2.1",
                            *szOID_RSA_RSA = "1.2.840.113549.1.1.1", *szOID_RSAES_OAEP = "1.2.840.113549.1.1.7",
                            *szOID_RSA_SHA1RSA = "1.2.840.113549.1.1.5", *szOID_OIWSEC_sha1RSASign = "1.3.14.3.2.29",
                            *szOID_RSA_SHA256RSA = "1.2.840.113549.1.1.11",
                            *szOID_NIST_AES256_CBC = "2.16.840.1.101.3.4.1.42", *szOID_SUBJECT_ALT_NAME2 = "2.5.29.17",
                            *szOID_ENHANCED_KEY_USAGE = "2.5.29.37",
                            *szOID_PKIX_KP_EMAIL_PROTECTION = "1.3.6.1.5.5.7.3.4";

/// An unencrypted PKCS #8 key, and the context whose exchange pair it is to become.
struct CRYPT_PKCS8_IMPORT_PARAMS {
  ByteSpan PrivateKey;
  HCRYPTPROV Provider = 0;
};

/// The checks of a certificate against its issuer. The last flag is set when no revocation list was at hand.
inline constexpr uint32_t CERT_STORE_SIGNATURE_FLAG = 1, CERT_STORE_TIME_VALIDITY_FLAG = 2,
                          CERT_STORE_REVOCATION_FLAG = 4, CERT_STORE_NO_CRL_FLAG = 0x10000;

inline constexpr uint32_t HCCE_CURRENT_USER = 0, HCCE_LOCAL_MACHINE = 1;
inline constexpr uint32_t CERT_CHAIN_REVOCATION_CHECK_END_CERT = 0x10000000,
                          CERT_CHAIN_REVOCATION_CHECK_CHAIN = 0x20000000,
                          CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT = 0x40000000;

/// The bits of ErrorStatus that the layer sets, and then those of InfoStatus.
inline constexpr uint32_t CERT_TRUST_IS_NOT_TIME_VALID = 1, CERT_TRUST_IS_REVOKED = 4,
                          CERT_TRUST_IS_NOT_SIGNATURE_VALID = 8, CERT_TRUST_IS_NOT_VALID_FOR_USAGE = 0x10,
                          CERT_TRUST_IS_UNTRUSTED_ROOT = 0x20, CERT_TRUST_REVOCATION_STATUS_UNKNOWN = 0x40,
                          CERT_TRUST_IS_CYCLIC = 0x80, CERT_TRUST_INVALID_EXTENSION = 0x100,
                          CERT_TRUST_INVALID_BASIC_CONSTRAINTS = 0x400,
                          CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT = 0x1000,
                          CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT = 0x4000,
                          CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT = 0x8000, CERT_TRUST_IS_PARTIAL_CHAIN = 0x10000,
                          CERT_TRUST_HAS_NOT_SUPPORTED_CRITICAL_EXT = 0x8000000;
inline constexpr uint32_t CERT_TRUST_HAS_KEY_MATCH_ISSUER = 2, CERT_TRUST_HAS_NAME_MATCH_ISSUER = 4,
                          CERT_TRUST_IS_SELF_SIGNED = 8;

struct CERT_CHAIN_CONTEXT {
  uint32_t ErrorStatus = 0, InfoStatus = 0;
  /// The simple chains, each from the certificate up. There is always one.
  std::vector<std::vector<PCERT_CONTEXT>> Chains;
};
using PCERT_CHAIN_CONTEXT = std::shared_ptr<const CERT_CHAIN_CONTEXT>;

namespace capi {

const CRYPT_OID_INFO* CryptFindOIDInfo(uint32_t keyType, CRYPT_OID_KEY key, uint32_t groupId);
const char* CertAlgIdToOID(ALG_ID algorithm);

Bytes CertStrToName(uint32_t encodingType, std::string_view text, uint32_t strType);
std::string CertNameToStr(uint32_t encodingType, ByteSpan name, uint32_t strType);
std::string CertGetNameString(const PCERT_CONTEXT& context, uint32_t type, uint32_t flags, CRYPT_OID_KEY typePara);

Bytes CryptExportPublicKeyInfo(uint64_t providerOrKey, uint32_t keySpec, uint32_t encodingType);
CERT_PUBLIC_KEY_INFO CryptExportPublicKeyInfoEx(uint64_t providerOrKey, uint32_t keySpec, uint32_t encodingType,
                                                std::string_view publicKeyObjId, uint32_t flags);
HCRYPTKEY CryptImportPublicKeyInfo(HCRYPTPROV provider, uint32_t encodingType, const CERT_PUBLIC_KEY_INFO& info);
void CryptImportPKCS8(CRYPT_PKCS8_IMPORT_PARAMS params, uint32_t flags);
Bytes CryptSignCertificate(uint64_t providerOrKey, uint32_t keySpec, uint32_t encodingType, ByteSpan toBeSigned,
                           const CRYPT_ALGORITHM_IDENTIFIER& algorithm);
Bytes CryptSignAndEncodeCertificate(uint64_t providerOrKey, uint32_t keySpec, uint32_t encodingType,
                                    std::string_view structType, const CRYPT_OBJECT& object,
                                    const CRYPT_ALGORITHM_IDENTIFIER& algorithm);
PCERT_CONTEXT CertCreateSelfSignCertificate(uint64_t providerOrKey, ByteSpan subject, uint32_t flags,
                                            const CRYPT_KEY_PROV_INFO* keyProvInfo,
                                            const CRYPT_ALGORITHM_IDENTIFIER& algorithm, int64_t start, int64_t end,
                                            const std::vector<CERT_EXTENSION>& extensions);

PCERT_CONTEXT CertCreateCertificateContext(uint32_t encodingType, ByteSpan encoded);
PCERT_CONTEXT CertDuplicateCertificateContext(const PCERT_CONTEXT& context);
void CertFreeCertificateContext(PCERT_CONTEXT& context);
CERT_PROPERTY CertGetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t id);
void CertSetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t id, uint32_t flags,
                                       const std::optional<CERT_PROPERTY>& value);
/// Nothing when every usage is valid.
std::optional<std::vector<std::string>> CertGetValidUsages(const std::vector<PCERT_CONTEXT>& contexts);
/// The handle is a new one, which the caller releases.
CERT_KEY_CONTEXT CryptAcquireCertificatePrivateKey(const PCERT_CONTEXT& context, uint32_t flags);

void CertVerifySubjectCertificateContext(const PCERT_CONTEXT& subject, const PCERT_CONTEXT& issuer, uint32_t& flags);
PCERT_CHAIN_CONTEXT CertGetCertificateChain(uint32_t engine, const PCERT_CONTEXT& context, std::optional<int64_t> time,
                                            HCERTSTORE additionalStore, uint32_t flags);
void CertFreeCertificateChain(PCERT_CHAIN_CONTEXT& chain);

}  // namespace capi
}  // namespace qz
