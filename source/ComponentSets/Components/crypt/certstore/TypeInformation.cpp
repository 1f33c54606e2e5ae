#include "Platform/rtl/Rtti.h"
#include "crypt/uQzCertStore.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzCustomCertStore) {
  using T = TQzCustomCertStore;
  t.Name("uQzCertStore.TQzCustomCertStore").Property<&T::GetActive, &T::SetActive>("Active");
}

QZ_DESCRIBE_CLASS(TQzSystemCertStore) {
  using T = TQzSystemCertStore;
  t.Name("uQzCertStore.TQzSystemCertStore")
      .Property<&T::GetLocation, &T::SetLocation>("Location")
      .Property<&T::GetSystemStoreName, &T::SetSystemStoreName>("SystemStoreName")
      .Method<&T::GetEMailSignCertThumb>("GetEMailSignCertThumb", {"AEMailAddress"})
      .Method<&T::SignEMailMessage>("SignEMailMessage", {"AMsgBody", "AThumbPrint"});
}

QZ_DESCRIBE_CLASS(TQzMemoryCertStore) {
  using T = TQzMemoryCertStore;
  t.Name("uQzCertStore.TQzMemoryCertStore").Property<&T::GetOptions, &T::SetOptions>("Options");
}

QZ_DESCRIBE_CLASS(TQzCustomCertStoreOptions) {
  using T = TQzCustomCertStoreOptions;
  t.Name("uQzCertStore.TQzCustomCertStoreOptions")
      .Property<&T::GetIncludeArchivedCertifates, &T::SetIncludeArchivedCertifates>("IncludeArchivedCertifates")
      .Property<&T::GetBackup_Restore, &T::SetBackup_Restore>("Backup_Restore")
      .Property<&T::GetCreateNew, &T::SetCreateNew>("CreateNew")
      .Property<&T::GetOpenExisting, &T::SetOpenExisting>("OpenExisting")
      .Property<&T::GetReadOnly, &T::SetReadOnly>("ReadOnly");
}

namespace startup {
void uQzCertStore() { RegisterType(TypeOf<TQzSystemCertStore>()); }
}  // namespace startup

}  // namespace qz
