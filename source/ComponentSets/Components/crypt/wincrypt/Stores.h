#pragma once

#include "crypt/wincrypt/Binding.h"

namespace qz {

/// Is told a name and its location's identifier. Answering false ends the enumeration.
using TCertEnumCallback = std::function<bool(std::string_view name, uint32_t flags)>;

bool CertEnumSystemStoreLocation(const TCertEnumCallback& callback);
/// A location that is missing or closed to the user has no stores.
void CertEnumSystemStore(uint32_t flags, const TCertEnumCallback& callback);

/// `para` is the name of a system store.
inline HCERTSTORE CertOpenStore(uint32_t storeProvider, uint32_t encodingType, uint32_t flags,
                                std::string_view para = {}) {
  return bound::CertOpenStore(storeProvider, encodingType, flags, para);
}

/// One of the current user's.
inline HCERTSTORE CertOpenSystemStore(std::string_view storeName, HCRYPTPROV prov = 0) {
  return bound::CertOpenSystemStore(prov, storeName);
}

inline bool CertCloseStore(HCERTSTORE store, uint32_t flags = 0) { return bound::CertCloseStore(store, flags); }

/// These three return the store's own context; for a revocation list, null.
inline PCERT_CONTEXT CertAddCertificateContextToStore(HCERTSTORE store, const PCERT_CONTEXT& context,
                                                      uint32_t addDisposition) {
  return bound::CertAddCertificateContextToStore(store, context, addDisposition);
}

inline PCERT_CONTEXT CertAddEncodedCertificateToStore(HCERTSTORE store, uint32_t encodingType, ByteSpan encoded,
                                                      uint32_t addDisposition) {
  return bound::CertAddEncodedCertificateToStore(store, encodingType, encoded, addDisposition);
}

PCERT_CONTEXT CertAddSerializedElementToStore(HCERTSTORE store, ByteSpan element, uint32_t addDisposition,
                                              uint32_t contextTypeFlags, uint32_t& contextType);

inline bool CertDeleteCertificateFromStore(const PCERT_CONTEXT& context) {
  return bound::CertDeleteCertificateFromStore(context);
}

/// These two give the one after `previous`, and null at the end.
inline PCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, const PCERT_CONTEXT& previous = {}) {
  return bound::CertEnumCertificatesInStore.Try(store, previous).value_or(nullptr);
}

PCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, uint32_t encodingType, uint32_t findFlags, uint32_t findType,
                                         ByteSpan findPara, const PCERT_CONTEXT& previous = {});

PCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE store, uint32_t encodingType, const CERT_INFO& certId,
                                                 bool raiseIfNotFound);

/// Returns a new memory store.
inline HCERTSTORE PFXImportCertStore(ByteSpan pfx, std::string_view password, uint32_t flags) {
  return bound::PFXImportCertStore(pfx, password, flags);
}

/// Protects the file with AES-256 and HMAC-SHA-256.
inline Bytes PFXExportCertStoreEx(HCERTSTORE store, std::string_view password, uint32_t flags) {
  return bound::PFXExportCertStoreEx(store, password, flags);
}

}  // namespace qz
