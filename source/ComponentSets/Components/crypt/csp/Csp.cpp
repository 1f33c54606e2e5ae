#include "crypt/csp/Csp.h"

#include "Platform/rtl/Text.h"
#include "crypt/wincrypt/Binding.h"
#include "crypt/wincrypt/Providers.h"

namespace qz {
namespace {

constexpr const char* ListsNeedContext = "The AlgorithmList can only be determined when the CSP is active!";

std::optional<std::string> ReadName(HCRYPTPROV provider, uint32_t param, uint32_t flags = 0) {
  Bytes name;
  if (!CryptGetProvParam(provider, param, flags, name)) return std::nullopt;
  return std::string(name.begin(), name.end() - 1);
}

}  // namespace

TQzCSP::~TQzCSP() {
  if (GetActive()) Deactivate();
  FContextsToDelete.DeleteAll();
  for (TQzInterfacedCspObject* object : FCspObjects) object->FCSP = nullptr;
}

void TQzCSP::SetActive(bool value) {
  if (value != GetActive()) value ? Activate() : Deactivate();
}

void TQzCSP::Activate() {
  const std::string container(Trim(FContainerName));
  const std::string provider(FProviderName == DefaultProviderName ? "" : Trim(FProviderName));
  const auto type = static_cast<uint32_t>(FProviderType);
  FProvider = CryptAcquireContext(container, provider, type, FOptions.GetFlags(), FOptions.GetUseExistingContainer());
  if (FOptions.GetDeleteContainerAfterClose() && !container.empty()) {
    FContextsToDelete.Add(container, provider, type, FOptions.GetFlags());
  }
}

void TQzCSP::Deactivate() {
  for (TQzInterfacedCspObject* object : FCspObjects) object->Finalize();
  bound::CryptReleaseContext.Try(std::exchange(FProvider, 0));  // The destructor gets here, so this must not raise.
  FAlgorithmList.reset();
  FContainerList.reset();
  if (FOptions.GetDeleteContainerAfterClose() && !Trim(FContainerName).empty()) FContextsToDelete.DeleteAll();
}

HCRYPTPROV TQzCSP::ContextFor(const char* refusal) const {
  if (!GetActive()) throw Exception(refusal);
  return FProvider;
}

void TQzCSP::SetContainerName(std::string_view name) {
  FContainerName = name;
  FOptions.SetPersistContainer(!name.empty());
}

std::string TQzCSP::GetContainerName() const {
  if (!GetActive() || !FOptions.GetPersistContainer()) return FContainerName;
  return ReadName(FProvider, PP_CONTAINER).value_or(FContainerName);
}

void TQzCSP::SetProviderName(std::string_view name) {
  if (name.empty() || name == DefaultProviderName) {
    FProviderName = DefaultProviderName;
    FProviderType = provRSA_FULL;
    return;
  }
  const TQzCSPProviderList& providers = GetAvailableProviders();
  const auto found = std::ranges::find(providers, name, &TQzCSPProvider::ProviderName);
  if (found == providers.end()) throw Exception(Format("There is no provider with the name \"%s\"!", name));
  FProviderName = name;
  FProviderType = found->ProviderType;
}

std::string TQzCSP::GetProviderName() const {
  return GetActive() ? ReadName(FProvider, PP_NAME).value_or(FProviderName) : FProviderName;
}

std::string TQzCSP::DefaultProvider(TQzProviderType providerType) const {
  return CryptGetDefaultProvider(static_cast<uint32_t>(providerType),
                                 FOptions.GetMachineContainer() ? CRYPT_MACHINE_DEFAULT : CRYPT_USER_DEFAULT);
}

const TQzCSPProviderTypeList& TQzCSP::GetAvailableProviderTypes() {
  return FProviderTypeList ? *FProviderTypeList : FProviderTypeList.emplace();
}

const TQzCSPProviderList& TQzCSP::GetAvailableProviders() {
  return FProviderList ? *FProviderList : FProviderList.emplace(GetAvailableProviderTypes());
}

const TQzCSPAlgorithmList& TQzCSP::GetSupportedAlgorithms() {
  if (!GetActive()) throw Exception(ListsNeedContext);
  return FAlgorithmList ? *FAlgorithmList : FAlgorithmList.emplace(FProvider);
}

const TStringList& TQzCSP::GetAvailableContainers() {
  if (!GetActive()) throw Exception(ListsNeedContext);
  if (!FContainerList) {
    auto names = std::make_unique<TStringList>();
    while (const auto name =
               ReadName(FProvider, PP_ENUMCONTAINERS, names->GetCount() == 0 ? CRYPT_FIRST : CRYPT_NEXT)) {
      names->Add(*name);
    }
    FContainerList = std::move(names);
  }
  return *FContainerList;
}

Bytes TQzCSP::Random(uint32_t byteLen) {
  const HCRYPTPROV context = ContextFor(HashBufferNeedsContext);
  Bytes bytes(byteLen);
  CryptGenRandom(context, bytes);
  return bytes;
}

}  // namespace qz
