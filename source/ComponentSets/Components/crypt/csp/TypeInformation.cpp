/*
 * Describes the component, its options and the enums of its key operations to the run-time type
 * system. Each property pairs a getter with a setter, so a value set by name has the same side
 * effects as a call from code.
 */
#include "Platform/rtl/Rtti.h"
#include "crypt/csp/Csp.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzCSP) {
  // Active stands after Options, whose changes count only from the next activation: set in this
  // order, the options are in place first.
  t.Name("uQzCrypt.TQzCSP")
      .Property<&TQzCSP::GetContainerName, &TQzCSP::SetContainerName>("ContainerName")
      .Property<&TQzCSP::GetProviderName, &TQzCSP::SetProviderName>("ProviderName")
      .Property<&TQzCSP::GetOptions, &TQzCSP::SetOptions>("Options")
      .Property<&TQzCSP::GetActive, &TQzCSP::SetActive>("Active");
}

QZ_DESCRIBE_CLASS(TQzCspOptions) {
  using T = TQzCspOptions;
  // PersistContainer comes first because turning it off resets the others except Silent. Set in
  // this order, no later value is lost.
  t.Name("uQzCrypt.TQzCspOptions")
      .Property<&T::GetPersistContainer, &T::SetPersistContainer>("PersistContainer")
      .Property<&T::GetUseExistingContainer, &T::SetUseExistingContainer>("UseExistingContainer")
      .Property<&T::GetCanCreateNewContainer, &T::SetCanCreateNewContainer>("CanCreateNewContainer")
      .Property<&T::GetMachineContainer, &T::SetMachineContainer>("MachineContainer")
      .Property<&T::GetSilent, &T::SetSilent>("Silent")
      .Property<&T::GetDeleteContainerAfterClose, &T::SetDeleteContainerAfterClose>("DeleteContainerAfterClose");
}

void Describe(Type<TQzKeyCreationOption>& t) {
  // Only names are passed, no values, so a name's place is what ties it to its enumerator. Both
  // orders must stay the same.
  t.Name("uQzCrypt.TQzKeyCreationOption")
      .Names({"kcArchivable", "kcCreateSalt", "kcExportable", "kcForceHighProtection", "kcNoSalt", "kcUserProtected"});
}

void Describe(Type<TQzKeyImportOption>& t) {
  t.Name("uQzCrypt.TQzKeyImportOption")
      .Names({"kiExportable", "kiOAEP", "kiNoSalt", "kiUserProtected", "kiIPSecHMACKey"});
}

void Describe(Type<TQzDecryptOption>& t) {
  t.Name("uQzCrypt.TQzDecryptOption").Names({"dcoNone", "dcoOAEP", "dcoRSANoPaddingCheck"});
}

void Describe(Type<TQzKeyPermission>& t) {
  t.Name("uQzCrypt.TQzKeyPermission")
      .Names({"kpEncrypt", "kpDecrypt", "kpArchive", "kpExport", "kpImport", "kpMAC", "kpRead", "kpWrite"});
}

}  // namespace qz
