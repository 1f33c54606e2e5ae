/*
 * Signs data and verifies signatures by hashing the data and handing the hash to CryptoAPI. The
 * text and stream overloads reduce their input to bytes and go through SignBuffer or VerifyBuffer.
 * Signing uses the key pair held by the context, while verifying uses the key passed in. CryptoAPI
 * works with little-endian signatures, so byte order is converted after signing and before
 * verifying.
 */
#include "crypt/csp/Csp.h"
#include "crypt/csp/ScopedHash.h"
#include "crypt/utils/DERStream.h"
#include "crypt/utils/Forms.h"

namespace qz {
namespace {

using namespace forms;

// Reversing twice restores the original, so the same step serves both directions. Big-endian is
// the order that PKCS #1 defines.
Bytes Reordered(Bytes signature, TQzByteOrder order) {
  if (order == boBigEndian) ReverseBytes(signature);
  return signature;
}

Bytes ReadSignature(std::string_view signature, TQzBinEncoding encoding, TQzByteOrder order) {
  QZ_ASSERT(!signature.empty());
  return Reordered(Decoded(signature, encoding), order);
}

}  // namespace

// Signs with the context's AT_KEYEXCHANGE pair, which therefore must exist. Without includeHashOid
// the hash identifier is left out of the signature padding.
Bytes TQzCSP::SignBuffer(ByteSpan data, TQzHashingAlgorithm algorithm, TQzByteOrder order, bool includeHashOid) {
  TScopedHash hash(ContextFor(HashBufferNeedsContext), algorithm);
  hash.Add(data);
  return Reordered(CryptSignHash(hash.GetHandle(), AT_KEYEXCHANGE, includeHashOid ? 0 : CRYPT_NOHASHOID), order);
}

// Takes no byte order: the signature must already be little-endian. One made by SignBuffer with
// boBigEndian has to be reversed first, as ReadSignature does for the encoded overloads.
bool TQzCSP::VerifyBuffer(ByteSpan data, ByteSpan signature, const KeyRef& key, TQzHashingAlgorithm algorithm) {
  TScopedHash hash(ContextFor(HashBufferNeedsContext), algorithm);
  hash.Add(data);
  return CryptVerifySignature(hash.GetHandle(), signature, HandleOf(key));
}

ByteString TQzCSP::SignAnsiString(const ByteString& text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                                  TQzByteOrder order, bool includeHashOid) {
  return Encoded(SignBuffer(text.bytes(), algorithm, order, includeHashOid), encoding);
}

ByteString TQzCSP::SignWideString(std::u16string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                                  TQzByteOrder order, bool includeHashOid) {
  return Encoded(SignBuffer(WideBytes(text), algorithm, order, includeHashOid), encoding);
}

// Signs the UTF-16 form of the text, so a verifier must hash the same bytes; VerifyString makes
// the same conversion.
ByteString TQzCSP::SignString(std::string_view text, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                              TQzByteOrder order, bool includeHashOid) {
  return SignWideString(ToUtf16(text), encoding, algorithm, order, includeHashOid);
}

ByteString TQzCSP::SignStream(TStream& source, TQzBinEncoding encoding, TQzHashingAlgorithm algorithm,
                              TQzByteOrder order, bool includeHashOid) {
  return Encoded(SignBuffer(Whole(source), algorithm, order, includeHashOid), encoding);
}

bool TQzCSP::VerifyAnsiString(const ByteString& text, std::string_view signature, TQzBinEncoding encoding,
                              const KeyRef& key, TQzHashingAlgorithm algorithm, TQzByteOrder order) {
  return VerifyBuffer(text.bytes(), ReadSignature(signature, encoding, order), key, algorithm);
}

bool TQzCSP::VerifyWideString(std::u16string_view text, std::string_view signature, TQzBinEncoding encoding,
                              const KeyRef& key, TQzHashingAlgorithm algorithm, TQzByteOrder order) {
  return VerifyBuffer(WideBytes(text), ReadSignature(signature, encoding, order), key, algorithm);
}

bool TQzCSP::VerifyString(std::string_view text, std::string_view signature, TQzBinEncoding encoding, const KeyRef& key,
                          TQzHashingAlgorithm algorithm, TQzByteOrder order) {
  return VerifyWideString(ToUtf16(text), signature, encoding, key, algorithm, order);
}

// Encoding, order and algorithm have to match those given to SignStream, since none of them is
// recorded in the signature text.
bool TQzCSP::VerifyStream(TStream& source, std::string_view signature, TQzBinEncoding encoding, const KeyRef& key,
                          TQzHashingAlgorithm algorithm, TQzByteOrder order) {
  return VerifyBuffer(Whole(source), ReadSignature(signature, encoding, order), key, algorithm);
}

}  // namespace qz
