/*
 * Keeps a list of descriptions beside the pictures of an image list and stores both in a stream.
 * The descriptions are written as a count, a start tag, one tagged string each and an end tag; the
 * pictures follow. Writing picks the shortest form for each value, and reading accepts whichever
 * form its tag announces. Sizes found in a stream are compared with the bytes left before memory
 * is claimed for them.
 */
#include "controls/vcl/uQzDescriptionImageList.h"

#include <QtEndian>
#include <algorithm>
#include <utility>

#include "Platform/rtl/CodePage.h"
#include "Platform/rtl/Text.h"

namespace qz::vcl {
namespace {

// Each stored value starts with one of these.
enum class TTag : uint8_t {
  ListEnd = 0x00,
  ListStart = 0x01,
  Int8 = 0x02,
  Int16 = 0x03,
  Int32 = 0x04,
  Utf16 = 0x12,
  Utf8 = 0x14,
};

// The value is stored in little-endian order on every machine, right after its tag; Read undoes
// the conversion.
template <class T>
void Write(TStream& stream, TTag tag, T value) {
  value = qToLittleEndian(value);
  stream.WriteBuffer(&tag, sizeof tag);
  stream.WriteBuffer(&value, sizeof value);
}

void Write(TStream& stream, TTag tag) { stream.WriteBuffer(&tag, sizeof tag); }

// The narrowest type that holds the value is used: 100 takes two bytes with its tag, 200 takes
// three and 40000 takes five.
void WriteInteger(TStream& stream, int value) {
  if (std::in_range<int8_t>(value)) return Write<int8_t>(stream, TTag::Int8, value);
  if (std::in_range<int16_t>(value)) return Write<int16_t>(stream, TTag::Int16, value);
  Write<int32_t>(stream, TTag::Int32, value);
}

void WriteString(TStream& stream, std::string_view text) {
  const std::string utf8 = EncodeText(text, cpUTF8);
  const std::string utf16 = EncodeText(text, cpUTF16);
  // The shorter encoding wins, and a tie goes to UTF-16. "abc" is 3 bytes against 6 and is stored
  // as UTF-8; "€€" is 6 against 4 and is stored as UTF-16. The length counts bytes for UTF-8 but
  // 16-bit units for UTF-16, here 2.
  const bool narrow = utf8.size() < utf16.size();
  Write<int32_t>(stream, narrow ? TTag::Utf8 : TTag::Utf16, narrow ? utf8.size() : utf16.size() / 2);
  stream.WriteBuffer(narrow ? utf8 : utf16);
}

[[noreturn]] void FailValue() { throw EReadError("Invalid property value"); }

template <class T>
T Read(TStream& stream) {
  T value;
  stream.ReadBuffer(&value, sizeof value);
  return qFromLittleEndian(value);
}

TTag ReadTag(TStream& stream) { return TTag{Read<uint8_t>(stream)}; }

int ReadInteger(TStream& stream) {
  switch (ReadTag(stream)) {
    case TTag::Int8: return Read<int8_t>(stream);
    case TTag::Int16: return Read<int16_t>(stream);
    case TTag::Int32: return Read<int32_t>(stream);
    default: FailValue();
  }
}

// A stored count is only believed when the stream could hold that much.
size_t Checked(TStream& stream, int64_t count) {
  if (count < 0 || count > stream.GetSize() - stream.GetPosition()) throw EReadError("Stream read error");
  return static_cast<size_t>(count);
}

std::string ReadString(TStream& stream, TTag tag) {
  if (tag != TTag::Utf8 && tag != TTag::Utf16) FailValue();
  // Held in 64 bits so that doubling the largest 32-bit length below cannot overflow before
  // Checked sees it.
  const int64_t length = Read<int32_t>(stream);
  std::string bytes(Checked(stream, tag == TTag::Utf8 ? length : 2 * length), '\0');
  stream.ReadBuffer(bytes.data(), bytes.size());
  return DecodeText(bytes, tag == TTag::Utf8 ? cpUTF8 : cpUTF16);
}

}  // namespace

int TQzDescriptionImageList::Add(std::string_view description, TBitmap& image) {
  image.SetTransparent(true);
  const int index = AddMasked(image.Render());
  // A rejected picture adds no description, otherwise every later description would be one index
  // too high.
  if (index != -1) FDescriptions.Add(description);
  return index;
}

int TQzDescriptionImageList::getImageIndex(std::string_view code) const {
  const std::string_view sought = Trim(code);
  const auto found =
      std::ranges::find_if(FDescriptions, [&](const std::string& item) { return UnicodeSameText(item, sought); });
  return found == FDescriptions.end() ? -1 : static_cast<int>(found - FDescriptions.begin());
}

void TQzDescriptionImageList::SaveToStream(TStream& stream) const {
  SaveDescriptionsToStream(stream);
  SaveImageListToStream1(stream);
}

void TQzDescriptionImageList::LoadFromStream(TStream& stream) {
  // Both halves are emptied before reading, so a load that fails does not bring the earlier
  // contents back.
  FDescriptions.Clear();
  Clear();
  LoadDescriptionsFromStream(stream);
  LoadImageListFromStream1(stream);
}

void TQzDescriptionImageList::SaveDescriptionsToStream(TStream& stream) const {
  WriteInteger(stream, FDescriptions.GetCount());
  Write(stream, TTag::ListStart);
  for (const std::string& description : FDescriptions) WriteString(stream, description);
  Write(stream, TTag::ListEnd);
}

void TQzDescriptionImageList::LoadDescriptionsFromStream(TStream& stream) {
  // The count only has to be plausible; the end tag decides how many strings are read. A
  // well-formed list passes, since each string takes at least five bytes, one for the tag and four
  // for the length.
  Checked(stream, ReadInteger(stream));
  if (ReadTag(stream) != TTag::ListStart) FailValue();
  // Collected apart from FDescriptions, so that malformed data raises before the current
  // descriptions are replaced.
  TStringList loaded;
  for (TTag tag = ReadTag(stream); tag != TTag::ListEnd; tag = ReadTag(stream)) loaded.Add(ReadString(stream, tag));
  FDescriptions.Assign(loaded);
}

}  // namespace qz::vcl
