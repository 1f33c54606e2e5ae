#pragma once

#include "crypt/certstore/Store.h"

namespace qz {

struct TQzSystemCertStoreLocation {
  uint32_t ID;
  std::string Name;
};

/// "CurrentUser" and "LocalMachine". Both are folders that are private to the user.
class TQzSystemCertStoreLocations {
 public:
  TQzSystemCertStoreLocations();

  int Count() const { return static_cast<int>(FList.size()); }
  /// Raises EListError for a bad index.
  const TQzSystemCertStoreLocation& GetLocation(int index) const;
  const TQzSystemCertStoreLocation& GetItems(int index) const { return GetLocation(index); }

  /// Null when there is none. Case matters.
  const TQzSystemCertStoreLocation* FindLocationByName(std::string_view name) const;
  const TQzSystemCertStoreLocation* FindLocationByID(uint32_t id) const;
  /// These raise instead.
  const TQzSystemCertStoreLocation& LocationByName(std::string_view name) const;
  const TQzSystemCertStoreLocation& LocationByID(uint32_t id) const;

 private:
  std::vector<TQzSystemCertStoreLocation> FList;
};

/// A store that lasts: MY for one's own certificates, ROOT for those that are trusted, CA for those between, or any
/// other name. ROOT also shows the machine's CA bundle, which cannot be changed.
///
/// Keys outlive both the store and their certificates. They go into a machine container unless the location is the
/// user's and the store's name is "my" or contains "user".
class TQzSystemCertStore : public TQzCustomCertStore {
 public:
  QZ_DECLARE_CLASS(TQzSystemCertStore);

  using TQzCustomCertStore::TQzCustomCertStore;

  /// Changes count from the next opening. Setting the location **also sets the store's name** to its first, MY.
  const std::string& GetLocation() const { return FLocation; }
  void SetLocation(std::string_view name);
  uint32_t GetLocationID() const { return FLocations.LocationByName(FLocation).ID; }
  void SetLocationID(uint32_t id) { SetLocation(FLocations.LocationByID(id).Name); }
  const std::string& GetSystemStoreName() const { return FSystemStoreName; }
  void SetSystemStoreName(std::string_view name) { FSystemStoreName = name; }

  const TQzSystemCertStoreLocations& GetLocations() const { return FLocations; }
  /// Adds the names that the list lacks and returns its count; 0 for an unknown location.
  uint32_t GetSystemStoreNames(std::string_view location, TStrings& strings) const;

  /// An inactive store is first opened as the user's MY. Both give nothing when no certificate fits.
  /// The first certificate with that address in its subject, the usage for e-mail, and a key.
  Bytes GetEMailSignCertThumb(std::string_view emailAddress);
  /// A detached SHA-1 signature in Base64. The thumbprint is hexadecimal.
  ByteString SignEMailMessage(const ByteString& msgBody, const ByteString& thumbPrint);

 protected:
  void InitializeCSP() override;
  void OpenStore() override;

 private:
  const TQzCertificateList& MailCertificates();

  TQzSystemCertStoreLocations FLocations;
  std::string FLocation = FLocations.GetLocation(0).Name;
  std::string FSystemStoreName = "ROOT";
};

}  // namespace qz
