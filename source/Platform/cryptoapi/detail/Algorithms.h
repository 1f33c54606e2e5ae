#pragma once

#include <span>

#include "Platform/cryptoapi/Providers.h"

namespace qz::capi {

enum class AlgorithmKind { Digest, Hmac, BlockCipher, StreamCipher, Rsa };

/// In bits, parity bits included. All are 0 where a provider lacks the algorithm.
struct KeyLengths {
  uint32_t Default, Min, Max;

  bool Allow(size_t bits) const { return bits >= Min && bits <= Max; }
};

struct Algorithm {
  ALG_ID Id;
  AlgorithmKind Kind;
  const char* Name;
  const char* LongName;
  /// For a block cipher without the mode.
  const char* OpenSslName;
  uint32_t BlockSize;
  KeyLengths Full, Base;
};

std::span<const Algorithm> Algorithms();

}  // namespace qz::capi
