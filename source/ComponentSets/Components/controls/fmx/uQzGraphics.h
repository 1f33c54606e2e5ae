#pragma once

#include "controls/shared/Graphics.h"

namespace qz::fmx {

using controls::QzGetFileExt;
using controls::QzGetImgMimeType;
using controls::QzHashGraphic;
using controls::QzImageToBase64;

/// Decodes the image at the stream's position, whatever its format. Raises EInvalidGraphic.
std::unique_ptr<TBitmap> QzCreateImage(TStream& stream);
std::unique_ptr<TBitmap> QzCreateImage(const ByteString& text, TQzBinEncoding encoding);
std::unique_ptr<TBitmap> QzCreateImage(TModuleInstance instance, std::string_view resourceName);
std::unique_ptr<TBitmap> QzCreateImage(std::string_view fileName, TFileMode mode);

inline std::unique_ptr<TBitmap> QzCreateBitmap(const ByteString& text, TQzBinEncoding encoding) {
  return QzCreateImage(text, encoding);
}
/// The bitmap as it looks after JPEG compression at a quality of 1 to 100. Like any bitmap it saves as PNG.
std::unique_ptr<TBitmap> QzCreateJpeg(const TBitmap& bitmap, int quality);

/// Replace the image at the stream's position, and all after it, with a bitmap **saved as bitmaps save themselves, in
/// PNG**: the first as it looks after JPEG compression at that quality, the second as it is. Any format is read. If
/// they raise, the stream is as it was.
void QzConvertBmpToJpeg(TStream& stream, int quality);
void QzConvertJpegToBmp(TStream& stream);

/// Stretches the graphic to that size and keeps its transparency.
std::unique_ptr<TBitmap> QzResizeImage(const TBitmap& graphic, int width, int height);
void QzResizeImage(const TBitmap& graphic, TBitmap& bitmap, int width, int height);

/// Writes "image/bmp", "image/jpeg", "image/gif", "image/tiff" or "image/x-png" (not "image/png"). Any other type, and
/// an encoder that is missing or fails, raises EInvalidGraphic.
void QzSaveImageToStream(const TBitmap& graphic, TStream& stream, std::string_view mimeType);

}  // namespace qz::fmx
