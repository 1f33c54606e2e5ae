#pragma once

#include <QColor>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Resources.h"
#include "Platform/ui/Graphic.h"
#include "common/uQzEncodings.h"

// The image routines that are the same in both twins, and what the others share.

namespace qz::controls {

/// By the first two bytes of the data, read little-endian: icon, GIF, bitmap, PNG ("image/x-png"), placeable metafile
/// or JPEG. 0xFFFF gives an empty text, and any other word raises EInvalidGraphic.
std::string QzGetImgMimeType(uint16_t firstWord);
std::string QzGetFileExt(uint16_t firstWord);
/// Looks at the stream's position and leaves it there. Fewer than two bytes give an empty text.
std::string QzGetImgMimeType(TStream& stream);
/// Raises EFOpenError when there is no such file.
std::string QzGetImgMimeType(std::string_view fileName);
/// For the format that the graphic saves itself in. Null, or an empty graphic, gives an empty text.
std::string QzGetImgMimeType(const TGraphic* graphic);
std::string QzGetFileExt(const TGraphic* graphic);

/// The SHA-1 digest of the saved graphic, in Base64.
std::string QzHashGraphic(const TGraphic& graphic);
ByteString QzImageToBase64(const TGraphic& graphic);

/// The first word at the stream's position, which does not move; 0xFFFF when there is none.
uint16_t PeekWord(TStream& stream);
std::string SavedBytes(const TGraphic& graphic);
/// Replaces the bytes from the stream's position on with what `convert` makes of them, once that is ready.
void ReplaceRest(TStream& stream, const std::function<std::string(std::string_view)>& convert);
/// An image of that size and colour, with `picture` drawn at its top left or stretched over it.
QImage DrawOn(QSize size, QColor background, const QImage& picture);
QImage StretchOn(QSize size, QColor background, const QImage& picture);
[[noreturn]] void FailMimeType(std::string_view mimeType);

}  // namespace qz::controls
