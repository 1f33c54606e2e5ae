/*
 * Computes hashes, HMACs and PBKDF2 keys through CryptoAPI hash objects. The text overloads reduce
 * their input to bytes and end in HashBuffer or HMACBuffer, and further overloads encode the
 * digest or write it to a stream. HashStream feeds large streams in pieces and reports progress,
 * while HMACStream passes its input on in one go. In each case a hash object is created, fed and
 * then read, and its value must have exactly the length that the result buffer has.
 */
#include "crypt/csp/Csp.h"
#include "crypt/csp/ScopedHash.h"
#include "crypt/utils/Forms.h"
#include "crypt/wincrypt/Exceptions.h"

namespace qz {
namespace {

using namespace forms;

constexpr size_t DefaultChunkSize = 64 * 1024;

// Lengths are in bytes and size the result buffers up front; an algorithm not listed ends in
// NTE_BAD_ALGID.
size_t DigestSize(TQzHashingAlgorithm algorithm) {
  switch (algorithm) {
    case hashMD2:
    case hashMD4:
    case hashMD5: return 16;
    case hashSHA1: return 20;
    case hashSHA_256: return 32;
    case hashSHA_384: return 48;
    case hashSHA_512: return 64;
  }
  throw EQzCryptException("The requested algorithm is not supported", NTE_BAD_ALGID);
}

// HMAC pads its key to the input block of the hash, which is larger than the digest: 64 bytes
// against 32 for SHA-256.
size_t Pbkdf2BlockSize(TQzHashingAlgorithm algorithm) {
  if (algorithm == hashSHA1 || algorithm == hashSHA_256) return 64;
  if (algorithm == hashSHA_384 || algorithm == hashSHA_512) return 128;
  throw Exception("An invalid Hash Algorithm was provided (only SHA1, SHA256, SHA384 and SHA512 are supported)!");
}

// The caller's span must match the digest length exactly; a longer buffer fails the assertion just
// as a shorter one does.
void ReadValue(const TScopedHash& hash, std::span<uint8_t> result) {
  const Bytes value = hash.GetValue();
  QZ_ASSERT(value.size() == result.size());
  std::ranges::copy(value, result.begin());
}

// Takes the block by value, so PBKDF2 can mask the same key twice with different bytes.
SecretBytes Masked(SecretBytes block, uint8_t mask) {
  for (uint8_t& byte : block) byte ^= mask;
  return block;
}

}  // namespace

void TQzCSP::HashBuffer(ByteSpan data, std::span<uint8_t> hash, TQzHashingAlgorithm algorithm) {
  ReadValue(TScopedHash(ContextFor(HashBufferNeedsContext), algorithm).Add(data), hash);
}

Bytes TQzCSP::HashBuffer(ByteSpan data, TQzHashingAlgorithm algorithm) {
  // The returned context is not needed here. The call stands first so that an error about the
  // context comes before one about the algorithm.
  ContextFor(HashBufferNeedsContext);
  Bytes hash(DigestSize(algorithm));
  HashBuffer(data, hash, algorithm);
  return hash;
}

// Calls progress with 0 and then with the running total. For 150000 bytes and a 65536-byte buffer
// the calls report 0, 65536, 131072 and 150000. A stream no larger than the buffer is hashed in
// one step.
Bytes TQzCSP::HashStream(TStream& source, TQzHashingAlgorithm algorithm, uint64_t bufferSize,
                         const TQzCSPHashProgress& progress) {
  const HCRYPTPROV context = ContextFor(HashStreamNeedsContext);
  progress(this, 0);
  if (bufferSize == 0) bufferSize = DefaultChunkSize;
  // The stream size is signed and bufferSize is not; a plain comparison would turn a negative size
  // into a huge one.
  if (std::cmp_less_equal(source.GetSize(), bufferSize)) {
    // Declared ahead of content, which may refer to it, so that it lives until the hashing is
    // done.
    std::string storage;
    const ByteSpan content = QzStreamToReadBuf(source, storage);
    Bytes value = HashBuffer(content, algorithm);
    progress(this, content.size());
    return value;
  }
  Bytes value(DigestSize(algorithm)), chunk(bufferSize);
  TScopedHash hash(context, algorithm);
  // A read shorter than the buffer ends the loop. If the length is an exact multiple of the
  // buffer, one more read returns 0 and the break avoids a repeated progress report.
  for (uint64_t total = 0, size = bufferSize; size == bufferSize;) {
    size = source.Read(chunk.data(), chunk.size());
    if (size == 0) break;
    hash.Add(ByteSpan(chunk).first(size));
    progress(this, total += size);
  }
  ReadValue(hash, value);
  return value;
}

void TQzCSP::HMACBuffer(ByteSpan data, const KeyRef& key, std::span<uint8_t> hmac, TQzHashingAlgorithm algorithm) {
  TScopedHash hash(ContextFor(HmacNeedsContext), CALG_HMAC, HandleOf(key));
  // Selects the hash that the HMAC is built on, which has to happen before any data is added.
  CryptSetHashParam(hash.GetHandle(), HP_HMAC_INFO, BytesOf(HMAC_INFO{static_cast<ALG_ID>(algorithm)}));
  ReadValue(hash.Add(data), hmac);
}

Bytes TQzCSP::HMACBuffer(ByteSpan data, const KeyRef& key, TQzHashingAlgorithm algorithm) {
  ContextFor(HmacNeedsContext);
  Bytes hmac(DigestSize(algorithm));
  HMACBuffer(data, key, hmac, algorithm);
  return hmac;
}

// Computes just the first PBKDF2 block, so the key is as long as the digest, for example 32 bytes
// with SHA-256.
Bytes TQzCSP::PBKDF2(TQzHashingAlgorithm algorithm, const ByteString& password, const ByteString& salt,
                     uint32_t iterations) {
  const HCRYPTPROV context = ContextFor(Pbkdf2NeedsContext);
  const size_t blockSize = Pbkdf2BlockSize(algorithm);
  // With zero iterations the loop would not run and the result would be all zeros.
  if (iterations == 0) throw EArgumentException("The PBKDF2 needs at least one iteration!");
  // As HMAC requires, a password longer than the block is replaced by its digest, and one of
  // exactly block size stays as it is. The resize below then brings the key to block length.
  SecretBytes key = password.size() > blockSize ? ToSecret(HashBuffer(password.bytes(), algorithm))
                                                : Concatenate<SecretBytes>({password.bytes()});
  key.resize(blockSize);
  // HMAC by hand, so that the key is hashed once and not in every iteration.
  TScopedHash inner(context, algorithm), outer(context, algorithm);
  inner.Add(Masked(key, 0x36));
  outer.Add(Masked(key, 0x5C));

  Bytes result(DigestSize(algorithm));
  // The first link hashes the salt followed by the block number 1 as four big-endian bytes.
  auto link = Concatenate<SecretBytes>({salt.bytes(), Bytes{0, 0, 0, 1}});
  for (; iterations > 0; --iterations) {
    // Hashing goes on from a copy, so inner and outer keep the state they have after the masked
    // key and serve each iteration.
    link = ToSecret(TScopedHash(inner).Add(link).GetValue());
    link = ToSecret(TScopedHash(outer).Add(link).GetValue());
    // The result is the XOR of all links; with one iteration it equals the first link.
    for (size_t i = 0; i < result.size(); ++i) result[i] ^= link[i];
  }
  return result;
}

Bytes TQzCSP::HashAnsiString(const ByteString& text, TQzHashingAlgorithm algorithm) {
  return HashBuffer(text.bytes(), algorithm);
}

ByteString TQzCSP::HashAnsiString(const ByteString& text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm) {
  return Encoded(HashAnsiString(text, algorithm), encoding);
}

int64_t TQzCSP::HashAnsiString(const ByteString& text, TStream& dest, TQzHashingAlgorithm algorithm) {
  return Written(HashAnsiString(text, algorithm), dest);
}

Bytes TQzCSP::HashWideString(std::u16string_view text, TQzHashingAlgorithm algorithm) {
  return HashBuffer(WideBytes(text), algorithm);
}

ByteString TQzCSP::HashWideString(std::u16string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm) {
  return Encoded(HashWideString(text, algorithm), encoding);
}

int64_t TQzCSP::HashWideString(std::u16string_view text, TStream& dest, TQzHashingAlgorithm algorithm) {
  return Written(HashWideString(text, algorithm), dest);
}

// Hashes the UTF-16 form, so the digest differs from one taken over the UTF-8 bytes of the same
// text.
Bytes TQzCSP::HashString(std::string_view text, TQzHashingAlgorithm algorithm) {
  return HashWideString(ToUtf16(text), algorithm);
}

ByteString TQzCSP::HashString(std::string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm) {
  return Encoded(HashString(text, algorithm), encoding);
}

int64_t TQzCSP::HashString(std::string_view text, TStream& dest, TQzHashingAlgorithm algorithm) {
  return Written(HashString(text, algorithm), dest);
}

ByteString TQzCSP::HashStream(TStream& source, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                              uint64_t bufferSize, const TQzCSPHashProgress& progress) {
  return Encoded(HashStream(source, algorithm, bufferSize, progress), encoding);
}

int64_t TQzCSP::HashStream(TStream& source, TStream& dest, TQzHashingAlgorithm algorithm, uint64_t bufferSize,
                           const TQzCSPHashProgress& progress) {
  return Written(HashStream(source, algorithm, bufferSize, progress), dest);
}

ByteString TQzCSP::HMACAnsiString(const ByteString& text, const KeyRef& key, TQzBinEncoding encoding,
                                  TQzHashingAlgorithm algorithm) {
  return Encoded(HMACBuffer(text.bytes(), key, algorithm), encoding);
}

ByteString TQzCSP::HMACWideString(std::u16string_view text, const KeyRef& key, TQzBinEncoding encoding,
                                  TQzHashingAlgorithm algorithm) {
  return Encoded(HMACBuffer(WideBytes(text), key, algorithm), encoding);
}

ByteString TQzCSP::HMACString(std::string_view text, const KeyRef& key, TQzBinEncoding encoding,
                              TQzHashingAlgorithm algorithm) {
  return HMACWideString(ToUtf16(text), key, encoding, algorithm);
}

ByteString TQzCSP::HMACStream(TStream& source, const KeyRef& key, TQzBinEncoding encoding,
                              TQzHashingAlgorithm algorithm) {
  return Encoded(HMACBuffer(Whole(source), key, algorithm), encoding);
}

}  // namespace qz
