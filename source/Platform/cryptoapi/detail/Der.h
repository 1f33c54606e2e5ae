#pragma once

#include "Platform/cryptoapi/Encoding.h"

// DER for the structures that OpenSSL cannot build, or shows only in part.

namespace qz::capi::der {

inline constexpr uint8_t BooleanTag = 1, IntegerTag = 2, BitStringTag = 3, OctetStringTag = 4, OidTag = 6,
                         SequenceTag = 0x30, SetTag = 0x31;
constexpr uint8_t Implicit(uint8_t number) { return 0x80 | number; }
constexpr uint8_t Explicit(uint8_t number) { return 0xA0 | number; }

Bytes Element(uint8_t tag, std::initializer_list<ByteSpan> content);
inline Bytes Sequence(std::initializer_list<ByteSpan> content) { return Element(SequenceTag, content); }
/// From two's complement; drops the leading bytes that say nothing.
Bytes Integer(ByteSpan value, uint8_t tag = IntegerTag);
Bytes Integer(uint32_t value);
Bytes BitString(const CRYPT_BIT_BLOB& bits, uint8_t tag = BitStringTag);
Bytes Oid(const std::string& dotted);
Bytes Time(int64_t time);
Bytes AlgorithmIdentifier(const CRYPT_ALGORITHM_IDENTIFIER& algorithm);
Bytes PublicKeyInfo(const CERT_PUBLIC_KEY_INFO& info);

/// Reads elements one after the other. What is cut short or has another tag fails with CRYPT_E_ASN1_BADTAG.
class Reader {
 public:
  explicit Reader(ByteSpan der) : FRest(der) {}

  bool AtEnd() const { return FRest.empty(); }
  bool NextIs(uint8_t tag) const { return !AtEnd() && FRest[0] == tag; }

  /// The next element with its tag and length, or only its content.
  ByteSpan Whole();
  ByteSpan Content(uint8_t tag);
  Reader Enter(uint8_t tag = SequenceTag) { return Reader(Content(tag)); }

  CRYPT_BIT_BLOB BitString(uint8_t tag = BitStringTag);
  std::string Oid();
  int64_t Time();
  CRYPT_ALGORITHM_IDENTIFIER AlgorithmIdentifier();
  CERT_PUBLIC_KEY_INFO PublicKeyInfo();

 private:
  ByteSpan NextContent();

  ByteSpan FRest;
};

}  // namespace qz::capi::der
