/*
 * Converts between streams of bytes and text in a code page. The reading functions meet in
 * QzReadRest, which borrows the bytes of a stream in memory and copies those of any other;
 * QzReadText then drops the byte order mark and decodes what is left. The string stream loads
 * through the same path, and encodes the text again in its own code page.
 */
#include "common/uQzStreams.h"

#include <algorithm>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzMemoryStream) { t.Name("uQzStreams.TQzMemoryStream"); }
QZ_DESCRIBE_CLASS(TQzStringStream) { t.Name("uQzStreams.TQzStringStream"); }
QZ_DESCRIBE_CLASS(TQzViewStream) { t.Name("uQzStreams.TQzViewStream"); }

uint32_t TQzMemoryStream::ReadInteger(size_t size) {
  // Bytes that are not read stay zero, so a short integer needs no masking: 34 12 read with size 2
  // gives 0x1234.
  uint8_t bytes[4] = {};
  ReadBuffer(bytes, size);
  // The cast keeps the top byte from being shifted into the sign bit of an int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void TQzMemoryStream::WriteInteger(uint32_t value, size_t size) {
  uint8_t bytes[4];
  // The low byte comes first, so writing only the first `size` bytes drops the high ones.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> 8 * i);
  WriteBuffer(bytes, size);
}

TQzStringStream::TQzStringStream(std::string_view text, TCodePage codePage)
    : TQzMemoryStream(EncodeText(text, codePage)), FCodePage(codePage) {}

TQzStringStream::TQzStringStream(ByteString bytes, TCodePage codePage)
    : TQzMemoryStream(std::move(bytes.str())), FCodePage(codePage) {}

std::string TQzStringStream::StringData(TCodePage codePage) const {
  // Between two different code pages the bytes pass through ordinary text; in the stream's own
  // they are returned untouched.
  return codePage == FCodePage ? std::string(View()) : EncodeText(DecodeText(View(), FCodePage), codePage);
}

std::u16string TQzStringStream::GetWString() const { return ToUtf16(StringData()); }

void TQzStringStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  // The text is complete before Clear, so a source that fails to read leaves the old content in
  // place.
  const std::string text = QzReadText(source);
  Clear();
  Add(text);
  SetPosition(0);
}

void TQzStringStream::LoadFromFile(std::string_view fileName) {
  TFileStream file(fileName);
  LoadFromStream(file);
}

TCodePage QzGetCodePage(TStream& stream) {
  char start[cQzUTF8.size()];
  std::string_view bytes(start, stream.ReadUpTo(start, sizeof start));
  const TCodePage codePage = QzSkipByteOrderMark(bytes);
  // What remains in `bytes` was read but is not part of the mark, so the stream steps back over
  // it. After FF FE 41 one byte remains and the position ends at 2.
  stream.Seek(-static_cast<int64_t>(bytes.size()), soCurrent);
  return codePage;
}

TCodePage QzSkipByteOrderMark(std::string_view& bytes, TCodePage codePage) {
  const TCodePage marked = DetectByteOrderMark(bytes);
  // In UTF-16 the bytes of UTF-8's mark are an ordinary character.
  if (marked == cpDefault || (marked == cpUTF8 && (codePage == cpUTF16 || codePage == cpUTF16BE))) return codePage;
  bytes.remove_prefix(ByteOrderMark(marked).size());
  return marked;
}

std::string_view QzReadRest(TStream& stream, std::string& storage) {
  std::string_view bytes;
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    bytes = memory->View();
  } else if (auto* view = dynamic_cast<TQzViewStream*>(&stream)) {
    bytes = view->View();
  } else {
    // The view returned points into `storage`, which must therefore outlive it.
    return storage = stream.ReadToEnd();
  }
  // The position is taken before the seek moves it, and limited to the size because substr raises
  // beyond the end.
  const size_t position = std::min<size_t>(stream.GetPosition(), bytes.size());
  stream.Seek(0, soEnd);
  return bytes.substr(position);
}

ByteSpan QzStreamToReadBuf(TStream& stream, std::string& storage) {
  stream.SetPosition(0);
  return AsBytes(QzReadRest(stream, storage));
}

std::string QzStreamToAnsiString(TStream& stream) {
  stream.SetPosition(0);
  return stream.ReadToEnd();
}

std::string QzReadText(TStream& stream, TCodePage codePage) {
  std::string storage;
  std::string_view bytes = QzReadRest(stream, storage);
  codePage = QzSkipByteOrderMark(bytes, codePage);
  return DecodeText(bytes, codePage);
}

void QzWriteText(TStream& stream, std::string_view text, TCodePage codePage, bool writeBOM) {
  if (writeBOM) stream.WriteBuffer(ByteOrderMark(codePage));
  // Valid UTF-8 is written as it stands, without an encoded copy; invalid text takes the path
  // through EncodeText.
  if (IsUtf8(codePage) && IsValidUtf8(text)) return stream.WriteBuffer(text);
  stream.WriteBuffer(EncodeText(text, codePage));
}

}  // namespace qz
