#pragma once

#include "Platform/rtl/Rtti.h"
#include "controls/shared/Graphics.h"

namespace qz::vcl {

using controls::QzGetFileExt;
using controls::QzGetImgMimeType;
using controls::QzHashGraphic;
using controls::QzImageToBase64;

/// The graphic classes for GIF, PNG and JPEG 2000 data. They are null until the application sets them, as in
/// `PngImageClass = TypeOf<TPNGImage>()`.
extern TClass GifImageClass, PngImageClass, Jp2ImageClass;

/// Loads the image at the stream's position into a graphic of the class for its format. Where that class is null, or
/// the format unknown, the class registered as "TImagingPNG", "TImagingJpeg" (JPEG 2000) or "TImagingGraphic" serves;
/// EInvalidGraphic is raised when there is none. Data that starts with two zero bytes is JPEG 2000 when the stream
/// holds its signature at **offset 4 from the stream's start**, and an icon otherwise.
std::unique_ptr<TGraphic> QzCreateImage(TStream& stream);
std::unique_ptr<TGraphic> QzCreateImage(const ByteString& text, TQzBinEncoding encoding);
std::unique_ptr<TGraphic> QzCreateImage(TModuleInstance instance, std::string_view resourceName);
std::unique_ptr<TGraphic> QzCreateImage(std::string_view fileName, TFileMode mode);

std::unique_ptr<TBitmap> QzCreateBitmap(const ByteString& text, TQzBinEncoding encoding);
/// The icon on white. Another size crops or pads it; it is never scaled.
std::unique_ptr<TBitmap> QzCreateBitmap(const TIcon& icon);
std::unique_ptr<TBitmap> QzCreateBitmap(const TIcon& icon, int width, int height);
/// A quality runs from 1 to 100.
std::unique_ptr<TJPEGImage> QzCreateJpeg(const TBitmap& bitmap, int quality);

/// Replace the image at the stream's position, and all after it. If they raise, the stream is as it was.
void QzConvertBmpToJpeg(TStream& stream, int quality);
void QzConvertJpegToBmp(TStream& stream);

/// The desktop's icon for a file or folder, 32 or 16 pixels square.
QImage QzGetShellImage(std::string_view path, bool largeIcon, bool openIcon);
/// The small icon of the program that last opened files of a MIME type, as GetSystemSettings tells; null when none has.
std::unique_ptr<TBitmap> QzCreateShellImage(std::string_view mimeType);

void QzConvertBitmapTo8BitGrayscale(TBitmap& bitmap);
/// The graphic, stretched over a white bitmap of that size.
std::unique_ptr<TBitmap> QzResizeImage(const TGraphic& graphic, int width, int height);
void QzResizeImage(const TGraphic& graphic, TBitmap& bitmap, int width, int height);

/// rdVertical swaps top and bottom, rdHorizontal left and right.
enum class TQzRotateDirection { rdNone, rdClockWise, rdCounterClockWise, rdVertical, rdHorizontal };
using enum TQzRotateDirection;

/// With a null target the source itself is turned.
void QzRotateImage(TBitmap& source, TBitmap* target, TQzRotateDirection direction);

/// Writes the graphic, drawn on white, as "image/bmp", "image/jpeg", "image/gif" or "image/x-png" (not "image/png").
/// The last two raise EAssertionFailed while their class variable is null, and any other type EInvalidGraphic.
void QzSaveImageToStream(const TGraphic& graphic, TStream& stream, std::string_view mimeType);

}  // namespace qz::vcl
