#pragma once

#include "crypt/wincrypt/Providers.h"

namespace qz {

/// A hash handle that is destroyed with its scope. A copy goes on from the same state.
class TScopedHash {
 public:
  TScopedHash(HCRYPTPROV provider, auto algorithm, HCRYPTKEY key = 0)
      : FHandle(CryptCreateHash(provider, static_cast<ALG_ID>(algorithm), key)) {}
  TScopedHash(const TScopedHash& other) : FHandle(CryptDuplicateHash(other.FHandle)) {}
  TScopedHash& operator=(const TScopedHash&) = delete;
  ~TScopedHash() { CryptDestroyHash(FHandle); }

  HCRYPTHASH GetHandle() const { return FHandle; }
  Bytes GetValue() const { return CryptGetHashParam(FHandle, HP_HASHVAL); }

  TScopedHash& Add(ByteSpan data) {
    CryptHashData(FHandle, data);
    return *this;
  }

 private:
  HCRYPTHASH FHandle;
};

}  // namespace qz
