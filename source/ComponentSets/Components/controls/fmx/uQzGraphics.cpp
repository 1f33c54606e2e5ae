/*
 * Creates, converts, resizes and saves bitmaps. Streams, encoded text, resources and files are all
 * read into bytes first and then share Decode. Saving by MIME type goes through the codec, while
 * the two stream conversions write what controls::SavedBytes returns.
 */
#include "controls/fmx/uQzGraphics.h"

#include "controls/fmx/BitmapCodec.h"

namespace qz::fmx {
namespace {

const char* ExtensionOfMimeType(std::string_view mimeType) {
  if (mimeType == "image/bmp") return ".bmp";
  if (mimeType == "image/jpeg") return ".jpeg";
  if (mimeType == "image/gif") return ".gif";
  if (mimeType == "image/x-png") return ".png";
  if (mimeType == "image/tiff") return ".tiff";
  // No return follows, so this call must not come back.
  controls::FailMimeType(mimeType);
}

std::unique_ptr<TBitmap> Decode(std::string_view bytes) { return std::make_unique<TBitmap>(DecodeImage(bytes)); }

}  // namespace

std::unique_ptr<TBitmap> QzCreateImage(TStream& stream) { return Decode(stream.ReadToEnd()); }

std::unique_ptr<TBitmap> QzCreateImage(const ByteString& text, TQzBinEncoding encoding) {
  return Decode(TQzNetEncoding::GetEncoding(encoding).Decode(text.str()));
}

std::unique_ptr<TBitmap> QzCreateImage(TModuleInstance instance, std::string_view resourceName) {
  return Decode(LoadResource(instance, resourceName));
}

std::unique_ptr<TBitmap> QzCreateImage(std::string_view fileName, TFileMode mode) {
  return Decode(TFileStream(fileName, mode).ReadToEnd());
}

// Encodes and decodes again, so the losses of the compression end up in the pixels of a plain
// bitmap.
std::unique_ptr<TBitmap> QzCreateJpeg(const TBitmap& bitmap, int quality) {
  TMemoryStream jpeg;
  TQzBitmapCodecWIC::SaveToStream(jpeg, bitmap, ".jpeg", quality);
  return Decode(jpeg.View());
}

void QzConvertBmpToJpeg(TStream& stream, int quality) {
  // The old image is decoded, passed through JPEG and saved again inside the callback, which
  // returns the bytes to put in its place.
  controls::ReplaceRest(
      stream, [&](std::string_view image) { return controls::SavedBytes(*QzCreateJpeg(*Decode(image), quality)); });
}

void QzConvertJpegToBmp(TStream& stream) {
  controls::ReplaceRest(stream, [](std::string_view image) { return controls::SavedBytes(*Decode(image)); });
}

std::unique_ptr<TBitmap> QzResizeImage(const TBitmap& graphic, int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  QzResizeImage(graphic, *bitmap, width, height);
  return bitmap;
}

void QzResizeImage(const TBitmap& graphic, TBitmap& bitmap, int width, int height) {
  bitmap.SetImage(controls::StretchOn({width, height}, Qt::transparent, graphic.GetImage()));
}

void QzSaveImageToStream(const TBitmap& graphic, TStream& stream, std::string_view mimeType) {
  // The result needs no test: false comes only for ".wmp", which ExtensionOfMimeType does not
  // return.
  TQzBitmapCodecWIC::SaveToStream(stream, graphic, ExtensionOfMimeType(mimeType));
}

}  // namespace qz::fmx
