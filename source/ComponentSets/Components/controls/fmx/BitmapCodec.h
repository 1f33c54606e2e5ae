#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Stream.h"
#include "Platform/ui/Graphic.h"

namespace qz::fmx {

QZ_EXCEPTION(ENotImplemented, Exception);

/// The encoder behind the image routines. It only writes: the reading operations raise ENotImplemented.
class TQzBitmapCodecWIC {
 public:
  /// In the container of the extension, in any letter case: ".jpeg" or ".jpg", ".png", ".bmp", ".tif" or ".tiff",
  /// ".gif", ".wmp"; PNG for any other. A quality of 1 to 100 counts for JPEG. False, with nothing written, when the
  /// container has no encoder (".wmp"); a failing encoder raises EInvalidGraphic.
  static bool SaveToStream(TStream& stream, const TBitmap& bitmap, std::string_view extension,
                           int quality = DefaultQuality);
  /// Chooses the container by the file's extension, after dropping its first ".qz": "logo.qzpng" is written as the
  /// PNG file "logo.png".
  static bool SaveToFile(std::string_view fileName, const TBitmap& bitmap, int quality = DefaultQuality);

  [[noreturn]] static void GetImageSize(std::string_view fileName);
  [[noreturn]] static void IsValid(TStream& stream);
  [[noreturn]] static void LoadFromFile(std::string_view fileName, TBitmap& bitmap);
  [[noreturn]] static void LoadFromStream(TStream& stream, TBitmap& bitmap);
  [[noreturn]] static void LoadThumbnailFromFile(std::string_view fileName, float fitWidth, float fitHeight,
                                                 TBitmap& bitmap);
};

}  // namespace qz::fmx
