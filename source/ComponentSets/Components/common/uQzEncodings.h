#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/Bytes.h"

namespace qz {

class TStream;

/// How bytes are written as text.
enum class TQzBinEncoding : uint8_t { beBase64, beHex };
using enum TQzBinEncoding;

/// A binary-to-text encoding. The shared instances hold no state, so any thread may use them.
///
/// Decoding skips blanks and line breaks, and raises EConvertError for anything else that does not belong.
class TQzNetEncoding {
 public:
  static const TQzNetEncoding& GetEncoding(TQzBinEncoding encoding);
  /// Base64 as one unbroken, padded text. Padding is optional when decoding.
  static const TQzNetEncoding& Base64Ex();
  static const TQzNetEncoding& GetBase64ExEncoding() { return Base64Ex(); }
  /// Writes upper case and reads either.
  static const TQzNetEncoding& Hex();

  virtual std::string EncodeBytesToString(ByteSpan bytes) const = 0;
  virtual Bytes DecodeStringToBytes(std::string_view text) const = 0;

  ByteString EncodeA(ByteSpan bytes) const { return ByteString(EncodeBytesToString(bytes)); }
  /// The same for bytes that are held in a string.
  std::string Encode(std::string_view bytes) const { return EncodeBytesToString(AsBytes(bytes)); }
  std::string Decode(std::string_view text) const { return std::string(AsChars(DecodeStringToBytes(text))); }
  /// These read from the source's position to its end, and write at the destination's position.
  void Encode(TStream& source, TStream& destination) const;
  void Decode(TStream& source, TStream& destination) const;
  void Decode(std::string_view text, TStream& destination) const;

 protected:
  ~TQzNetEncoding() = default;
};

/// The 20 bytes of the SHA-1 digest, or their text.
Bytes QzHashBuffer(ByteSpan data);
std::string QzHashBuffer(ByteSpan data, TQzBinEncoding encoding);
/// The SHA-1 digest of the text's UTF-8 bytes.
std::string QzHashString(std::string_view text, TQzBinEncoding encoding = beBase64);
inline std::string QzHashStringA(const ByteString& bytes, TQzBinEncoding encoding = beBase64) {
  return QzHashBuffer(bytes.bytes(), encoding);
}
/// The MD5 digest of the text's UTF-8 bytes in lower-case hex, as HTTP Digest authentication writes it.
std::string MD5Hash(std::string_view text);

/// An unguessable text for ids, tokens and nonces: 32 hex digits from the secure random source.
std::string QzRandomToken();

}  // namespace qz
