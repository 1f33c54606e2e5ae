#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

#include "Platform/rtl/Bytes.h"

// The records that key blobs are made of. Their fields are little-endian, so they are copied as they lie in memory.

namespace qz {

static_assert(std::endian::native == std::endian::little);

using ALG_ID = uint32_t;

inline constexpr uint8_t SIMPLEBLOB = 1, PUBLICKEYBLOB = 6, PRIVATEKEYBLOB = 7, PLAINTEXTKEYBLOB = 8;

struct BLOBHEADER {
  uint8_t Type = 0;
  uint8_t Version = 2;
  uint16_t Reserved = 0;
  ALG_ID KeyAlg = 0;
};

/// Follows the header of an RSA blob. Then come the modulus and, in a private one, both primes, their exponents, the
/// coefficient and the private exponent.
struct RSAPUBKEY {
  static constexpr uint32_t PublicMagic = 0x31415352, PrivateMagic = 0x32415352;  // "RSA1", "RSA2"

  size_t FullSize() const { return (size_t{BitLen} + 7) / 8; }
  size_t HalfSize() const { return (size_t{BitLen} + 15) / 16; }

  uint32_t Magic = 0;
  uint32_t BitLen = 0;
  uint32_t PubExp = 0;
};

template <class Record>
ByteSpan BytesOf(const Record& record) requires std::has_unique_object_representations_v<Record> {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

/// The record at the start of `bytes`; what they do not cover keeps its default.
template <class Record>
Record RecordOf(ByteSpan bytes) requires std::is_trivially_copyable_v<Record> {
  Record record{};
  if (!bytes.empty()) std::memcpy(static_cast<void*>(&record), bytes.data(), std::min(bytes.size(), sizeof record));
  return record;
}

/// Joins blocks in a single allocation.
template <class Result = Bytes>
Result Concatenate(std::initializer_list<ByteSpan> parts) {
  size_t size = 0;
  for (const ByteSpan part : parts) size += part.size();
  Result result(size);
  auto next = result.begin();
  for (const ByteSpan part : parts) next = std::copy(part.begin(), part.end(), next);
  return result;
}

}  // namespace qz
