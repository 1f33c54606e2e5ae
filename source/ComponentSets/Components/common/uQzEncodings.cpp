/*
 * Converts bytes to Base64 or hex text and back, and builds the hash and token helpers on that.
 * The two encodings are stateless constants that callers reach through the static accessors of
 * TQzNetEncoding. The stream overloads read the whole source into memory and pass it to the
 * virtual methods, so each format needs only its two conversions.
 */
#include "common/uQzEncodings.h"

#include <array>

#include "Platform/rtl/Digest.h"
#include "Platform/rtl/Stream.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::string_view Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each character to its six-bit value, and those outside the alphabet to -1. The index must
// be unsigned, hence the cast in the decoder.
constexpr auto Base64Values = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (int8_t i = 0; i < 64; ++i) values[Base64Alphabet[i]] = i;
  return values;
}();

class TQzBase64Encoding final : public TQzNetEncoding {
 public:
  std::string EncodeBytesToString(ByteSpan bytes) const override {
    // Prefilled with '=', so the places that a short last group leaves unwritten already are the
    // padding.
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    for (size_t i = 0; i < bytes.size(); i += 3) {
      const size_t count = std::min<size_t>(3, bytes.size() - i);
      const uint32_t group = bytes[i] << 16 | (count > 1 ? bytes[i + 1] << 8 : 0) | (count > 2 ? bytes[i + 2] : 0);
      // A group of `count` bytes fills `count` + 1 digits: the single byte 0x41 gives 16 and 16,
      // and so "QQ==".
      for (size_t digit = 0; digit <= count; ++digit) *out++ = Base64Alphabet[group >> (18 - 6 * digit) & 63];
    }
    return text;
  }

  Bytes DecodeStringToBytes(std::string_view text) const override {
    Bytes bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    uint32_t bits = 0;
    int bitCount = 0;
    bool padded = false;
    for (char c : text) {
      if (const int value = Base64Values[static_cast<uint8_t>(c)]; value >= 0 && !padded) {
        bits = bits << 6 | value;
        bitCount += 6;
        // Fewer than 8 bits stay pending after each digit. Older bits that are shifted out of the
        // 32 have already been written.
        if (bitCount >= 8) bytes.push_back(static_cast<uint8_t>(bits >> (bitCount -= 8)));
      } else if (c == '=') {
        padded = true;
      } else if (!IsBlank(c)) {
        // A digit after an '=' also ends up here, because padding may only be followed by more
        // padding or blanks.
        throw EConvertError("Invalid Base64 text!");
      }
    }
    // Six bits left over mean a lone last digit, which cannot make a byte. Two or four are the
    // filler of a short group and are dropped.
    if (bitCount == 6) throw EConvertError("Invalid Base64 text!");
    return bytes;
  }
};

class TQzHexEncoding final : public TQzNetEncoding {
 public:
  std::string EncodeBytesToString(ByteSpan bytes) const override {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) text.append({digits[byte >> 4], digits[byte & 15]});
    return text;
  }

  Bytes DecodeStringToBytes(std::string_view text) const override {
    Bytes bytes;
    bytes.reserve(text.size() / 2);
    bool half = false;
    for (char c : text) {
      if (IsBlank(c)) continue;
      const int value = HexDigitValue(c);
      if (value < 0) throw EConvertError("Invalid hexadecimal text!");
      // The first digit of a pair opens a new byte and the second shifts it up: "41" goes from
      // 0x04 to 0x41. Blanks may even stand between the two.
      if (!half) bytes.push_back(0);
      bytes.back() = static_cast<uint8_t>(bytes.back() << 4 | value);
      half = !half;
    }
    if (half) throw EConvertError("Invalid hexadecimal text!");
    return bytes;
  }
};

constexpr TQzBase64Encoding Base64Encoding;
constexpr TQzHexEncoding HexEncoding;

}  // namespace

const TQzNetEncoding& TQzNetEncoding::Base64Ex() { return Base64Encoding; }
const TQzNetEncoding& TQzNetEncoding::Hex() { return HexEncoding; }
const TQzNetEncoding& TQzNetEncoding::GetEncoding(TQzBinEncoding encoding) {
  return encoding == beHex ? Hex() : Base64Ex();
}

void TQzNetEncoding::Encode(TStream& source, TStream& destination) const {
  destination.WriteBuffer(Encode(source.ReadToEnd()));
}

void TQzNetEncoding::Decode(TStream& source, TStream& destination) const { Decode(source.ReadToEnd(), destination); }

// The text is decoded in full before anything is written, so invalid text leaves the destination
// untouched.
void TQzNetEncoding::Decode(std::string_view text, TStream& destination) const {
  destination.WriteBuffer(DecodeStringToBytes(text));
}

Bytes QzHashBuffer(ByteSpan data) { return Sha1Digest(data); }

std::string QzHashBuffer(ByteSpan data, TQzBinEncoding encoding) {
  return TQzNetEncoding::GetEncoding(encoding).EncodeBytesToString(Sha1Digest(data));
}

std::string QzHashString(std::string_view text, TQzBinEncoding encoding) {
  return QzHashBuffer(AsBytes(text), encoding);
}

std::string MD5Hash(std::string_view text) {
  // The hex encoder writes upper case, hence the conversion.
  return LowerCase(HexEncoding.EncodeBytesToString(Md5Digest(AsBytes(text))));
}

std::string QzRandomToken() { return HexEncoding.EncodeBytesToString(SecureRandomBytes(16)); }

}  // namespace qz
