/*
 * Translates between object identifiers, names and CryptoAPI algorithm numbers by scanning one
 * constant table, and fetches OpenSSL digests and ciphers by identifier. The other lookups go
 * through CryptFindOIDInfo, so the order of the rows decides what an ambiguous key yields.
 * DigestOf and CipherOf take two steps: from the identifier to a row, then from the row's Algid to
 * the entry of Algorithms() that holds the OpenSSL name. Returned rows and identifiers point into
 * the static table, so callers never free them.
 */
#include "Platform/cryptoapi/detail/Oids.h"

#include <algorithm>

#include "Platform/cryptoapi/detail/Algorithms.h"
#include "Platform/rtl/Text.h"

namespace qz::capi {
namespace {

// None of these may be 0, because CryptFindOIDInfo takes a group of 0 to mean every group.
constexpr uint32_t Hash = CRYPT_HASH_ALG_OID_GROUP_ID, Cipher = CRYPT_ENCRYPT_ALG_OID_GROUP_ID,
                   PublicKey = CRYPT_PUBKEY_ALG_OID_GROUP_ID, Signature = CRYPT_SIGN_ALG_OID_GROUP_ID,
                   Attribute = CRYPT_RDN_ATTR_OID_GROUP_ID, Extension = CRYPT_EXT_OR_ATTR_OID_GROUP_ID,
                   Usage = CRYPT_ENHKEY_USAGE_OID_GROUP_ID;

// The first match wins, so a second row for an identifier only gives it another name.
constexpr CRYPT_OID_INFO Oids[] = {
    {Hash, "1.2.840.113549.2.2", "md2", CALG_MD2},
    {Hash, "1.2.840.113549.2.4", "md4", CALG_MD4},
    {Hash, "1.2.840.113549.2.5", "md5", CALG_MD5},
    {Hash, szOID_OIWSEC_sha1, "sha1", CALG_SHA1},
    {Hash, szOID_NIST_sha256, "sha256", CALG_SHA_256},
    {Hash, "2.16.840.1.101.3.4.2.2", "sha384", CALG_SHA_384},
    {Hash, "2.16.840.1.101.3.4.2.3", "sha512", CALG_SHA_512},

    {Cipher, "1.3.14.3.2.7", "des", CALG_DES},
    {Cipher, "1.2.840.113549.3.2", "rc2", CALG_RC2},
    {Cipher, "1.2.840.113549.3.4", "rc4", CALG_RC4},
    {Cipher, "1.2.840.113549.3.7", "3des", CALG_3DES},
    {Cipher, "1.2.840.113549.3.9", "rc5", CALG_RC5},
    {Cipher, "2.16.840.1.101.3.4.1.2", "aes128", CALG_AES_128},
    {Cipher, "2.16.840.1.101.3.4.1.2", "aes", CALG_AES},
    {Cipher, "2.16.840.1.101.3.4.1.22", "aes192", CALG_AES_192},
    {Cipher, szOID_NIST_AES256_CBC, "aes256", CALG_AES_256},

    {PublicKey, szOID_RSA_RSA, "RSA", CALG_RSA_KEYX},
    {PublicKey, szOID_RSA_RSA, "RSA", CALG_RSA_SIGN},
    {PublicKey, szOID_RSAES_OAEP, "RSAES_OAEP", CALG_RSA_KEYX},
    {PublicKey, "1.2.840.10040.4.1", "DSA"},
    {PublicKey, "1.2.840.10045.2.1", "ECC"},

    {Signature, "1.2.840.113549.1.1.4", "md5RSA", CALG_MD5},
    {Signature, szOID_RSA_SHA1RSA, "sha1RSA", CALG_SHA1},
    {Signature, szOID_OIWSEC_sha1RSASign, "sha1RSA", CALG_SHA1},
    {Signature, szOID_RSA_SHA256RSA, "sha256RSA", CALG_SHA_256},
    {Signature, "1.2.840.113549.1.1.12", "sha384RSA", CALG_SHA_384},
    {Signature, "1.2.840.113549.1.1.13", "sha512RSA", CALG_SHA_512},
    {Signature, "1.2.840.113549.1.1.10", "RSASSA-PSS"},
    {Signature, "1.2.840.10045.4.3.2", "sha256ECDSA", CALG_SHA_256},
    {Signature, "1.2.840.10045.4.3.3", "sha384ECDSA", CALG_SHA_384},
    {Signature, "1.2.840.10045.4.3.4", "sha512ECDSA", CALG_SHA_512},

    {Attribute, "2.5.4.3", "CN"},
    {Attribute, "2.5.4.4", "SN"},
    {Attribute, "2.5.4.5", "SERIALNUMBER"},
    {Attribute, "2.5.4.6", "C"},
    {Attribute, "2.5.4.7", "L"},
    {Attribute, "2.5.4.8", "S"},
    {Attribute, "2.5.4.8", "ST"},
    {Attribute, "2.5.4.9", "STREET"},
    {Attribute, "2.5.4.10", "O"},
    {Attribute, "2.5.4.11", "OU"},
    {Attribute, "2.5.4.12", "T"},
    {Attribute, "2.5.4.12", "Title"},
    {Attribute, "2.5.4.13", "Description"},
    {Attribute, "2.5.4.17", "PostalCode"},
    {Attribute, "2.5.4.42", "G"},
    {Attribute, "2.5.4.42", "GivenName"},
    {Attribute, "2.5.4.43", "I"},
    {Attribute, "2.5.4.43", "Initials"},
    {Attribute, "1.2.840.113549.1.9.1", "E"},
    {Attribute, "1.2.840.113549.1.9.1", "Email"},
    {Attribute, "0.9.2342.19200300.100.1.25", "DC"},

    {Extension, "2.5.29.1", "Authority Key Identifier"},
    {Extension, "2.5.29.14", "Subject Key Identifier"},
    {Extension, "2.5.29.15", "Key Usage"},
    {Extension, szOID_SUBJECT_ALT_NAME2, "Subject Alternative Name"},
    {Extension, "2.5.29.18", "Issuer Alternative Name"},
    {Extension, "2.5.29.19", "Basic Constraints"},
    {Extension, "2.5.29.30", "Name Constraints"},
    {Extension, "2.5.29.31", "CRL Distribution Points"},
    {Extension, "2.5.29.32", "Certificate Policies"},
    {Extension, "2.5.29.35", "Authority Key Identifier"},
    {Extension, szOID_ENHANCED_KEY_USAGE, "Enhanced Key Usage"},
    {Extension, "1.3.6.1.5.5.7.1.1", "Authority Information Access"},

    {Usage, "1.3.6.1.5.5.7.3.1", "Server Authentication"},
    {Usage, "1.3.6.1.5.5.7.3.2", "Client Authentication"},
    {Usage, "1.3.6.1.5.5.7.3.3", "Code Signing"},
    {Usage, szOID_PKIX_KP_EMAIL_PROTECTION, "Secure Email"},
    {Usage, "1.3.6.1.5.5.7.3.8", "Time Stamping"},
    {Usage, "1.3.6.1.5.5.7.3.9", "OCSP Signing"},
};

// The type held by the key comes first: a number can only match under CRYPT_OID_INFO_ALGID_KEY,
// while text is compared with the identifier or the name.
bool Matches(const CRYPT_OID_INFO& info, uint32_t keyType, const CRYPT_OID_KEY& key) {
  const auto* text = std::get_if<std::string_view>(&key);
  // Rows such as DSA or CN carry no number and have an Algid of 0. Without the test for 0, a
  // search for number 0 would return the first of them.
  if (!text) return keyType == CRYPT_OID_INFO_ALGID_KEY && info.Algid != 0 && info.Algid == std::get<ALG_ID>(key);
  return keyType == CRYPT_OID_INFO_OID_KEY ? *text == info.OID : SameText(*text, info.Name);
}

// Searches all groups, so a signature row leads to its hash: szOID_RSA_SHA256RSA gives
// CALG_SHA_256 and from there the entry for SHA-256. The identifier shared by "aes128" and "aes"
// gives CALG_AES_128, because that row stands first. An unknown identifier and a number without an
// entry fail alike.
const Algorithm& AlgorithmOf(std::string_view oid) {
  const CRYPT_OID_INFO* info = CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, oid, 0);
  Require(info, CRYPT_E_UNKNOWN_ALGO);
  const auto found = std::ranges::find(Algorithms(), info->Algid, &Algorithm::Id);
  // Algorithms() is called afresh here, so it must give the same range each time for this
  // comparison to mean anything.
  Require(found != Algorithms().end(), CRYPT_E_UNKNOWN_ALGO);
  return *found;
}

}  // namespace

// The group settles which of several rows is meant. CALG_SHA1 with group 0 finds the hash row
// "sha1", but with the signature group it finds "sha1RSA" under szOID_RSA_SHA1RSA. Returns null
// when no row matches.
const CRYPT_OID_INFO* CryptFindOIDInfo(uint32_t keyType, CRYPT_OID_KEY key, uint32_t groupId) {
  for (const CRYPT_OID_INFO& info : Oids) {
    if ((groupId == 0 || groupId == info.GroupId) && Matches(info, keyType, key)) return &info;
  }
  return nullptr;
}

// Relies on the hash rows standing before the signature rows: CALG_SHA_256 must give the
// identifier of the hash, not that of sha256RSA. Likewise CALG_RSA_KEYX gives szOID_RSA_RSA rather
// than the OAEP identifier. An unknown number gives null, not a failure.
const char* CertAlgIdToOID(ALG_ID algorithm) {
  const CRYPT_OID_INFO* info = CryptFindOIDInfo(CRYPT_OID_INFO_ALGID_KEY, algorithm, 0);
  return info ? info->OID : nullptr;
}

Owned<EVP_MD> DigestOf(std::string_view oid) {
  // The null context means the thread's current default, which a living LibraryScope replaces with
  // the layer's own. The identifier of a cipher also gets as far as this fetch, which then finds
  // no digest of that name.
  return Own(EVP_MD_fetch(nullptr, AlgorithmOf(oid).OpenSslName, nullptr), CRYPT_E_UNKNOWN_ALGO);
}

Owned<EVP_CIPHER> CipherOf(std::string_view oid) {
  const Algorithm& algorithm = AlgorithmOf(oid);
  // A block size above 0 selects CBC mode by name; with 0 the name is used as it stands, since
  // there are no blocks to chain.
  const std::string name = std::string(algorithm.OpenSslName) + (algorithm.BlockSize > 0 ? "-CBC" : "");
  return Own(EVP_CIPHER_fetch(nullptr, name.c_str(), nullptr), CRYPT_E_UNKNOWN_ALGO);
}

// Decides by the end of the row's name, so the names in the table matter here: "RSA" and
// "sha256RSA" pass, while "RSAES_OAEP", "RSASSA-PSS" and "sha256ECDSA" are refused. A new row
// whose name ends in "RSA" would be accepted as well.
void RequireRsa(std::string_view oid) {
  const CRYPT_OID_INFO* info = CryptFindOIDInfo(CRYPT_OID_INFO_OID_KEY, oid, 0);
  Require(oid.empty() || (info && std::string_view(info->Name).ends_with("RSA")), NTE_BAD_ALGID);
}

}  // namespace qz::capi
