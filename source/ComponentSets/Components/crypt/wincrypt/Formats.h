#pragma once

#include <cstdint>

namespace qz {

/// The order of a signature's bytes. Most other software expects boBigEndian.
enum class TQzByteOrder : uint8_t { boLittleEndian, boBigEndian };
using enum TQzByteOrder;

/// kfCryptoAPI is a key blob.
enum class TQzKeyFormat : uint8_t { kfCryptoAPI, kfDER, kfPEM };
using enum TQzKeyFormat;

/// The format of a key that is given as bytes, where kfPEM means the same as kfDER.
struct TQzKeyBinFormat {
  constexpr TQzKeyBinFormat(TQzKeyFormat value) : Value(value) {}
  constexpr bool operator==(const TQzKeyBinFormat&) const = default;

  TQzKeyFormat Value;
};

/// Whether a private-key blob comes behind the header of a PVK file.
enum class TQzPrivKeyFormat : uint8_t { pkfPVK, pfkPrivateKeyBlob };
using enum TQzPrivKeyFormat;

enum class TQzCryptEncoding : uint8_t { keNone, keHexEncoded, keBase64, kePEM };
using enum TQzCryptEncoding;

}  // namespace qz
