#pragma once

#include "crypt/certstore/Store.h"
#include "crypt/certstore/StoreOptions.h"

namespace qz {

/// pioUserProtected would need a dialog, and raises. With pioNoPersistKey the keys never touch the disk.
enum class TQzPFXImportOption : uint8_t {
  pioExportableKeys,
  pioUserProtected,
  pioMachineKeySet,
  pioUserKeySetSet,
  pioOverwriteKeys,
  pioNoPersistKey,
  pioIncludeExtendedProps,
};
using enum TQzPFXImportOption;
using TQzPFXImportOptions = Set<TQzPFXImportOption>;

/// A store that starts empty each time it is opened. Its keys lie in sealed containers on disk, and are deleted with
/// it.
class TQzMemoryCertStore : public TQzCustomCertStore {
 public:
  QZ_DECLARE_CLASS(TQzMemoryCertStore);

  using TQzCustomCertStore::TQzCustomCertStore;

  TQzCustomCertStoreOptions& GetOptions() { return FOptions; }
  void SetOptions(const TQzCustomCertStoreOptions& options) { FOptions.Assign(options); }

  /// An import takes the whole stream, **replaces the store's content** and leaves it active. One that fails, as for a
  /// wrong password, raises and changes nothing.
  void ImportFromPFX(TStream& stream, std::string_view password, TQzPFXImportOptions options = {});
  void ImportFromPFX(std::string_view fileName, std::string_view password, TQzPFXImportOptions options = {});
  /// The certificates and revocation lists of a signed message in DER.
  void ImportFromP7S(TStream& stream);

 protected:
  void InitializeCSP() override;
  void OpenStore() override;

 private:
  TQzMemoryCertStoreOptions FOptions;
};

}  // namespace qz
