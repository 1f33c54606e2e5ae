#pragma once

#include "Platform/cryptoapi/Stores.h"
#include "Platform/cryptoapi/detail/Certificate.h"

namespace qz::capi {

/// What an HCERTSTORE stands for: certificates and revocation lists, in memory or mirrored in a folder.
class Store : public std::enable_shared_from_this<Store> {
 public:
  static constexpr TCryptError BadHandle = ERROR_INVALID_PARAMETER;

  explicit Store(bool readOnly = false) : FReadOnly(readOnly) {}
  /// The flags name the location. Names ignore case.
  static std::shared_ptr<Store> OpenSystem(std::string_view name, uint32_t flags);

  const std::vector<std::shared_ptr<Certificate>>& GetCertificates() const { return FCertificates; }
  const std::vector<std::shared_ptr<X509_CRL>>& GetCrls() const { return FCrls; }

  /// Takes a certificate that is in no store yet, and returns the one that the store then has.
  std::shared_ptr<Certificate> Add(std::shared_ptr<Certificate> certificate,
                                   uint32_t disposition = CERT_STORE_ADD_USE_EXISTING);
  void AddCrl(std::shared_ptr<X509_CRL> crl);
  AddedElement AddSerialized(ByteSpan element, uint32_t disposition, uint32_t contextTypeFlags);
  void Remove(Certificate& certificate);
  /// Writes a certificate's file, if the store has a folder.
  void Save(const Certificate& certificate, const Certificate::Properties& properties) const;

 private:
  void LoadFolder(const std::string& folder);
  void LoadCaBundle();
  std::string PathOf(ByteSpan der, std::string_view extension) const;

  bool FReadOnly;
  std::string FFolder;
  std::vector<std::shared_ptr<Certificate>> FCertificates;
  std::vector<std::shared_ptr<X509_CRL>> FCrls;
};

}  // namespace qz::capi
