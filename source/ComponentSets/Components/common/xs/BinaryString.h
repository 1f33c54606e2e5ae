#pragma once

#include "Platform/rtl/Stream.h"
#include "Platform/rtl/Variant.h"
#include "common/uQzEncodings.h"
#include "common/xs/AnySimpleType.h"

namespace qz {

template <TQzBinEncoding Encoding>
struct TXsBinaryStringEncoding {
  /// Writes at the stream's position. Raises EConvertError for text that is not in the encoding.
  static void DecodeToStream(TStream& stream, const ByteString& value) {
    TQzNetEncoding::GetEncoding(Encoding).Decode(value.str(), stream);
  }
  /// Reads from the stream's position to its end.
  static ByteString EncodeFromStream(TStream& stream) {
    return ByteString(TQzNetEncoding::GetEncoding(Encoding).Encode(stream.ReadToEnd()));
  }
};

using TXsBinaryStringB64Encoding = TXsBinaryStringEncoding<beBase64>;
using TXsBinaryStringHexEncoding = TXsBinaryStringEncoding<beHex>;

/// Nullable binary data. The value is its text in the encoding E, which is not checked until it is decoded.
template <class E>
class TXsBinaryString : public TXsAnySimpleType<ByteString> {
 public:
  using TXsAnySimpleType::TXsAnySimpleType;

  /// Joins the encoded texts, not the data they stand for. Null stays null.
  TXsBinaryString operator+(const ByteString& right) const {
    return IsNull() ? TXsBinaryString() : TXsBinaryString(ByteString(GetValue().str() + right.str()));
  }

  void SaveBinaryData(TStream& stream) const { E::DecodeToStream(stream, GetValue()); }
  void LoadBinaryData(TStream& stream) { Create(E::EncodeFromStream(stream)); }

  Variant ToVariant() const { return IsNull() ? Variant::Null() : Variant(GetValue()); }
};

using TXsBase64Binary = TXsBinaryString<TXsBinaryStringB64Encoding>;
using TXsHexBinary = TXsBinaryString<TXsBinaryStringHexEncoding>;

void Describe(Type<TXsBase64Binary>& t);
void Describe(Type<TXsHexBinary>& t);

}  // namespace qz
