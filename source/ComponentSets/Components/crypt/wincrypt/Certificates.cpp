#include "crypt/wincrypt/Certificates.h"

namespace qz {

size_t CertGetCertificateContextProperty(const PCERT_CONTEXT& context, uint32_t propId, std::span<uint8_t> data) {
  const auto property = CertGetCertificateContextProperty(context, propId);
  if (!property) return 0;
  QZ_ASSERT(std::holds_alternative<Bytes>(*property));
  return bound::CertGetCertificateContextProperty.CopyOut(std::get<Bytes>(*property), data);
}

TObjIds CertGetValidUsages(const std::vector<PCERT_CONTEXT>& contexts, int& numOIDs) {
  const auto usages = bound::CertGetValidUsages(contexts);
  numOIDs = usages ? static_cast<int>(usages->size()) : -1;
  return usages ? TObjIds(usages->begin(), usages->end()) : TObjIds();
}

bool CertVerifySubjectCertificateContext(const PCERT_CONTEXT& subject, const PCERT_CONTEXT& issuer, uint32_t& flags) {
  return bound::CertVerifySubjectCertificateContext(subject, issuer, flags) && flags == 0;
}

bool CryptAcquireCertificatePrivateKey(const PCERT_CONTEXT& context, uint32_t flags, HCRYPTPROV& provOrKey,
                                       uint32_t& keySpec, bool& callerFree) {
  const auto key = bound::CryptAcquireCertificatePrivateKey.Unless({CRYPT_E_NO_KEY_PROPERTY}, context, flags);
  provOrKey = key ? key->Provider : 0;
  keySpec = key ? key->KeySpec : 0;
  callerFree = key.has_value();
  return key.has_value();
}

}  // namespace qz
