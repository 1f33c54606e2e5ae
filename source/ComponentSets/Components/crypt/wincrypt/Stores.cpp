/*
 * Walks certificate stores and looks up or adds certificates through the entries of bound.
 * Enumerations are fetched whole before the callback sees the first name, and lookups turn an
 * expected miss into a null context.
 */
#include "crypt/wincrypt/Stores.h"

namespace qz {

bool CertEnumSystemStoreLocation(const TCertEnumCallback& callback) {
  // True when the callback accepted every location, and also when there are none.
  return std::ranges::all_of(bound::CertEnumSystemStoreLocation(),
                             [&](const capi::NamedType& location) { return callback(location.Name, location.Type); });
}

void CertEnumSystemStore(uint32_t flags, const TCertEnumCallback& callback) {
  const auto names = bound::CertEnumSystemStore.Unless({ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED}, flags);
  // all_of is used only because it stops at the first false; its result is dropped.
  if (names) std::ranges::all_of(*names, [&](const std::string& name) { return callback(name, flags); });
}

PCERT_CONTEXT CertAddSerializedElementToStore(HCERTSTORE store, ByteSpan element, uint32_t addDisposition,
                                              uint32_t contextTypeFlags, uint32_t& contextType) {
  // Cleared first, so that a call that raises does not leave an old type behind.
  contextType = 0;
  const auto added = bound::CertAddSerializedElementToStore(store, element, addDisposition, contextTypeFlags);
  contextType = added.ContextType;
  return added.Context;
}

PCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, uint32_t encodingType, uint32_t findFlags, uint32_t findType,
                                         ByteSpan findPara, const PCERT_CONTEXT& previous) {
  auto& find = bound::CertFindCertificateInStore;
  return find.Unless({CRYPT_E_NOT_FOUND}, store, encodingType, findFlags, findType, findPara, previous)
      .value_or(nullptr);
}

PCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE store, uint32_t encodingType, const CERT_INFO& certId,
                                                 bool raiseIfNotFound) {
  auto& get = bound::CertGetSubjectCertificateFromStore;
  // Without raiseIfNotFound, a failure reported by Try becomes null, whatever its code.
  return raiseIfNotFound ? get(store, encodingType, certId) : get.Try(store, encodingType, certId).value_or(nullptr);
}

}  // namespace qz
