/*
 * Fills the lists in their constructors by calling the provider functions until one gives false.
 * The provider list takes its type names from a type list that must already be filled, and the
 * algorithm list needs an open provider handle.
 */
#include "crypt/csp/Lists.h"

#include <algorithm>

#include "crypt/wincrypt/Providers.h"

namespace qz {

TQzCSPProviderTypeList::TQzCSPProviderTypeList() {
  uint32_t type;
  std::string name;
  while (CryptEnumProviderTypes(Count(), type, name)) FList.push_back({static_cast<TQzProviderType>(type), name});
}

TQzCSPProviderList::TQzCSPProviderList(const TQzCSPProviderTypeList& types) {
  uint32_t number;
  std::string name;
  // Count() doubles as the next index, since each pass adds one entry: after two providers, index
  // 2 is asked for.
  while (CryptEnumProviders(Count(), number, name)) {
    const auto type = static_cast<TQzProviderType>(number);
    const auto known = std::ranges::find(types, type, &TQzCSPProviderType::ProviderType);
    // A provider whose type is not in the list is kept, with an empty type name.
    FList.push_back({name, type, known == types.end() ? "" : known->ProviderTypeName});
  }
}

TQzCSPAlgorithmList::TQzCSPAlgorithmList(HCRYPTPROV provider) {
  Bytes data;
  // The provider handle remembers how far the enumeration got, so the first call has to restart
  // it. The empty list marks that call.
  while (CryptGetProvParam(provider, PP_ENUMALGS_EX, FList.empty() ? CRYPT_FIRST : CRYPT_NEXT, data)) {
    const auto item = RecordOf<PROV_ENUMALGS_EX>(data);
    FList.push_back({item.Algid, item.DefaultLen, item.MinLen, item.MaxLen, item.Protocols, ByteString(item.Name),
                     ByteString(item.LongName)});
  }
}

const TQzCSPAlgorithm* TQzCSPAlgorithmList::Find(uint32_t algorithm) const {
  const auto found = std::ranges::find(FList, algorithm, &TQzCSPAlgorithm::AlgorithmID);
  return found == FList.end() ? nullptr : &*found;
}

}  // namespace qz
