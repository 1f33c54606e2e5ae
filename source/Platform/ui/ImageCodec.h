#pragma once

#include <QImage>
#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"

namespace qz {

QZ_EXCEPTION(EInvalidGraphic, Exception);

/// A quality that leaves the choice to the encoder, as does any other outside 1 to 100.
inline constexpr int DefaultQuality = 0;

// A format is named in lower case: "bmp", "gif", "ico", "jpeg", "png", "tiff".

/// Raises EInvalidGraphic when the format has no encoder or the encoder fails, as it does for an empty image. Only
/// JPEG has a quality. GIF keeps up to 256 colours exactly and dithers more.
std::string EncodeImage(const QImage& image, const char* format, int quality = DefaultQuality);

/// Without a format the data decides. Raises EInvalidGraphic.
QImage DecodeImage(std::string_view bytes, const char* format = nullptr);

}  // namespace qz
