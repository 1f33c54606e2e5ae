/*
 * Recognises image data by its first two bytes, and hashes, encodes and paints graphics. The
 * overloads for MIME types and extensions funnel into one table lookup, after PeekWord has reduced
 * a file, stream or graphic to a word. A graphic is saved to memory for this, and its hash and
 * Base64 text are made from the same kind of saved bytes.
 */
#include "controls/shared/Graphics.h"

#include <QFileInfo>
#include <QPainter>
#include <QtEndian>

#include "Platform/ui/Strings.h"

namespace qz::controls {
namespace {

// Stands for data shorter than two bytes. Because the value is also a key in the table, the lookup
// returns empty texts for it instead of raising.
constexpr uint16_t NoImage = 0xFFFF;

struct TImageKind {
  uint16_t FirstWord;
  const char* MimeType;
  const char* Extension;
};

// The low byte comes first in the data: a bitmap starts with "BM", bytes 42 4D, which read as
// 0x4D42.
constexpr TImageKind ImageKinds[] = {
    {0x0000, "image/vnd.microsoft.icon", ".ico"},
    {0x4947, "image/gif", ".gif"},
    {0x4D42, "image/bmp", ".bmp"},
    {0x5089, "image/x-png", ".png"},
    {0xCDD7, "image/x-wmf", ".wmf"},
    {0xD8FF, "image/jpeg", ".jpg"},
    {NoImage, "", ""},
};

const TImageKind& KindOf(uint16_t firstWord, const char* failure) {
  const auto kind = std::ranges::find(ImageKinds, firstWord, &TImageKind::FirstWord);
  if (kind == std::end(ImageKinds)) throw EInvalidGraphic(failure);
  return *kind;
}

uint16_t FirstWordOf(const TGraphic* graphic) {
  TMemoryStream saved(graphic ? SavedBytes(*graphic) : std::string());
  return PeekWord(saved);
}

}  // namespace

std::string QzGetImgMimeType(uint16_t firstWord) { return KindOf(firstWord, "Unknown MIME type!").MimeType; }

std::string QzGetFileExt(uint16_t firstWord) { return KindOf(firstWord, "Unknown Image type!").Extension; }

std::string QzGetImgMimeType(TStream& stream) { return QzGetImgMimeType(PeekWord(stream)); }

std::string QzGetImgMimeType(std::string_view fileName) {
  if (!QFileInfo(ToQString(fileName)).isFile()) throw EFOpenError(Format(R"(There is no file "%s"!)", fileName));
  TFileStream file(fileName);
  return QzGetImgMimeType(file);
}

std::string QzGetImgMimeType(const TGraphic* graphic) { return QzGetImgMimeType(FirstWordOf(graphic)); }

std::string QzGetFileExt(const TGraphic* graphic) { return QzGetFileExt(FirstWordOf(graphic)); }

std::string QzHashGraphic(const TGraphic& graphic) { return QzHashBuffer(AsBytes(SavedBytes(graphic)), beBase64); }

ByteString QzImageToBase64(const TGraphic& graphic) {
  return TQzNetEncoding::Base64Ex().EncodeA(AsBytes(SavedBytes(graphic)));
}

uint16_t PeekWord(TStream& stream) {
  const int64_t start = stream.GetPosition();
  quint16_le word;
  const bool complete = stream.ReadUpTo(&word, sizeof word) == sizeof word;
  // Restored before the length is judged, so a stream that is too short keeps its position as
  // well.
  stream.SetPosition(start);
  return complete ? uint16_t{word} : NoImage;
}

std::string SavedBytes(const TGraphic& graphic) {
  TMemoryStream saved;
  graphic.SaveToStream(saved);
  return saved.Take();
}

void ReplaceRest(TStream& stream, const std::function<std::string(std::string_view)>& convert) {
  const int64_t start = stream.GetPosition();
  // The conversion runs before the first write, so an exception from it leaves the old bytes
  // intact.
  const std::string replacement = convert(stream.ReadToEnd());
  stream.SetPosition(start);
  stream.WriteBuffer(replacement);
  // Cuts off the old tail: with 100 bytes, position 20 and a replacement of 30, the stream ends at
  // 50.
  stream.SetSize(stream.GetPosition());
}

QImage DrawOn(QSize size, QColor background, const QImage& picture) {
  if (size.isEmpty()) return {};
  QImage canvas(size, background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) throw EInvalidGraphic(Format("An image of %d by %d is too large", size.width(), size.height()));
  canvas.fill(background);
  // The temporary painter ends with this statement, before the canvas is returned.
  QPainter(&canvas).drawImage(picture.rect(), picture);
  return canvas;
}

QImage StretchOn(QSize size, QColor background, const QImage& picture) {
  // There is nothing to scale; the result is the plain background.
  if (picture.isNull()) return DrawOn(size, background, picture);
  return DrawOn(size, background, picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void FailMimeType(std::string_view mimeType) {
  throw EInvalidGraphic(Format(R"(The mime-type "%s" is not supported!)", mimeType));
}

}  // namespace qz::controls
