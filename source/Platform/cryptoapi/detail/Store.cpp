/*
 * Implements the store functions on top of Store objects that are reached through handles.
 * Certificates are told apart by their encoded bytes, and Add decides what happens to a duplicate.
 * Enumeration and searching share FindNext, which resumes after the certificate returned last and
 * reports the end as CRYPT_E_NOT_FOUND.
 */
#include "Platform/cryptoapi/detail/Store.h"

#include <algorithm>

namespace qz::capi {
namespace {

PCERT_CONTEXT FindNext(HCERTSTORE handle, const PCERT_CONTEXT& previous, const auto& matches) {
  const auto store = Handles<Store>::Get(handle);
  // Null starts at the front. In a store of A, B and C, passing A makes B the first candidate. A
  // previous certificate that the store no longer holds leads to the not-found error.
  bool passed = !previous;
  for (const auto& certificate : store->GetCertificates()) {
    if (passed && matches(*certificate)) return certificate;
    // Comes after the test, or previous itself would be returned again.
    passed = passed || certificate == previous;
  }
  Fail(CRYPT_E_NOT_FOUND);
}

}  // namespace

std::shared_ptr<Certificate> Store::Add(std::shared_ptr<Certificate> certificate, uint32_t disposition) {
  Require(disposition >= CERT_STORE_ADD_NEW && disposition <= CERT_STORE_ADD_REPLACE_EXISTING, ERROR_INVALID_PARAMETER);
  const auto existing = std::ranges::find(FCertificates, certificate->Encoded, &Certificate::Encoded);
  if (existing != FCertificates.end()) {
    Require(disposition != CERT_STORE_ADD_NEW, CRYPT_E_EXISTS);
    if (disposition == CERT_STORE_ADD_REPLACE_EXISTING) {
      // Written first, so that a refused or failed write leaves the held properties unchanged. The
      // held object itself stays, and contexts that callers have show the new properties.
      Save(**existing, certificate->Props);
      (*existing)->Props = certificate->Props;
    }
    return *existing;
  }
  // Also turns away read-only stores, those in memory included, before the list changes.
  Save(*certificate, certificate->Props);
  // A weak reference, because the store already owns the certificate and a strong one would keep
  // both alive forever. It needs the store to be held by a shared_ptr.
  certificate->Owner = weak_from_this();
  return FCertificates.emplace_back(std::move(certificate));
}

HCERTSTORE CertOpenStore(uint32_t storeProvider, uint32_t, uint32_t flags, std::string_view name) {
  if (storeProvider == CERT_STORE_PROV_SYSTEM_W) return Handles<Store>::Add(Store::OpenSystem(name, flags));
  Require(storeProvider == CERT_STORE_PROV_MEMORY, ERROR_INVALID_PARAMETER);
  return Handles<Store>::Add(std::make_shared<Store>((flags & CERT_STORE_READONLY_FLAG) != 0));
}

HCERTSTORE CertOpenSystemStore(HCRYPTPROV, std::string_view name) {
  return Handles<Store>::Add(Store::OpenSystem(name, CERT_SYSTEM_STORE_CURRENT_USER));
}

void CertCloseStore(HCERTSTORE store, uint32_t) { Handles<Store>::Close(store); }

PCERT_CONTEXT CertAddCertificateContextToStore(HCERTSTORE store, const PCERT_CONTEXT& context, uint32_t disposition) {
  const Certificate& source = Certificate::Of(context);
  // A certificate has just one owner, so the store gets a copy and the caller's context stays as
  // it was.
  const auto copy = std::make_shared<Certificate>(source.Encoded);
  copy->Props = source.Props;
  return Handles<Store>::Get(store)->Add(copy, disposition);
}

PCERT_CONTEXT CertAddEncodedCertificateToStore(HCERTSTORE store, uint32_t encodingType, ByteSpan encoded,
                                               uint32_t disposition) {
  return CertAddCertificateContextToStore(store, CertCreateCertificateContext(encodingType, encoded), disposition);
}

AddedElement CertAddSerializedElementToStore(HCERTSTORE store, ByteSpan element, uint32_t disposition,
                                             uint32_t contextTypeFlags) {
  return Handles<Store>::Get(store)->AddSerialized(element, disposition, contextTypeFlags);
}

void CertDeleteCertificateFromStore(const PCERT_CONTEXT& context) {
  Certificate& certificate = Certificate::Of(context);
  // Does nothing for a certificate in no store, or one whose store is gone.
  if (const auto store = certificate.Owner.lock()) store->Remove(certificate);
}

PCERT_CONTEXT CertEnumCertificatesInStore(HCERTSTORE store, const PCERT_CONTEXT& previous) {
  return CertFindCertificateInStore(store, 0, 0, CERT_FIND_ANY, {}, previous);
}

PCERT_CONTEXT CertFindCertificateInStore(HCERTSTORE store, uint32_t, uint32_t, uint32_t findType, ByteSpan findPara,
                                         const PCERT_CONTEXT& previous) {
  Require(findType == CERT_FIND_ANY || findType == CERT_FIND_SHA1_HASH, ERROR_INVALID_PARAMETER);
  return FindNext(store, previous, [&](const Certificate& certificate) {
    // findPara counts only for the hash search.
    return findType == CERT_FIND_ANY || std::ranges::equal(certificate.GetThumbprint(), findPara);
  });
}

PCERT_CONTEXT CertGetSubjectCertificateFromStore(HCERTSTORE store, uint32_t, const CERT_INFO& id) {
  return FindNext(store, nullptr, [&](const Certificate& certificate) { return certificate.IsNamedBy(id); });
}

}  // namespace qz::capi
