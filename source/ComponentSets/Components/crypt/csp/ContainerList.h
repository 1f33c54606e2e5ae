#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz {

/// Key containers that are to be deleted later.
class TQzContainerList {
 public:
  /// Only CRYPT_MACHINE_KEYSET counts among the flags. A container is recorded once.
  void Add(std::string container, std::string provider, uint32_t providerType, uint32_t flags);
  /// Deletes them all and forgets them. Failures are ignored.
  void DeleteAll();

 private:
  struct Entry {
    std::string Container, Provider;
    uint32_t ProviderType, Flags;

    bool operator==(const Entry&) const = default;
  };

  std::vector<Entry> FEntries;
};

}  // namespace qz
