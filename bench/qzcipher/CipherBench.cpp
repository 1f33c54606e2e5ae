/*
 * Times SHA-256, AES-256-CBC and Blowfish over 64 MiB of random bytes, our streams against direct
 * OpenSSL calls, then measures how far the heap grows while a stream is hashed or encrypted. The
 * cipher jobs share dest and output, so each check that the two ciphertexts agree has to follow
 * its own Compare, before the next one overwrites the buffers. Our jobs rewind their streams at
 * the start of every run.
 */
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <algorithm>

#include "Compare.h"
#include "crypt/uQzBlowfish.h"
#include "crypt/uQzCrypt.h"

using namespace qz;
using namespace qz::bench;

namespace {

constexpr size_t Size = 64 << 20;

// The peer is spared the streams: one call from memory to memory.
void EncryptWithEvp(const EVP_CIPHER* cipher, ByteSpan key, ByteSpan plain, Bytes& output) {
  const uint8_t iv[16] = {};
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  int size;
  // Final writes the padding behind what Update wrote. The input is a whole number of blocks, so
  // AES adds a full block of 16 bytes, hence the Size + 16 of the buffers.
  QZ_ASSERT(EVP_EncryptInit_ex2(context, cipher, key.data(), iv, nullptr) &&
            EVP_EncryptUpdate(context, output.data(), &size, plain.data(), static_cast<int>(plain.size())) &&
            EVP_EncryptFinal_ex(context, output.data() + size, &size));
  EVP_CIPHER_CTX_free(context);
}

// Notes how far the heap has grown whenever it is read.
class WatchedStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;

  size_t Read(void* buffer, size_t count) override {
    FPeak = std::max(FPeak, HeapInUse());
    return TMemoryStream::Read(buffer, count);
  }

  double GrowthInKiB(const auto& job) {
    SetPosition(0);
    // Both start from the present heap, so one stream can serve several jobs and what it already
    // holds is not counted.
    const size_t before = FPeak = HeapInUse();
    job(*this);
    return static_cast<double>(FPeak - before) / 1024;
  }

 private:
  size_t FPeak = 0;
};

}  // namespace

int main() {
  // Loading a provider by hand stops OpenSSL from loading the default one by itself, and Blowfish
  // is in the legacy one.
  OSSL_PROVIDER_load(nullptr, "default");
  OSSL_PROVIDER_load(nullptr, "legacy");
  TQzCSP csp;
  csp.SetActive(true);
  TMemoryStream source(csp.Random(Size)), dest(std::string(Size + 16, '\0'));
  const ByteSpan plain = source.GetMemory();
  Bytes output(Size + 16);
  const Bytes secret = csp.Random(32);
  const auto key = csp.ImportKey(algAES_256, secret);

  const auto hash = [&](TStream& stream) {
    stream.SetPosition(0);
    csp.HashStream(stream, hashSHA_256);
  };
  const auto aes = [&](TStream& stream) {
    stream.SetPosition(0);
    dest.SetPosition(0);
    csp.EncryptStream(stream, key, dest);
  };
  const auto blowfish = [&] {
    source.SetPosition(0);
    dest.SetPosition(0);
    // EVP_bf_ecb takes a key of 16 bytes by default, so it too uses just the first half of secret.
    QzBlowFishEnc(ByteString(ByteSpan(secret).first(16)), source, dest, padZero);
  };

  Compare("SHA-256 of a stream",
          {{"qz", [&] { hash(source); }},
           {"OpenSSL", [&] { EVP_Digest(plain.data(), Size, output.data(), nullptr, EVP_sha256(), nullptr); }}},
          Size);
  Compare(
      "AES-256-CBC, stream to stream",
      {{"qz", [&] { aes(source); }}, {"OpenSSL", [&] { EncryptWithEvp(EVP_aes_256_cbc(), secret, plain, output); }}},
      Size);
  QZ_ASSERT(dest.View() == AsChars(output));
  Compare("Blowfish, stream to stream",
          {{"qz", blowfish}, {"OpenSSL", [&] { EncryptWithEvp(EVP_bf_ecb(), secret, plain, output); }}}, Size);
  // OpenSSL adds 8 bytes of padding of its own kind here, so the comparison ends at Size.
  QZ_ASSERT(dest.View().substr(0, Size) == AsChars(output).substr(0, Size));

  WatchedStream large(plain), small(plain.first(1 << 20));
  Report("Heap for SHA-256", "KiB", false, {{"64 MiB", large.GrowthInKiB(hash)}, {"1 MiB", small.GrowthInKiB(hash)}});
  Report("Heap for AES", "KiB", false, {{"64 MiB", large.GrowthInKiB(aes)}, {"1 MiB", small.GrowthInKiB(aes)}});
}
