#include "crypt/certstore/SystemStore.h"

#include "common/uQzSystemInfo.h"
#include "crypt/certstore/BoundKey.h"
#include "crypt/utils/Forms.h"
#include "crypt/wincrypt/Stores.h"

namespace qz {

TQzSystemCertStoreLocations::TQzSystemCertStoreLocations() {
  CertEnumSystemStoreLocation([&](std::string_view name, uint32_t id) {
    FList.push_back({id, std::string(name)});
    return true;
  });
}

const TQzSystemCertStoreLocation& TQzSystemCertStoreLocations::GetLocation(int index) const {
  CheckIndex(index, FList.size());
  return FList[index];
}

const TQzSystemCertStoreLocation* TQzSystemCertStoreLocations::FindLocationByName(std::string_view name) const {
  const auto found = std::ranges::find(FList, name, &TQzSystemCertStoreLocation::Name);
  return found == FList.end() ? nullptr : &*found;
}

const TQzSystemCertStoreLocation* TQzSystemCertStoreLocations::FindLocationByID(uint32_t id) const {
  const auto found = std::ranges::find(FList, id, &TQzSystemCertStoreLocation::ID);
  return found == FList.end() ? nullptr : &*found;
}

const TQzSystemCertStoreLocation& TQzSystemCertStoreLocations::LocationByName(std::string_view name) const {
  if (const auto* location = FindLocationByName(name)) return *location;
  throw Exception(Format("There is no location %s!", name));
}

const TQzSystemCertStoreLocation& TQzSystemCertStoreLocations::LocationByID(uint32_t id) const {
  if (const auto* location = FindLocationByID(id)) return *location;
  throw Exception(Format("There is no location with ID %d!", id));
}

void TQzSystemCertStore::SetLocation(std::string_view name) {
  FLocation = FLocations.LocationByName(name).Name;
  TStringList names;
  FSystemStoreName = GetSystemStoreNames(FLocation, names) > 0 ? names[0] : "";
}

uint32_t TQzSystemCertStore::GetSystemStoreNames(std::string_view location, TStrings& strings) const {
  const TQzSystemCertStoreLocation* known = FLocations.FindLocationByName(location);
  if (!known) return 0;
  CertEnumSystemStore(known->ID, [&](std::string_view name, uint32_t) {
    if (strings.IndexOf(name) < 0) strings.Add(name);
    return true;
  });
  return strings.GetCount();
}

void TQzSystemCertStore::InitializeCSP() {
  FCSP.SetActive(false);
  const bool isPersonal = ContainsText(FSystemStoreName, "user") || SameText(FSystemStoreName, "my");
  const bool machine = SameText(FLocation, "LocalMachine") || !isPersonal;
  FCSP.SetContainerName(
      Format("%s_%d", machine ? QzGetComputerName() : QzGetUserName(), DateTimeToMilliSeconds(Now())));
  TQzCspOptions& options = FCSP.GetOptions();
  options.SetMachineContainer(machine);
  options.SetUseExistingContainer(true);
  options.SetCanCreateNewContainer(true);
  options.SetSilent(true);
  options.SetDeleteContainerAfterClose(false);
}

void TQzSystemCertStore::OpenStore() {
  const TQzSystemCertStoreLocation* location = FLocations.FindLocationByName(FLocation);
  FStore = location ? CertOpenStore(CERT_STORE_PROV_SYSTEM_W, CertEncoding, location->ID, FSystemStoreName)
                    : CertOpenSystemStore(FSystemStoreName);
}

const TQzCertificateList& TQzSystemCertStore::MailCertificates() {
  if (!GetActive()) {
    SetLocationID(CERT_SYSTEM_STORE_CURRENT_USER);
    SetActive(true);
  }
  return GetCertificates();
}

Bytes TQzSystemCertStore::GetEMailSignCertThumb(std::string_view emailAddress) {
  for (const auto& certificate : MailCertificates()) {
    if (certificate->GetSubject().GetValue("E") == emailAddress &&
        certificate->SupportsUsage(szOID_PKIX_KP_EMAIL_PROTECTION) && certificate->HasAssociatedPrivateKey()) {
      return certificate->GetThumbPrint();
    }
  }
  return {};
}

ByteString TQzSystemCertStore::SignEMailMessage(const ByteString& msgBody, const ByteString& thumbPrint) {
  for (const auto& certificate : MailCertificates()) {
    if (SameText(forms::Encoded(certificate->GetThumbPrint(), beHex).str(), thumbPrint.str())) {
      return SignMessage(msgBody, certificate.get(), szOID_OIWSEC_sha1, beBase64, true);
    }
  }
  return {};
}

}  // namespace qz
