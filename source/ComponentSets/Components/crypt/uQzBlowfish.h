#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Stream.h"
#include "common/uQzEncodings.h"

// Blowfish in ECB mode, for data that is already stored that way: equal blocks give equal ciphertext, and nothing shows
// that it was changed. A key has 4 to 56 bytes; any other raises, unless there is no data. Any thread may call these.

namespace qz {

/// How the n bytes that a last block lacks are filled. Data that ends on a whole block is never padded.
enum class TPadding : uint8_t {
  /// n, n, n
  padCount,
  /// 0x80, n, n
  pad80,
  /// 0, 0, n
  padZeroCount,
  padZero,
  padSpace,
};
using enum TPadding;

/// No routine takes a mode: all work as coECB.
enum class TCipherOp : uint8_t { coECB, coCBC, coCFB, coOFB };
using enum TCipherOp;

/// From the source's position to the destination's. The padding is **written at the end of the source**, which grows
/// by it (and must be able to). It makes the bytes from the position whole blocks: a source that starts elsewhere
/// than 0 still loses nothing.
void QzBlowFishEnc(const ByteString& key, TStream& source, TStream& dest, TPadding padding);
ByteString QzBlowFishEnc(const ByteString& key, const ByteString& data, TQzBinEncoding encoding, TPadding padding);
/// Enciphers the text's UTF-16LE bytes.
ByteString QzBlowFishEnc(const ByteString& key, std::u16string_view data, TQzBinEncoding encoding, TPadding padding);

/// Removes no padding, and ignores a partial block at the end.
void QzBlowFishDec(const ByteString& key, TStream& source, TStream& dest);
/// `output` is cut to `origSize` of its characters. With 0 its trailing zeros are dropped instead, which undoes only
/// padZero. Empty data leaves it as it was.
void QzBlowFishDec(const ByteString& key, const ByteString& data, TQzBinEncoding encoding, ByteString& output,
                   uint32_t origSize = 0);
void QzBlowFishDec(const ByteString& key, const ByteString& data, TQzBinEncoding encoding, std::u16string& output,
                   uint32_t origSize = 0);

}  // namespace qz
