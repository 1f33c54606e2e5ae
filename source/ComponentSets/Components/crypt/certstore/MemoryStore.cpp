#include "crypt/certstore/MemoryStore.h"

#include <unistd.h>

#include "common/uQzSystemInfo.h"
#include "crypt/certstore/BoundKey.h"
#include "crypt/utils/Flags.h"
#include "crypt/utils/Forms.h"
#include "crypt/wincrypt/Messages.h"
#include "crypt/wincrypt/Stores.h"

namespace qz {
namespace {

constexpr FlagMeaning<TQzPFXImportOption> ImportFlags[] = {
    {pioExportableKeys, CRYPT_EXPORTABLE},
    {pioUserProtected, CRYPT_USER_PROTECTED},
    {pioMachineKeySet, CRYPT_MACHINE_KEYSET},
    {pioUserKeySetSet, CRYPT_USER_KEYSET},
    {pioOverwriteKeys, PKCS12_ALLOW_OVERWRITE_KEY},
    {pioNoPersistKey, PKCS12_NO_PERSIST_KEY},
    {pioIncludeExtendedProps, PKCS12_INCLUDE_EXTENDED_PROPERTIES}};

ByteSpan NotEmpty(ByteSpan content) {
  QZ_ASSERT(!content.empty());
  return content;
}

}  // namespace

void TQzMemoryCertStore::InitializeCSP() {
  FCSP.SetActive(false);
  FCSP.SetContainerName(
      Format("MemoryCertStore.%s.%d.%d", QzGetUserName(), gettid(), reinterpret_cast<uintptr_t>(this)));
  TQzCspOptions& options = FCSP.GetOptions();
  options.SetMachineContainer(false);
  options.SetCanCreateNewContainer(true);
  options.SetUseExistingContainer(true);
  options.SetSilent(true);
  options.SetDeleteContainerAfterClose(true);
}

void TQzMemoryCertStore::OpenStore() { FStore = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, FOptions.GetFlags()); }

void TQzMemoryCertStore::ImportFromPFX(TStream& stream, std::string_view password, TQzPFXImportOptions options) {
  ReplaceStore(PFXImportCertStore(NotEmpty(forms::Whole(stream)), password, FlagsOf(options, ImportFlags)));
}

void TQzMemoryCertStore::ImportFromPFX(std::string_view fileName, std::string_view password,
                                       TQzPFXImportOptions options) {
  TFileStream file(fileName);
  ImportFromPFX(file, password, options);
}

void TQzMemoryCertStore::ImportFromP7S(TStream& stream) {
  ReplaceStore(CryptGetMessageCertificates(CertEncoding, 0, NotEmpty(forms::Whole(stream))));
}

}  // namespace qz
