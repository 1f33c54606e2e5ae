/*
 * Writes bitmaps in a format chosen by file extension. SaveToFile works out the final name and
 * encodes through SaveToStream into memory; the reading functions all end in NotImplemented, which
 * throws.
 */
#include "controls/fmx/BitmapCodec.h"

#include "Platform/rtl/Text.h"

namespace qz::fmx {
namespace {

/// The encoder's name, or null for a container that has none here.
const char* FormatOfExtension(std::string_view extension) {
  const std::string lower = LowerCase(extension);
  if (lower == ".jpeg" || lower == ".jpg") return "jpeg";
  if (lower == ".bmp") return "bmp";
  if (lower == ".tif" || lower == ".tiff") return "tiff";
  if (lower == ".gif") return "gif";
  // Null makes SaveToStream return false before it touches the stream.
  if (lower == ".wmp") return nullptr;
  return "png";
}

[[noreturn]] void NotImplemented(const char* operation) {
  throw ENotImplemented(Format("The TQzBitmapCodecWIC.%s() has not been implemented!", operation));
}

}  // namespace

bool TQzBitmapCodecWIC::SaveToStream(TStream& stream, const TBitmap& bitmap, std::string_view extension, int quality) {
  const char* format = FormatOfExtension(extension);
  if (!format) return false;
  stream.WriteBuffer(EncodeImage(bitmap.GetImage(), format, quality));
  return true;
}

bool TQzBitmapCodecWIC::SaveToFile(std::string_view fileName, const TBitmap& bitmap, int quality) {
  std::string name(fileName);
  // Stopping at a slash as well keeps a dot in a folder name from counting: "a.b/logo" has no
  // extension and is written as PNG.
  const size_t dot = name.find_last_of("./");
  std::string extension = dot != name.npos && name[dot] == '.' ? name.substr(dot) : std::string();
  name.resize(name.size() - extension.size());
  // Searches a lower-case copy but erases from the original, so ".QZpng" becomes ".png" and the
  // remaining letters keep their case.
  if (const size_t qz = LowerCase(extension).find(".qz"); qz != extension.npos) extension.erase(qz + 1, 2);
  // Encoding into memory first means that a missing or failing encoder leaves an existing file as
  // it was.
  TMemoryStream encoded;
  if (!SaveToStream(encoded, bitmap, extension, quality)) return false;
  encoded.SaveToFile(name + extension);
  return true;
}

void TQzBitmapCodecWIC::GetImageSize(std::string_view) { NotImplemented("GetImageSize"); }

void TQzBitmapCodecWIC::IsValid(TStream&) { NotImplemented("IsValid"); }

void TQzBitmapCodecWIC::LoadFromFile(std::string_view, TBitmap&) { NotImplemented("LoadFromFile"); }

void TQzBitmapCodecWIC::LoadFromStream(TStream&, TBitmap&) { NotImplemented("LoadFromStream"); }

void TQzBitmapCodecWIC::LoadThumbnailFromFile(std::string_view, float, float, TBitmap&) {
  NotImplemented("LoadThumbnailFromFile");
}

}  // namespace qz::fmx
