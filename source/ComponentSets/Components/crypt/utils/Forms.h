#pragma once

#include "Platform/cryptoapi/Secret.h"
#include "Platform/rtl/Text.h"
#include "common/uQzEncodings.h"
#include "common/uQzStreams.h"
#include "crypt/utils/WideBytes.h"

// Each operation is written once, over bytes. These turn its other forms of input and output into that one.

namespace qz::forms {

inline ByteString Encoded(ByteSpan bytes, TQzBinEncoding encoding) {
  return TQzNetEncoding::GetEncoding(encoding).EncodeA(bytes);
}

inline Bytes Decoded(std::string_view text, TQzBinEncoding encoding) {
  return TQzNetEncoding::GetEncoding(encoding).DecodeStringToBytes(text);
}

inline int64_t Written(ByteSpan bytes, TStream& dest) {
  dest.WriteBuffer(bytes);
  return static_cast<int64_t>(bytes.size());
}

/// These are good until the end of the full expression that calls them.
inline ByteSpan Whole(TStream& stream, std::string&& storage = {}) { return QzStreamToReadBuf(stream, storage); }
inline ByteSpan Rest(TStream& stream, std::string&& storage = {}) { return AsBytes(QzReadRest(stream, storage)); }

}  // namespace qz::forms
