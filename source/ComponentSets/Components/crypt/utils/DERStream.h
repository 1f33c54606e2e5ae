#pragma once

#include "common/uQzStreams.h"

namespace qz {

void ReverseBytes(std::span<uint8_t> bytes);

/// Reads and writes the DER of RSA keys; no element is longer than 65535 bytes. Reading past the end raises EReadError.
/// The content is wiped at the end.
///
/// DER is written back to front: content, then length, then tag, and the last element first. An enclosing element's
/// length is then simply the stream's size. Reverse turns the result the right way round.
class TDERStream : public TQzMemoryStream {
 public:
  using TQzMemoryStream::TQzMemoryStream;
  ~TDERStream() override;

  void SkipNulls();
  /// Also swallows the zeros that the content starts with, and returns the length of the rest.
  uint16_t ReadLength();
  /// An INTEGER's magnitude, least significant byte first.
  Bytes ReadUnsignedInt();

  void WriteLength(uint16_t length);
  /// The value is taken as unsigned.
  void WriteUnsignedInt(int64_t value);
  /// An INTEGER of a magnitude that is least significant byte first. Its leading zeros are not removed.
  void WriteIntBuf(ByteSpan magnitude);
  void Reverse();
};

}  // namespace qz
