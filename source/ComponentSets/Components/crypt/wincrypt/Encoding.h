#pragma once

#include "common/uQzMemoryBuffer.h"
#include "crypt/wincrypt/Binding.h"

// Structures, names, object identifiers and public-key information.

namespace qz {

inline Ref<IQzMemoryBuffer> CryptEncodeObjectEx(uint32_t encodingType, std::string_view structType,
                                                const CRYPT_OBJECT& structInfo, uint32_t flags = 0) {
  return QzCreateMemoryBuffer(bound::CryptEncodeObjectEx(encodingType, structType, structInfo, flags));
}

inline size_t CryptEncodeObjectEx(uint32_t encodingType, std::string_view structType, const CRYPT_OBJECT& structInfo,
                                  uint32_t flags, std::span<uint8_t> encoded) {
  auto& encode = bound::CryptEncodeObjectEx;
  return encode.CopyOut(encode(encodingType, structType, structInfo, flags), encoded);
}

inline CRYPT_OBJECT CryptDecodeObjectEx(uint32_t encodingType, std::string_view structType, ByteSpan encoded,
                                        uint32_t flags = 0) {
  return bound::CryptDecodeObjectEx(encodingType, structType, encoded, flags);
}

/// Names are written `CN=Ann, O="Smith, ""Sons"" and Co"`. A key may also be a dotted identifier.
inline Ref<IQzMemoryBuffer> CertStrToName(uint32_t encodingType, std::string_view x500, uint32_t strType) {
  return QzCreateMemoryBuffer(bound::CertStrToName(encodingType, x500, strType));
}

inline std::string CertNameToStr(uint32_t encodingType, ByteSpan name, uint32_t strType) {
  return bound::CertNameToStr(encodingType, name, strType);
}

/// `typePara` is the string type for CERT_NAME_RDN_TYPE, and the attribute for CERT_NAME_ATTR_TYPE.
inline std::string CertGetNameString(const PCERT_CONTEXT& context, uint32_t type, uint32_t flags,
                                     CRYPT_OID_KEY typePara = {}) {
  return bound::CertGetNameString(context, type, flags, typePara);
}

/// Null when unknown. Group 0 is any.
inline const CRYPT_OID_INFO* CryptFindOIDInfo(uint32_t keyType, CRYPT_OID_KEY key, uint32_t groupId = 0) {
  return bound::CryptFindOIDInfo(keyType, key, groupId);
}

inline const char* CertAlgIdToOID(ALG_ID algId) {
  if (const char* oid = bound::CertAlgIdToOID(algId)) return oid;
  throw EQzCryptException("Failed to get the Object Identifier for AlgID: %d!", {algId}, CRYPT_E_UNKNOWN_ALGO);
}

/// `provOrKey` is an RSA pair, or a context together with `keySpec`. The caller's buffer receives DER.
inline size_t CryptExportPublicKeyInfo(uint64_t provOrKey, uint32_t keySpec, uint32_t encodingType,
                                       std::span<uint8_t> info) {
  auto& exportInfo = bound::CryptExportPublicKeyInfo;
  return exportInfo.CopyOut(exportInfo(provOrKey, keySpec, encodingType), info);
}

inline CERT_PUBLIC_KEY_INFO CryptExportPublicKeyInfoEx(uint64_t provOrKey, uint32_t keySpec, uint32_t encodingType,
                                                       std::string_view publicKeyObjId = {}, uint32_t flags = 0) {
  return bound::CryptExportPublicKeyInfoEx(provOrKey, keySpec, encodingType, publicKeyObjId, flags);
}

inline HCRYPTKEY CryptImportPublicKeyInfo(HCRYPTPROV prov, uint32_t encodingType, const CERT_PUBLIC_KEY_INFO& info) {
  return bound::CryptImportPublicKeyInfo(prov, encodingType, info);
}

inline bool CryptImportPKCS8(CRYPT_PKCS8_IMPORT_PARAMS params, uint32_t flags) {
  return bound::CryptImportPKCS8(params, flags);
}

}  // namespace qz
