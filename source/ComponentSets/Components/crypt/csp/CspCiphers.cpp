/*
 * Encrypts and decrypts buffers, streams and text with a CryptoAPI key. The overloads turn their
 * input into bytes, pass them to EncryptBuffer or the local Decrypt, and then encode, write or
 * convert the result. The one exception is the EncryptStream that writes to a stream, which
 * encrypts chunk by chunk. Cipher chaining state lives in the key handle, so a message has to end
 * with a final call before the same key starts another.
 */
#include "crypt/csp/Csp.h"
#include "crypt/utils/Forms.h"
#include "crypt/wincrypt/Binding.h"
#include "crypt/wincrypt/Providers.h"

namespace qz {
namespace {

using namespace forms;

// CryptoAPI takes whole cipher blocks in a call that is not final. 65536 is a multiple of 8 and of
// 16, so full chunks fit block ciphers of either size.
constexpr size_t StreamChunkSize = 64 * 1024;
constexpr size_t LongestPadding = 16;

// Empty input returns at once without touching the key. An option other than dcoOAEP and dcoNone
// selects CRYPT_DECRYPT_RSA_NO_PADDING_CHECK.
SecretBytes Decrypt(ByteSpan cipher, const Ref<IQzCspKey>& key, TQzDecryptOption option) {
  if (cipher.empty()) return {};
  const uint32_t flags = option == dcoOAEP ? CRYPT_OAEP : option == dcoNone ? 0 : CRYPT_DECRYPT_RSA_NO_PADDING_CHECK;
  // Decryption overwrites its buffer, so it works on a copy of the caller's bytes.
  Bytes data = ToBytes(cipher);
  CryptDecrypt(HandleOf(key), 0, true, flags, data);
  return ToSecret(std::move(data));
}

}  // namespace

Bytes TQzCSP::EncryptBuffer(ByteSpan source, bool final, const KeyRef& key, bool useOAEP) {
  Bytes data;
  // Padding can add a full block: 32 bytes become 48 with a 16-byte block. Assigning keeps the
  // reserved capacity, so that growth needs no new allocation.
  data.reserve(source.size() + LongestPadding);
  data.assign(source.begin(), source.end());
  CryptEncrypt(HandleOf(key), 0, final, useOAEP ? CRYPT_OAEP : 0, data);
  return data;
}

// Encrypts from the current position to the end: 150000 bytes go as 65536, 65536 and 18928, the
// last one as the final call. The result adds up what Written returns.
int64_t TQzCSP::EncryptStream(TStream& source, const KeyRef& key, TStream& dest, bool useOAEP) {
  int64_t written = 0;
  Bytes chunk;
  try {
    for (int64_t remaining = source.GetSize() - source.GetPosition(); remaining > 0;) {
      chunk.resize(std::min<size_t>(remaining, StreamChunkSize));
      source.ReadBuffer(chunk.data(), chunk.size());
      // Must come before the encryption, because a remainder of 0 is what marks the final chunk.
      remaining -= std::ssize(chunk);
      CryptEncrypt(HandleOf(key), 0, remaining == 0, useOAEP ? CRYPT_OAEP : 0, chunk);
      written += Written(chunk, dest);
    }
  } catch (...) {
    // Ends the message, or the key would chain the next one to it.
    bound::CryptEncrypt.Try(HandleOf(key), 0, true, 0, chunk);
    // The first error reaches the caller, and ciphertext written so far stays in dest.
    throw;
  }
  return written;
}

Bytes TQzCSP::EncryptAnsiString(const ByteString& text, const KeyRef& key) {
  return EncryptBuffer(text.bytes(), true, key);
}

ByteString TQzCSP::EncryptAnsiString(const ByteString& text, const KeyRef& key, TQzBinEncoding encoding) {
  return Encoded(EncryptAnsiString(text, key), encoding);
}

int64_t TQzCSP::EncryptAnsiString(const ByteString& text, const KeyRef& key, TStream& dest) {
  return Written(EncryptAnsiString(text, key), dest);
}

Bytes TQzCSP::EncryptWideString(std::u16string_view text, const KeyRef& key) {
  return EncryptBuffer(WideBytes(text), true, key);
}

ByteString TQzCSP::EncryptWideString(std::u16string_view text, const KeyRef& key, TQzBinEncoding encoding) {
  return Encoded(EncryptWideString(text, key), encoding);
}

int64_t TQzCSP::EncryptWideString(std::u16string_view text, const KeyRef& key, TStream& dest) {
  return Written(EncryptWideString(text, key), dest);
}

// The ciphertext covers the UTF-16 form of the text, not its UTF-8 bytes; DecryptString relies on
// that when it converts back.
Bytes TQzCSP::EncryptString(std::string_view text, const KeyRef& key) { return EncryptWideString(ToUtf16(text), key); }

ByteString TQzCSP::EncryptString(std::string_view text, const KeyRef& key, TQzBinEncoding encoding) {
  return Encoded(EncryptString(text, key), encoding);
}

int64_t TQzCSP::EncryptString(std::string_view text, const KeyRef& key, TStream& dest) {
  return Written(EncryptString(text, key), dest);
}

Bytes TQzCSP::EncryptStream(TStream& source, const KeyRef& key, bool useOAEP) {
  return EncryptBuffer(Rest(source), true, key, useOAEP);
}

ByteString TQzCSP::EncryptStream(TStream& source, const KeyRef& key, TQzBinEncoding encoding, bool useOAEP) {
  return Encoded(EncryptStream(source, key, useOAEP), encoding);
}

ByteString TQzCSP::DecryptAnsiString(ByteSpan cipher, const KeyRef& key, TQzDecryptOption option) {
  return ByteString(Decrypt(cipher, key, option));
}

ByteString TQzCSP::DecryptAnsiString(const ByteString& text, TQzBinEncoding encoding, const KeyRef& key,
                                     TQzDecryptOption option) {
  return DecryptAnsiString(Decoded(text.str(), encoding), key, option);
}

std::u16string TQzCSP::DecryptWideString(ByteSpan cipher, const KeyRef& key, TQzDecryptOption option) {
  return WideText(Decrypt(cipher, key, option));
}

std::u16string TQzCSP::DecryptWideString(const ByteString& text, TQzBinEncoding encoding, const KeyRef& key,
                                         TQzDecryptOption option) {
  return DecryptWideString(Decoded(text.str(), encoding), key, option);
}

std::string TQzCSP::DecryptString(ByteSpan cipher, const KeyRef& key, TQzDecryptOption option) {
  return ToUtf8(DecryptWideString(cipher, key, option));
}

std::string TQzCSP::DecryptString(const ByteString& text, const KeyRef& key, TQzBinEncoding encoding,
                                  TQzDecryptOption option) {
  return ToUtf8(DecryptWideString(text, encoding, key, option));
}

std::string TQzCSP::DecryptStream(TStream& source, const KeyRef& key, TQzDecryptOption option) {
  return DecryptString(Rest(source), key, option);
}

// Writes the decrypted bytes as they are, so it suits binary content, whereas the overload above
// reads them as UTF-16 text.
void TQzCSP::DecryptStream(TStream& source, const KeyRef& key, TStream& dest, TQzDecryptOption option) {
  dest.WriteBuffer(Decrypt(Rest(source), key, option));
}

}  // namespace qz
