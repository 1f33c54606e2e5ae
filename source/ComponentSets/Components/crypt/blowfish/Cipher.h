#pragma once

#include "Platform/rtl/Bytes.h"

namespace qz::blowfish {

inline constexpr size_t BlockSize = 8;

struct State {
  uint32_t P[18];
  uint32_t S[4][256];
};

extern const State InitialState;

/// Blowfish under one key, block by block.
class Cipher {
 public:
  /// Raises unless the key has 4 to 56 bytes.
  explicit Cipher(ByteSpan key);
  ~Cipher();

  /// In place. A partial block at the end is left alone.
  void Encrypt(std::span<uint8_t> blocks) const;
  void Decrypt(std::span<uint8_t> blocks) const;

 private:
  State FState;
};

}  // namespace qz::blowfish
