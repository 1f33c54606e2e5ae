/*
 * Holds provider types, providers and algorithms as plain records, in lists that share one
 * template over a vector. The derived constructors fill FList; after that, items are reached by
 * index, by iteration or, for algorithms, through Find.
 */
#pragma once

#include <string>
#include <vector>

#include "Platform/rtl/Exception.h"
#include "crypt/csp/Algorithms.h"

namespace qz {

struct TQzCSPProviderType {
  TQzProviderType ProviderType;
  std::string ProviderTypeName;
};

struct TQzCSPProvider {
  std::string ProviderName;
  TQzProviderType ProviderType;
  // Empty when the type list has no entry for ProviderType.
  std::string ProviderTypeName;
};

struct TQzCSPAlgorithm {
  uint32_t AlgorithmID;
  /// In bits.
  uint32_t DefaultKeyLen, MinKeyLen, MaxKeyLen;
  uint32_t Protocols;
  ByteString ShortName, LongName;
};

/// A list that is read once, when it is made.
template <class Item>
class TQzCSPList {
 public:
  int Count() const { return static_cast<int>(FList.size()); }
  /// Raises EListError for a bad index.
  const Item& GetItem(int index) const {
    // The vector's own operator[] checks nothing, so this has to come first.
    CheckIndex(index, FList.size());
    return FList[index];
  }
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

 protected:
  // The public members only read it, so a reference from GetItem stays good until the list is
  // destroyed, moved from or assigned to.
  std::vector<Item> FList;
};

class TQzCSPProviderTypeList : public TQzCSPList<TQzCSPProviderType> {
 public:
  TQzCSPProviderTypeList();
};

class TQzCSPProviderList : public TQzCSPList<TQzCSPProvider> {
 public:
  // The names are copied out of `types`, which need not outlive the constructor.
  explicit TQzCSPProviderList(const TQzCSPProviderTypeList& types);
};

class TQzCSPAlgorithmList : public TQzCSPList<TQzCSPAlgorithm> {
 public:
  explicit TQzCSPAlgorithmList(HCRYPTPROV provider);

  /// Null when there is none.
  const TQzCSPAlgorithm* Find(uint32_t algorithm) const;
};

}  // namespace qz
