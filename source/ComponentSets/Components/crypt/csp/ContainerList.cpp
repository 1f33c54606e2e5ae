#include "crypt/csp/ContainerList.h"

#include "crypt/wincrypt/Binding.h"

namespace qz {

void TQzContainerList::Add(std::string container, std::string provider, uint32_t providerType, uint32_t flags) {
  Entry entry{std::move(container), std::move(provider), providerType, flags & CRYPT_MACHINE_KEYSET};
  if (std::ranges::count(FEntries, entry) == 0) FEntries.push_back(std::move(entry));
}

void TQzContainerList::DeleteAll() {
  for (const auto& [container, provider, providerType, flags] : FEntries) {
    bound::CryptAcquireContext.Try(container, provider, providerType, flags | CRYPT_DELETEKEYSET);
  }
  FEntries.clear();
}

}  // namespace qz
