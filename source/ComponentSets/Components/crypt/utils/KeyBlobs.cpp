/*
 * Converts RSA keys between CryptoAPI blobs and DER, and adds or skips the PVK header of a private
 * key. Towards DER, the fields are written last first into a TDERStream, which is then reversed.
 * Towards a blob, they are read in DER order and joined in the blob's order. Blob numbers are
 * little-endian with fixed sizes and DER's are big-endian without padding, so zeros are trimmed
 * one way and filled in the other.
 */
#include "crypt/utils/KeyBlobs.h"

#include "Platform/cryptoapi/Providers.h"
#include "Platform/cryptoapi/Secret.h"
#include "crypt/utils/DerSteps.h"

namespace qz {
namespace {

using namespace der;

struct PvkHeader {
  // PrivKeyToDER and SkipPVKHeader tell a key with this header from a bare blob by this value
  // alone.
  uint32_t Magic = 0xB0B5F11E;
  uint32_t Reserved = 0;
  uint32_t KeyType = AT_SIGNATURE;
  uint32_t Encrypted = 0;
  uint32_t SaltLength = 0;
  // The size in bytes of the blob that follows the header.
  uint32_t KeyLength = 0;
};

void RequireLength(bool isValid) {
  if (!isValid) throw Exception("Invalid KeyLength");
}

template <class Record>
Record ReadRecord(TMemoryStream& stream) {
  return RecordOf<Record>(ReadBlock(stream, sizeof(Record)));
}

// Unlike TDERStream::ReadLength this takes up to four digits and swallows nothing.
size_t ReadHeader(TDERStream& stream, uint8_t tag) {
  Expect(stream, tag);
  const uint8_t first = stream.ReadByte();
  if (first == 0x80 || first > 0x84) throw Exception("Invalid PEM Data");
  // Below 0x80 the byte is the length itself. Above, it counts the digits that follow: 82 01 0A is
  // 266.
  return first < 0x80 ? first : ReadBigEndian(stream, first - 0x80);
}

Bytes ReadPublicKey(TDERStream& stream) {
  ReadHeader(stream, Sequence);
  Expect(stream, RsaAlgorithm);
  ReadHeader(stream, BitString);
  Expect(stream, 0);
  ReadHeader(stream, Sequence);
  ByteSpan modulus = ReadBlock(stream, ReadHeader(stream, Integer));
  // DER puts a zero before a modulus whose top bit is set. Left in, it would turn a 2048-bit key
  // into one of 2056 bits.
  if (!modulus.empty() && modulus.front() == 0) modulus = modulus.subspan(1);
  Expect(stream, Integer);
  const uint8_t exponentSize = stream.ReadByte();
  if (modulus.empty() || modulus.size() > UINT16_MAX || exponentSize > 4) throw Exception("Invalid PEM Data");

  const BLOBHEADER header{.Type = PUBLICKEYBLOB, .KeyAlg = CALG_RSA_KEYX};
  const RSAPUBKEY key{RSAPUBKEY::PublicMagic, static_cast<uint32_t>(modulus.size() * 8),
                      ReadBigEndian(stream, exponentSize)};
  return Concatenate({BytesOf(header), BytesOf(key), Bytes(modulus.rbegin(), modulus.rend())});
}

// The next INTEGER, filled up to the size of its field in the blob.
SecretBytes ReadField(TDERStream& stream, size_t size) {
  SecretBytes field = ToSecret(stream.ReadUnsignedInt());
  RequireLength(field.size() <= size);
  // The number is least significant byte first, so zeros added at the end do not change it: 01 00
  // 01 becomes 01 00 01 00.
  field.resize(size);
  return field;
}

}  // namespace

std::unique_ptr<TDERStream> PUBBlobToDER(ByteSpan blob) {
  // The two records take 20 bytes, so at least 4 are left for the modulus, which WriteIntBuf
  // requires not to be empty.
  RequireLength(blob.size() >= 24);
  const ByteSpan key = blob.subspan(sizeof(BLOBHEADER));
  auto stream = std::make_unique<TDERStream>();
  stream->WriteUnsignedInt(RecordOf<RSAPUBKEY>(key).PubExp);
  stream->WriteIntBuf(Significant(key.subspan(sizeof(RSAPUBKEY))));
  // Enclose counts all that the stream holds, so it must run before anything that belongs in front
  // of the new element is written.
  Enclose(*stream, Sequence);
  stream->WriteByte(0);  // No bits are unused.
  Enclose(*stream, BitString);
  // The constant is in reading order and already a whole element, so it is written backwards for
  // Reverse to restore.
  WriteBackwards(*stream, RsaAlgorithm);
  Enclose(*stream, Sequence);
  stream->Reverse();
  return stream;
}

Bytes DERToPUBBlob(ByteSpan data, bool raiseOnError) {
  // This stands outside the try block below, so empty data raises even when raiseOnError is false.
  RequireLength(!data.empty());
  TDERStream stream(data);
  return DERToPUBBlob(stream, raiseOnError);
}

Bytes DERToPUBBlob(TDERStream& stream, bool raiseOnError) {
  try {
    return ReadPublicKey(stream);
  } catch (const Exception& error) {
    if (raiseOnError) throw Exception(error.GetMessage());
    return {};
  }
}

std::unique_ptr<TDERStream> PrivKeyToDER(ByteSpan blob) {
  RequireLength(!blob.empty());
  TDERStream stream(blob);
  return PrivKeyToDER(stream);
}

std::unique_ptr<TDERStream> PrivKeyToDER(TQzMemoryStream& source) {
  // Rest only looks ahead: the position stays at the start for the records read next.
  const bool isPvk = RecordOf<uint32_t>(AsBytes(Rest(source))) == PvkHeader().Magic;
  if (isPvk) ReadRecord<PvkHeader>(source);
  const uint8_t type = ReadRecord<BLOBHEADER>(source).Type;
  if (!isPvk && type != PRIVATEKEYBLOB) {
    throw Exception(Format("Invalid PEM Data. %d expected, %d returned.", PRIVATEKEYBLOB, type));
  }
  const auto key = ReadRecord<RSAPUBKEY>(source);
  if (key.Magic != RSAPUBKEY::PrivateMagic) throw Exception("Not a RSA2 Private Key");
  RequireLength(key.BitLen > 0);
  // These blocks are views into the source, which must not change until the loop below has written
  // them.
  const ByteSpan modulus = ReadBlock(source, key.FullSize());
  ByteSpan halves[5];  // Both primes, their exponents and the coefficient.
  for (ByteSpan& half : halves) half = ReadBlock(source, key.HalfSize());
  const ByteSpan privateExponent = ReadBlock(source, key.FullSize());

  auto stream = std::make_unique<TDERStream>();
  // For 2048 bits this reserves 1344 bytes. The numbers take 1156 of them, which leaves enough for
  // headers, sign bytes and the version.
  stream->SetSize(static_cast<int64_t>(5 * key.FullSize() + 64));  // Growing later would leave copies behind.
  stream->Clear();
  // PKCS #1 wants the modulus, both exponents, the primes, their exponents and the coefficient.
  // Here that order runs backwards.
  for (const ByteSpan number :
       {halves[4], halves[3], halves[2], halves[1], halves[0], privateExponent, BytesOf(key.PubExp), modulus}) {
    stream->WriteIntBuf(Significant(number));
  }
  WriteBackwards(*stream, VersionZero);
  Enclose(*stream, Sequence);
  stream->Reverse();
  return stream;
}

Bytes DERToPrivKey(ByteSpan data, TQzPrivKeyFormat format) {
  RequireLength(!data.empty());
  TDERStream stream(data);
  return DERToPrivKey(stream, format);
}

Bytes DERToPrivKey(TDERStream& stream, TQzPrivKeyFormat format) {
  Expect(stream, Sequence);
  RequireLength(stream.ReadLength() >= 24);
  Expect(stream, VersionZero);
  const Bytes modulus = stream.ReadUnsignedInt();
  RequireLength(!modulus.empty());
  // The modulus has lost its leading zeros, so its size gives the key length: 256 bytes make 2048
  // bits. The remaining fields are sized by it.
  const RSAPUBKEY key{RSAPUBKEY::PrivateMagic, static_cast<uint32_t>(modulus.size() * 8),
                      RecordOf<uint32_t>(ReadField(stream, sizeof(uint32_t)))};
  const SecretBytes privateExponent = ReadField(stream, key.FullSize());
  SecretBytes halves[5];
  for (SecretBytes& half : halves) half = ReadField(stream, key.HalfSize());

  const BLOBHEADER header{.Type = PRIVATEKEYBLOB, .KeyAlg = CALG_RSA_KEYX};
  // The private exponent is the third number in DER but the last in the blob.
  const auto blob = Concatenate<SecretBytes>(
      {BytesOf(header), BytesOf(key), modulus, halves[0], halves[1], halves[2], halves[3], halves[4], privateExponent});
  return format == pkfPVK ? AddPVKHeader(blob) : ToBytes(blob);
}

Bytes AddPVKHeader(ByteSpan blob) {
  const PvkHeader header{.KeyLength = static_cast<uint32_t>(blob.size())};
  return Concatenate({BytesOf(header), blob});
}

ByteSpan SkipPVKHeader(ByteSpan data) {
  if (RecordOf<uint32_t>(data) != PvkHeader().Magic) return data;
  // Data that has the magic but is shorter than the header gives an empty span.
  return data.subspan(std::min(sizeof(PvkHeader), data.size()));
}

}  // namespace qz
