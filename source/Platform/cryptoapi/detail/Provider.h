#pragma once

#include "Platform/cryptoapi/detail/Algorithms.h"
#include "Platform/cryptoapi/detail/Container.h"
#include "Platform/cryptoapi/detail/HandleTable.h"

namespace qz::capi {

/// What an HCRYPTPROV stands for.
struct Provider {
  static constexpr TCryptError BadHandle = NTE_BAD_UID;

  Provider(std::string_view name, std::string_view container, bool machine) : Name(name), Keys(container, machine) {}

  /// Fails with NTE_BAD_ALGID for what this provider lacks.
  const Algorithm& FindAlgorithm(ALG_ID id) const;
  const KeyLengths& LengthsOf(const Algorithm& algorithm) const {
    return Name == MS_DEF_PROV ? algorithm.Base : algorithm.Full;
  }

  const std::string Name;
  Container Keys;
  /// What each running enumeration has yet to deliver, last first.
  std::unordered_map<uint32_t, std::vector<Bytes>> Enumerations;
};

/// The work of CryptAcquireContext. Null after CRYPT_DELETEKEYSET.
std::shared_ptr<Provider> OpenProvider(std::string_view container, std::string_view provider, uint32_t type,
                                       uint32_t flags);

}  // namespace qz::capi
