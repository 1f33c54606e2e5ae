/*
 * Enciphers and deciphers streams and texts with Blowfish. The stream forms do the work:
 * encryption first completes the last block inside the source, then Transform passes the data
 * through the cipher chunk by chunk. The text forms wrap them in memory streams and a
 * binary-to-text encoding, and deciphered text is finally cut to size.
 */
#include "crypt/uQzBlowfish.h"

#include <algorithm>

#include "Platform/cryptoapi/Secret.h"
#include "crypt/blowfish/Cipher.h"
#include "crypt/utils/WideBytes.h"

namespace qz {
namespace {

using blowfish::BlockSize;

// A multiple of the block size, so that no block straddles two chunks.
constexpr size_t ChunkSize = 2048 * BlockSize;

// The gap must not be empty, because front() and back() are used. The caller passes 1 to BlockSize
// - 1 bytes.
void Pad(std::span<uint8_t> gap, TPadding padding) {
  const auto count = static_cast<uint8_t>(gap.size());
  std::ranges::fill(gap, padding == padSpace ? ' ' : padding == padCount || padding == pad80 ? count : 0);
  // The marks overwrite one end of the fill. In a gap of one byte nothing else is left: pad80
  // gives just 0x80, padZeroCount just 1.
  if (padding == pad80) gap.front() = 0x80;
  if (padding == padZeroCount) gap.back() = count;
}

// Block by block until the source runs out; a partial block at its end is left out.
template <class Step>
void Transform(TStream& source, TStream& dest, const Step& step) {
  SecretBytes chunk(ChunkSize);
  // A short read ends the loop. 20000 bytes are read as 16384 and 3616; exactly 16384 bytes take a
  // second, empty pass.
  for (size_t size = ChunkSize; size == ChunkSize;) {
    size = source.ReadUpTo(chunk.data(), ChunkSize);
    const auto blocks = std::span(chunk).first(size / BlockSize * BlockSize);
    step(blocks);
    dest.WriteBuffer(blocks);
  }
}

ByteString EncipherToText(const ByteString& key, ByteSpan data, TQzBinEncoding encoding, TPadding padding) {
  TMemoryStream source(data), cipher;
  QzBlowFishEnc(key, source, cipher, padding);
  return TQzNetEncoding::GetEncoding(encoding).EncodeA(cipher.GetMemory());
}

std::string DecipherText(const ByteString& key, const ByteString& data, TQzBinEncoding encoding) {
  TMemoryStream source(TQzNetEncoding::GetEncoding(encoding).Decode(data.str())), plain;
  QzBlowFishDec(key, source, plain);
  return plain.Take();
}

template <class Char>
std::basic_string<Char> Unpadded(std::basic_string<Char> text, size_t origSize) {
  // The minimum keeps a large origSize from lengthening the text. If the text is all zeros,
  // find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
  text.resize(origSize > 0 ? std::min(origSize, text.size()) : text.find_last_not_of(Char()) + 1);
  return text;
}

}  // namespace

void QzBlowFishEnc(const ByteString& key, TStream& source, TStream& dest, TPadding padding) {
  const int64_t size = source.GetSize();
  // Comes before the key is used, so an empty source accepts any key.
  if (size == 0) return;
  const blowfish::Cipher cipher(key.bytes());
  const int64_t start = source.GetPosition();
  // Only the bytes from the position on count: a size of 21 and a start of 2 leave 19, so rest is
  // 3 and 5 bytes are appended. A position past the end counts as no data.
  if (const size_t rest = std::max<int64_t>(size - start, 0) % BlockSize) {
    SecretBytes gap(BlockSize - rest);
    Pad(gap, padding);
    source.Seek(0, soEnd);
    source.WriteBuffer(gap);
    // Writing the gap left the position at the end, where Transform would find nothing to read.
    source.SetPosition(start);
  }
  Transform(source, dest, [&](std::span<uint8_t> blocks) { cipher.Encrypt(blocks); });
}

ByteString QzBlowFishEnc(const ByteString& key, const ByteString& data, TQzBinEncoding encoding, TPadding padding) {
  return EncipherToText(key, data.bytes(), encoding, padding);
}

ByteString QzBlowFishEnc(const ByteString& key, std::u16string_view data, TQzBinEncoding encoding, TPadding padding) {
  return EncipherToText(key, WideBytes(data), encoding, padding);
}

void QzBlowFishDec(const ByteString& key, TStream& source, TStream& dest) {
  if (source.GetSize() == 0) return;
  const blowfish::Cipher cipher(key.bytes());
  Transform(source, dest, [&](std::span<uint8_t> blocks) { cipher.Decrypt(blocks); });
}

void QzBlowFishDec(const ByteString& key, const ByteString& data, TQzBinEncoding encoding, ByteString& output,
                   uint32_t origSize) {
  if (!data.empty()) output.str() = Unpadded(DecipherText(key, data, encoding), origSize);
}

void QzBlowFishDec(const ByteString& key, const ByteString& data, TQzBinEncoding encoding, std::u16string& output,
                   uint32_t origSize) {
  // The bytes become UTF-16 units before the cut, so the zero high byte of a final "A" is not
  // taken for a trailing zero.
  if (!data.empty()) output = Unpadded(WideText(AsBytes(DecipherText(key, data, encoding))), origSize);
}

}  // namespace qz
