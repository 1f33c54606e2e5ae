#pragma once

#include "common/uQzMemoryBuffer.h"
#include "crypt/wincrypt/Binding.h"

// Certificate contexts and chains. Both free themselves, so freeing one only drops a reference early.

namespace qz {

using TObjIds = std::vector<ByteString>;

/// `provOrKey` is an RSA pair, or a context together with `keySpec`. The signature is most significant byte first.
inline Ref<IQzMemoryBuffer> CryptSignCertificate(uint64_t provOrKey, uint32_t keySpec, uint32_t encodingType,
                                                 ByteSpan toBeSigned, const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  return QzCreateMemoryBuffer(bound::CryptSignCertificate(provOrKey, keySpec, encodingType, toBeSigned, algorithm));
}

inline Bytes CryptSignAndEncodeCertificate(uint64_t provOrKey, uint32_t keySpec, uint32_t encodingType,
                                           std::string_view structType, const CRYPT_OBJECT& structInfo,
                                           const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  return bound::CryptSignAndEncodeCertificate(provOrKey, keySpec, encodingType, structType, structInfo, algorithm);
}

/// The serial number is random.
inline PCERT_CONTEXT CertCreateSelfSignCertificate(uint64_t provOrKey, ByteSpan subjectIssuer, uint32_t flags,
                                                   const CRYPT_KEY_PROV_INFO* keyProvInfo,
                                                   const CRYPT_ALGORITHM_IDENTIFIER& algorithm, int64_t startTime,
                                                   int64_t endTime, const std::vector<CERT_EXTENSION>& extensions) {
  return bound::CertCreateSelfSignCertificate(provOrKey, subjectIssuer, flags, keyProvInfo, algorithm, startTime,
                                              endTime, extensions);
}

/// Ignores what follows the first certificate.
inline PCERT_CONTEXT CertCreateCertificateContext(uint32_t encodingType, ByteSpan encoded) {
  return bound::CertCreateCertificateContext(encodingType, encoded);
}

inline PCERT_CONTEXT CertDuplicateCertificateContext(const PCERT_CONTEXT& context) {
  return bound::CertDuplicateCertificateContext(context);
}

inline bool CertFreeCertificateContext(PCERT_CONTEXT& context) { return bound::CertFreeCertificateContext(context); }

/// Nothing deletes the property.
inline bool CertSetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t propId, uint32_t flags,
                                              const std::optional<CERT_PROPERTY>& data) {
  return bound::CertSetCertificateContextProperty(context, propId, flags, data);
}

/// An absent property gives nothing, or 0. The caller's buffer is for those that are bytes.
inline std::optional<CERT_PROPERTY> CertGetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t propId) {
  return bound::CertGetCertificateContextProperty.Unless({CRYPT_E_NOT_FOUND}, context, propId);
}
size_t CertGetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t propId, std::span<uint8_t> data);

/// The usages that all the certificates allow. `numOIDs` is -1 when none of them is restricted.
TObjIds CertGetValidUsages(const std::vector<PCERT_CONTEXT>& contexts, int& numOIDs);

/// Clears the flag of each check that passes, and tells whether all did.
bool CertVerifySubjectCertificateContext(const PCERT_CONTEXT& subject, const PCERT_CONTEXT& issuer, uint32_t& flags);

/// False when no key is bound to the certificate. Release the context when `callerFree` says so.
bool CryptAcquireCertificatePrivateKey(const PCERT_CONTEXT& context, uint32_t flags, HCRYPTPROV& provOrKey,
                                       uint32_t& keySpec, bool& callerFree);

/// Trusts the store ROOT, and finds issuers and revocation lists also in CA, MY and the additional store.
inline PCERT_CHAIN_CONTEXT CertGetCertificateChain(uint32_t chainEngine, const PCERT_CONTEXT& context,
                                                   std::optional<int64_t> time, HCERTSTORE additionalStore,
                                                   uint32_t flags) {
  return bound::CertGetCertificateChain(chainEngine, context, time, additionalStore, flags);
}

inline void CertFreeCertificateChain(PCERT_CHAIN_CONTEXT& chain) { bound::CertFreeCertificateChain(chain); }

}  // namespace qz
