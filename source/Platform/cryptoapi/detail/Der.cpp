/*
 * Builds DER from finished parts, since a length can be written only once its content is known,
 * and reads it back with a cursor. Taking an element moves FRest past it, so fields must be read
 * in the order of their encoding. A Reader owns nothing: the bytes must outlive it and the spans
 * it returns.
 */
#include "Platform/cryptoapi/detail/Der.h"

#include <ctime>

#include "Platform/cryptoapi/detail/OpenSsl.h"

namespace qz::capi::der {

Bytes Element(uint8_t tag, std::initializer_list<ByteSpan> content) {
  const Bytes body = Concatenate(content);
  Bytes header{tag};
  if (body.size() < 0x80) {
    header.push_back(body.size());
  } else {
    // 300 bytes is 0x12C, 9 bits wide, so count is (9 + 7) / 8 = 2 and the header is the tag, 82,
    // 01, 2C.
    const int count = (std::bit_width(body.size()) + 7) / 8;
    header.push_back(0x80 | count);
    for (int i = count - 1; i >= 0; --i) header.push_back(body.size() >> 8 * i);
  }
  return Concatenate({header, body});
}

Bytes Integer(ByteSpan value, uint8_t tag) {
  // A leading byte goes only if the next one carries the same sign: 00 7F becomes 7F, but 00 80
  // stays, since 80 alone would be negative.
  Require(!value.empty(), CRYPT_E_BAD_ENCODE);
  while (value.size() > 1 && value[0] == (value[1] < 0x80 ? 0 : 0xFF)) value = value.subspan(1);
  return Element(tag, {value});
}

Bytes Integer(uint32_t value) {
  // The extra zero bytes keep large values positive: 0x80000000 ends up as 00 80 00 00 00.
  const uint64_t wide = value;
  return Integer(Bytes(BytesOf(wide).rbegin(), BytesOf(wide).rend()));
}

Bytes BitString(const CRYPT_BIT_BLOB& bits, uint8_t tag) { return Element(tag, {BytesOf(bits.UnusedBits), bits.Data}); }

Bytes Oid(const std::string& dotted) { return ToDer(i2d_ASN1_OBJECT, OidFromText(dotted).get()); }

Bytes Time(int64_t time) { return ToDer(i2d_ASN1_TIME, Own(ASN1_TIME_set(nullptr, time), CRYPT_E_BAD_ENCODE).get()); }

Bytes AlgorithmIdentifier(const CRYPT_ALGORITHM_IDENTIFIER& algorithm) {
  static constexpr uint8_t Null[] = {5, 0};
  return Sequence({Oid(algorithm.ObjId), algorithm.Parameters.empty() ? Null : ByteSpan(algorithm.Parameters)});
}

Bytes PublicKeyInfo(const CERT_PUBLIC_KEY_INFO& info) {
  return Sequence({AlgorithmIdentifier(info.Algorithm), BitString(info.PublicKey)});
}

ByteSpan Reader::NextContent() {
  size_t length = Take(FRest, 2, CRYPT_E_ASN1_BADTAG)[1];
  if (length >= 0x80) {
    const ByteSpan digits = Take(FRest, length - 0x80, CRYPT_E_ASN1_BADTAG);
    // No digits means the indefinite form, which DER forbids; four at most keep the length within
    // 32 bits.
    Require(!digits.empty() && digits.size() <= 4, CRYPT_E_ASN1_BADTAG);
    length = 0;
    for (const uint8_t digit : digits) length = length << 8 | digit;
  }
  return Take(FRest, length, CRYPT_E_ASN1_BADTAG);
}

ByteSpan Reader::Whole() {
  const ByteSpan before = FRest;
  NextContent();
  return before.first(before.size() - FRest.size());
}

ByteSpan Reader::Content(uint8_t tag) {
  Require(NextIs(tag), CRYPT_E_ASN1_BADTAG);
  return NextContent();
}

CRYPT_BIT_BLOB Reader::BitString(uint8_t tag) {
  ByteSpan content = Content(tag);
  const uint8_t unusedBits = Take(content, 1, CRYPT_E_ASN1_BADTAG)[0];
  return {ToBytes(content), unusedBits};
}

std::string Reader::Oid() { return OidToText(FromDer(d2i_ASN1_OBJECT, Whole()).get()); }

int64_t Reader::Time() {
  std::tm parts{};
  Check(ASN1_TIME_to_tm(FromDer(d2i_ASN1_TIME, Whole()).get(), &parts), CRYPT_E_ASN1_BADTAG);
  return timegm(&parts);
}

CRYPT_ALGORITHM_IDENTIFIER Reader::AlgorithmIdentifier() {
  Reader fields = Enter();
  // Braces evaluate from left to right, so Oid has moved FRest on before the remainder is taken as
  // the parameters. They keep their tag and length, and are empty when absent.
  return {fields.Oid(), ToBytes(fields.FRest)};
}

CERT_PUBLIC_KEY_INFO Reader::PublicKeyInfo() {
  Reader fields = Enter();
  return {fields.AlgorithmIdentifier(), fields.BitString()};
}

}  // namespace qz::capi::der
