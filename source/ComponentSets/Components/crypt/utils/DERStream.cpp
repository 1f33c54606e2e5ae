/*
 * Reads DER lengths and INTEGERs forwards and writes them backwards. Callers pass and get
 * magnitudes least significant byte first, so reading reverses them, while writing leaves that to
 * one final Reverse.
 */
#include "crypt/utils/DERStream.h"

#include <algorithm>

#include "Platform/cryptoapi/Secret.h"
#include "crypt/utils/DerSteps.h"

namespace qz {

void ReverseBytes(std::span<uint8_t> bytes) { std::ranges::reverse(bytes); }

TDERStream::~TDERStream() { Wipe(GetMemory().data(), GetMemory().size()); }

void TDERStream::SkipNulls() {
  while (der::Rest(*this).starts_with('\0')) ReadByte();
}

uint16_t TDERStream::ReadLength() {
  uint16_t length = ReadByte();
  if (length > 0x82) throw Exception("Invalid Data (too long)");
  if (length >= 0x80) length = der::ReadBigEndian(*this, length - 0x80);
  // Each swallowed zero also shortens the length: 2 before 00 C5 returns 1, with C5 next. An
  // INTEGER of zero therefore gives 0 and an empty magnitude.
  for (; length > 0 && der::Rest(*this).starts_with('\0'); --length) ReadByte();
  return length;
}

Bytes TDERStream::ReadUnsignedInt() {
  if (ReadByte() != der::Integer) throw Exception("Integer expected, however a different type was read!");
  const ByteSpan magnitude = der::ReadBlock(*this, ReadLength());
  return {magnitude.rbegin(), magnitude.rend()};
}

void TDERStream::WriteLength(uint16_t length) {
  // The digits go first and their count after them: 300 is written as 2C 01 82, which Reverse
  // turns into 82 01 2C.
  length < 0x100 ? WriteByte(length) : WriteWord(length);
  if (length >= 0x80) WriteByte(length < 0x100 ? 0x81 : 0x82);
}

void TDERStream::WriteUnsignedInt(int64_t value) { WriteIntBuf(der::Significant(BytesOf(value))); }

void TDERStream::WriteIntBuf(ByteSpan magnitude) {
  QZ_ASSERT(!magnitude.empty(), "Assertion failure");
  // DER would take a set top bit for a minus sign. The extra zero is written after the magnitude
  // and so ends up in front of it.
  const bool needsSign = magnitude.back() >= 0x80;
  WriteBuffer(magnitude);
  if (needsSign) WriteByte(0);
  der::WriteHeader(*this, der::Integer, magnitude.size() + needsSign);
}

void TDERStream::Reverse() { ReverseBytes({const_cast<uint8_t*>(GetMemory().data()), GetMemory().size()}); }

}  // namespace qz
