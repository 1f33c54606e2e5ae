#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Stream.h"

namespace qz {

/// The byte order marks.
inline constexpr std::string_view cQzUTF8 = "\xEF\xBB\xBF";
inline constexpr std::string_view cQzUTF16LE = "\xFF\xFE";

/// A memory stream that also reads and writes little-endian integers. Reading past the end raises EReadError.
class TQzMemoryStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;

  QZ_DECLARE_CLASS(TQzMemoryStream);

  uint8_t ReadByte() { return static_cast<uint8_t>(ReadInteger(1)); }
  uint16_t ReadWord() { return static_cast<uint16_t>(ReadInteger(2)); }
  uint32_t ReadLongWord() { return ReadInteger(4); }
  void WriteByte(uint8_t value) { WriteInteger(value, 1); }
  void WriteWord(uint16_t value) { WriteInteger(value, 2); }
  void WriteLongWord(uint32_t value) { WriteInteger(value, 4); }

 private:
  uint32_t ReadInteger(size_t size);
  void WriteInteger(uint32_t value, size_t size);
};

/// A memory stream whose bytes are text in one code page, without a byte order mark.
class TQzStringStream : public TQzMemoryStream {
 public:
  explicit TQzStringStream(TCodePage codePage = cpUTF8) : FCodePage(codePage) {}
  /// These start at position 0. Text is converted to the code page; a byte string is taken to be in it already.
  explicit TQzStringStream(std::string_view text, TCodePage codePage = cpUTF8);
  TQzStringStream(ByteString bytes, TCodePage codePage);

  QZ_DECLARE_CLASS(TQzStringStream);

  TCodePage GetCodePage() const { return FCodePage; }
  /// Writes text at the position.
  void Add(std::string_view text) { WriteBuffer(EncodeText(text, FCodePage)); }
  /// The whole content in the given code page; by default as ordinary text.
  std::string StringData(TCodePage codePage = cpUTF8) const;
  std::u16string GetWString() const;

  /// Replace the content with the source's text and rewind. A source without a byte order mark is taken as UTF-8.
  void LoadFromStream(TStream& source);
  void LoadFromFile(std::string_view fileName);

 private:
  TCodePage FCodePage;
};

/// A stream that reads borrowed bytes, which must outlive it unchanged, so that reading a text in memory copies
/// nothing. Writing and resizing raise.
class TQzViewStream : public TStream {
 public:
  /// Starts at position 0.
  explicit TQzViewStream(std::string_view bytes) : FBytes(bytes) {}

  QZ_DECLARE_CLASS(TQzViewStream);

  size_t Read(void* buffer, size_t count) override { return ReadBytes(FBytes, FPosition, buffer, count); }
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    return SeekBytes(FBytes.size(), FPosition, offset, origin);
  }
  int64_t GetSize() override { return static_cast<int64_t>(FBytes.size()); }

  std::string_view View() const { return FBytes; }

 private:
  std::string_view FBytes;
  size_t FPosition = 0;
};

/// The code page that a byte order mark at the stream's position announces, leaving the stream after
/// the mark. Without a mark the result is 0 and the position stays.
TCodePage QzGetCodePage(TStream& stream);
/// Drops a leading byte order mark and returns the code page to read the rest in: the mark's, else the one given.
/// Bytes said to be UTF-16 stay so.
TCodePage QzSkipByteOrderMark(std::string_view& bytes, TCodePage codePage = cpDefault);

/// The bytes from the position to the end, where the stream is left: a memory or view stream's own, else a copy in
/// `storage`.
std::string_view QzReadRest(TStream& stream, std::string& storage);
/// The same for the whole content, wherever the stream stands.
ByteSpan QzStreamToReadBuf(TStream& stream, std::string& storage);
/// A copy of the whole content, unconverted.
std::string QzStreamToAnsiString(TStream& stream);

/// The rest of a stream as text, read in the code page of its byte order mark or else in the one given.
std::string QzReadText(TStream& stream, TCodePage codePage = cpDefault);
/// Writes text in a code page. Only UTF-16 and cpUTF8 have a byte order mark to write.
void QzWriteText(TStream& stream, std::string_view text, TCodePage codePage, bool writeBOM = false);

}  // namespace qz
