#pragma once

#include "Platform/cryptoapi/Certificates.h"

// Certificate stores. A system store is a folder beside the key containers, read when it is opened and written at each
// change. ROOT also shows the machine's CA bundle, which cannot be changed.

namespace qz {

inline constexpr uint32_t CERT_STORE_PROV_MEMORY = 2, CERT_STORE_PROV_SYSTEM_W = 10;
inline constexpr uint32_t CERT_SYSTEM_STORE_CURRENT_USER = 0x10000, CERT_SYSTEM_STORE_LOCAL_MACHINE = 0x20000;
/// Of these only the last matters to a memory store, and the first two to none.
inline constexpr uint32_t CERT_STORE_ENUM_ARCHIVED_FLAG = 0x200, CERT_STORE_BACKUP_RESTORE_FLAG = 0x800,
                          CERT_STORE_CREATE_NEW_FLAG = 0x2000, CERT_STORE_OPEN_EXISTING_FLAG = 0x4000,
                          CERT_STORE_READONLY_FLAG = 0x8000;
inline constexpr uint32_t CERT_CLOSE_STORE_FORCE_FLAG = 1;

/// What happens to a certificate that the store has already. Replacing it drops its properties.
inline constexpr uint32_t CERT_STORE_ADD_NEW = 1, CERT_STORE_ADD_USE_EXISTING = 2, CERT_STORE_ADD_REPLACE_EXISTING = 3;
inline constexpr uint32_t CERT_FIND_ANY = 0, CERT_FIND_SHA1_HASH = 0x10000;
inline constexpr uint32_t CERT_STORE_CERTIFICATE_CONTEXT = 1, CERT_STORE_CRL_CONTEXT = 2,
                          CERT_STORE_ALL_CONTEXT_FLAG = ~0u;

/// For importing, beside CRYPT_EXPORTABLE and CRYPT_MACHINE_KEYSET. Each key gets a new container, or with
/// PKCS12_NO_PERSIST_KEY stays in memory.
inline constexpr uint32_t PKCS12_INCLUDE_EXTENDED_PROPERTIES = 0x10, CRYPT_USER_KEYSET = 0x1000,
                          PKCS12_ALLOW_OVERWRITE_KEY = 0x4000, PKCS12_NO_PERSIST_KEY = 0x8000;
/// For exporting. REPORT_NO_PRIVATE_KEY is about a key that is gone, not about a certificate that never had one.
inline constexpr uint32_t REPORT_NO_PRIVATE_KEY = 1, REPORT_NOT_ABLE_TO_EXPORT_PRIVATE_KEY = 2, EXPORT_PRIVATE_KEYS = 4;

namespace capi {

struct AddedElement {
  uint32_t ContextType = 0;
  /// Null for a revocation list.
  PCERT_CONTEXT Context;
};

std::vector<NamedType> CertEnumSystemStoreLocation();
std::vector<std::string> CertEnumSystemStore(uint32_t location);
HCERTSTORE CertOpenStore(uint32_t storeProvider, uint32_t encodingType, uint32_t flags, std::string_view name);
HCERTSTORE CertOpenSystemStore(HCRYPTPROV provider, std::string_view name);
void CertCloseStore(HCERTSTORE store, uint32_t flags);

PCERT_CONTEXT CertAddCertificateContextToStore(HCERTSTORE store, const PCERT_CONTEXT& context, uint32_t disposition);
PCERT_CONTEXT CertAddEncodedCertificateToStore(HCERTSTORE store, uint32_t encodingType, ByteSpan encoded,
                                               uint32_t disposition);
AddedElement CertAddSerializedElementToStore(HCERTSTORE store, ByteSpan element, uint32_t disposition,
                                             uint32_t contextTypeFlags);
void CertDeleteCertificateFromStore(const PCERT_CONTEXT& context);

PCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, const PCERT_CONTEXT& previous);
PCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, uint32_t encodingType, uint32_t findFlags, uint32_t findType,
                                         ByteSpan findPara, const PCERT_CONTEXT& previous);
PCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE store, uint32_t encodingType, const CERT_INFO& id);

HCERTSTORE PFXImportCertStore(ByteSpan pfx, std::string_view password, uint32_t flags);
Bytes PFXExportCertStoreEx(HCERTSTORE store, std::string_view password, uint32_t flags);

}  // namespace capi
}  // namespace qz
