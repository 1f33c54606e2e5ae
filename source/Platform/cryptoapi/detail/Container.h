#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/cryptoapi/detail/OpenSsl.h"

namespace qz::capi {

struct KeyPair {
  std::shared_ptr<EVP_PKEY> Key;
  bool Exportable = false;
};

/// An exchange pair and a signature pair. With a name they are a sealed file, read when it is opened and rewritten at
/// each change; without one they live in memory only.
class Container {
 public:
  Container(std::string_view name, bool machine);

  /// Each fails with NTE_BAD_KEYSET when the file is missing, or with NTE_EXISTS when it should be.
  void Open();
  void Create();
  void Delete();

  const std::string& GetName() const { return FName; }
  /// The names of all containers of this one's scope.
  std::vector<std::string> ListScope() const;

  /// Fails with NTE_NO_KEY when there is none.
  KeyPair GetPair(uint32_t keySpec) const;
  void SetPair(uint32_t keySpec, KeyPair pair);

 private:
  using Pairs = std::array<KeyPair, 2>;

  Pairs Read() const;
  static Bytes Sealed(const Pairs& pairs);

  std::string FName;
  bool FMachine;
  std::string FPath;
  mutable std::mutex FMutex;
  Pairs FPairs;
};

}  // namespace qz::capi
