#include "crypt/blowfish/Cipher.h"

#include <endian.h>

#include <cstring>

#include "Platform/cryptoapi/Secret.h"
#include "Platform/rtl/Exception.h"

namespace qz::blowfish {
namespace {

struct Block {
  uint32_t L, R;
};

uint32_t BlowFishF(const State& state, uint32_t x) {
  const auto& s = state.S;
  return ((s[0][x >> 24] + s[1][x >> 16 & 0xFF]) ^ s[2][x >> 8 & 0xFF]) + s[3][x & 0xFF];
}

// Each round waits for the table look-ups of the one before, so several blocks at once take little longer than one.
template <bool Encrypt, size_t Count>
void RunRounds(const State& state, Block (&blocks)[Count]) {
  const auto p = [&](int round) { return state.P[Encrypt ? round : 17 - round]; };
  for (int round = 0; round < 16; round += 2) {
#pragma GCC unroll 4
    for (auto& [l, r] : blocks) {
      l ^= p(round);
      r ^= BlowFishF(state, l) ^ p(round + 1);
    }
#pragma GCC unroll 4
    for (auto& [l, r] : blocks) l ^= BlowFishF(state, r);
  }
#pragma GCC unroll 4
  for (Block& block : blocks) block = {block.R ^ p(17), block.L ^ p(16)};
}

// Works through as many groups of `Count` blocks as there are, and returns the rest.
template <bool Encrypt, size_t Count>
std::span<uint8_t> TransformGroups(const State& state, std::span<uint8_t> bytes) {
  for (; bytes.size() >= Count * BlockSize; bytes = bytes.subspan(Count * BlockSize)) {
    Block blocks[Count];
    std::memcpy(blocks, bytes.data(), sizeof blocks);
#pragma GCC unroll 4
    for (Block& block : blocks) block = {be32toh(block.L), be32toh(block.R)};
    RunRounds<Encrypt>(state, blocks);
#pragma GCC unroll 4
    for (Block& block : blocks) block = {htobe32(block.L), htobe32(block.R)};
    std::memcpy(bytes.data(), blocks, sizeof blocks);
  }
  return bytes;
}

template <bool Encrypt>
void Transform(const State& state, std::span<uint8_t> bytes) {
  TransformGroups<Encrypt, 1>(state, TransformGroups<Encrypt, 4>(state, bytes));
}

void BlowFishInitKey(State& state, ByteSpan key) {
  if (key.size() < 4 || key.size() > 56) throw Exception("Invalid keylength");
  state = InitialState;
  size_t next = 0;
  for (uint32_t& word : state.P) {
    for (int shift = 24; shift >= 0; shift -= 8) word ^= uint32_t{key[next++ % key.size()]} << shift;
  }
  Block chain[1] = {};
  const auto refill = [&](std::span<uint32_t> table) {
    for (size_t i = 0; i < table.size(); i += 2) {
      RunRounds<true>(state, chain);
      table[i] = chain->L;
      table[i + 1] = chain->R;
    }
  };
  refill(state.P);
  for (auto& box : state.S) refill(box);
}

}  // namespace

Cipher::Cipher(ByteSpan key) { BlowFishInitKey(FState, key); }

Cipher::~Cipher() { Wipe(&FState, sizeof FState); }

void Cipher::Encrypt(std::span<uint8_t> blocks) const { Transform<true>(FState, blocks); }

void Cipher::Decrypt(std::span<uint8_t> blocks) const { Transform<false>(FState, blocks); }

}  // namespace qz::blowfish
