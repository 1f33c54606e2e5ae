#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Platform/cryptoapi/Providers.h"

// The structures of X.509 and their encoding. Names and parameters are held in DER, object identifiers as dotted
// text, and times as seconds since 1970 in UTC.

namespace qz {

inline constexpr uint32_t X509_ASN_ENCODING = 1, PKCS_7_ASN_ENCODING = 0x10000;

struct CRYPT_ALGORITHM_IDENTIFIER {
  std::string ObjId;
  Bytes Parameters;
};

struct CRYPT_BIT_BLOB {
  Bytes Data;
  uint8_t UnusedBits = 0;
};

struct CERT_PUBLIC_KEY_INFO {
  CRYPT_ALGORITHM_IDENTIFIER Algorithm;
  CRYPT_BIT_BLOB PublicKey;
};

struct CERT_EXTENSION {
  std::string ObjId;
  bool Critical = false;
  Bytes Value;
};

struct CERT_INFO {
  uint32_t Version = 0;
  /// Two's complement, most significant byte first.
  Bytes SerialNumber;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  Bytes Issuer;
  int64_t NotBefore = 0, NotAfter = 0;
  Bytes Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
  CRYPT_BIT_BLOB IssuerUniqueId, SubjectUniqueId;
  std::vector<CERT_EXTENSION> Extensions;
};

struct CERT_REQUEST_INFO {
  uint32_t Version = 0;
  Bytes Subject;
  CERT_PUBLIC_KEY_INFO SubjectPublicKeyInfo;
};

struct CERT_SIGNED_CONTENT_INFO {
  Bytes ToBeSigned;
  CRYPT_ALGORITHM_IDENTIFIER SignatureAlgorithm;
  /// In the order it has in the certificate.
  CRYPT_BIT_BLOB Signature;
};

inline constexpr uint8_t CERT_ALT_NAME_RFC822_NAME = 2, CERT_ALT_NAME_DNS_NAME = 3, CERT_ALT_NAME_IP_ADDRESS = 8;

struct CERT_ALT_NAME_ENTRY {
  uint8_t Choice = 0;
  Bytes Value;
};
using CERT_ALT_NAME_INFO = std::vector<CERT_ALT_NAME_ENTRY>;

struct CERT_AUTHORITY_KEY_ID_INFO {
  Bytes KeyId, CertIssuer, CertSerialNumber;
};

/// What is encoded or decoded. The structure type says which alternative.
using CRYPT_OBJECT = std::variant<Bytes, int64_t, CERT_INFO, CERT_REQUEST_INFO, CERT_SIGNED_CONTENT_INFO,
                                  CERT_PUBLIC_KEY_INFO, CERT_ALT_NAME_INFO, CERT_AUTHORITY_KEY_ID_INFO>;

inline constexpr std::string_view X509_CERT = "#1",  // CERT_SIGNED_CONTENT_INFO
    X509_CERT_TO_BE_SIGNED = "#2",                   // CERT_INFO
    X509_CERT_REQUEST_TO_BE_SIGNED = "#4",           // CERT_REQUEST_INFO; is only encoded
    X509_PUBLIC_KEY_INFO = "#8",                     // CERT_PUBLIC_KEY_INFO; is only encoded
    X509_ALTERNATE_NAME = "#12",                     // CERT_ALT_NAME_INFO; is only encoded
    RSA_CSP_PUBLICKEYBLOB = "#19",                   // Bytes: a PUBLICKEYBLOB, encoded as PKCS #1
    szOID_AUTHORITY_KEY_IDENTIFIER = "2.5.29.1",     // CERT_AUTHORITY_KEY_ID_INFO; is only encoded
    szOID_SUBJECT_KEY_IDENTIFIER = "2.5.29.14",      // Bytes
    szOID_RSA_signingTime = "1.2.840.113549.1.9.5";  // int64_t

namespace capi {

Bytes CryptEncodeObjectEx(uint32_t encodingType, std::string_view structType, const CRYPT_OBJECT& object,
                          uint32_t flags);
CRYPT_OBJECT CryptDecodeObjectEx(uint32_t encodingType, std::string_view structType, ByteSpan encoded, uint32_t flags);

}  // namespace capi
}  // namespace qz
