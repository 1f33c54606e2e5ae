#pragma once

#include <algorithm>

#include "Platform/cryptoapi/Blobs.h"
#include "crypt/utils/DERStream.h"

// The steps that the key converters and the PEM reader share.

namespace qz::der {

inline constexpr uint8_t Integer = 2, BitString = 3, OctetString = 4, Sequence = 0x30;
inline constexpr uint8_t VersionZero[] = {Integer, 1, 0};
/// rsaEncryption with NULL parameters.
inline constexpr uint8_t RsaAlgorithm[] = {Sequence, 13, 6, 9, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 1, 1, 1, 5, 0};

inline std::string_view Rest(TMemoryStream& stream) {
  return stream.View().substr(std::min(stream.GetPosition(), stream.GetSize()));
}

/// A view into the stream.
inline ByteSpan ReadBlock(TMemoryStream& stream, size_t size) {
  const ByteSpan rest = AsBytes(Rest(stream));
  if (size > rest.size()) throw EReadError("Stream read error");
  stream.Seek(static_cast<int64_t>(size), soCurrent);
  return rest.first(size);
}

inline uint32_t ReadBigEndian(TMemoryStream& stream, size_t size) {
  uint32_t value = 0;
  for (const uint8_t digit : ReadBlock(stream, size)) value = value << 8 | digit;
  return value;
}

inline void Expect(TQzMemoryStream& stream, uint8_t expected) {
  const uint8_t read = stream.ReadByte();
  if (read != expected) throw Exception(Format("Invalid data. %d expected, %d returned.", expected, read));
}

inline void Expect(TQzMemoryStream& stream, ByteSpan expected) {
  for (const uint8_t byte : expected) Expect(stream, byte);
}

/// A little-endian number without its leading zeros; zero keeps one.
inline ByteSpan Significant(ByteSpan number) {
  while (number.size() > 1 && number.back() == 0) number = number.first(number.size() - 1);
  return number;
}

inline void WriteBackwards(TDERStream& stream, ByteSpan bytes) {
  stream.WriteBuffer(Bytes(bytes.rbegin(), bytes.rend()));
}

inline void WriteHeader(TDERStream& stream, uint8_t tag, size_t length) {
  if (length > UINT16_MAX) throw Exception("Invalid Data (too long)");
  stream.WriteLength(length);
  stream.WriteByte(tag);
}

/// Makes all that was written so far the content of one element.
inline void Enclose(TDERStream& stream, uint8_t tag) { WriteHeader(stream, tag, stream.GetSize()); }

}  // namespace qz::der
