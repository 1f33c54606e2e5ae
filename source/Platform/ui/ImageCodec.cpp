/*
 * Converts between QImage and encoded bytes through buffers in memory. Qt's readers and writers do
 * the work, except for writing GIF, where the image is first reduced to a palette of up to 256
 * colours and then passed line by line to giflib. Failures of either library are raised as
 * EInvalidGraphic.
 */
#include "Platform/ui/ImageCodec.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <algorithm>
#include <array>
#include <memory>
#include <span>

namespace qz {
namespace {

[[noreturn]] void FailEncoding(const char* format, std::string_view reason) {
  throw EInvalidGraphic(Format("The image cannot be written as %s: %s", format, reason));
}

// The write callback of giflib. UserData is the buffer that WriteGif passes to EGifOpen, and a
// result other than `count` would count as a write error.
int AppendGifBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<QBuffer*>(gif->UserData)->write(reinterpret_cast<const char*>(bytes), count);
  return count;
}

// Qt's own conversion dithers every image that has an alpha channel, however few its colours.
QImage ToIndexed(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  QSet<QRgb> colors;
  for (int y = 0; y < image.height(); ++y) {
    for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width())) {
      // A GIF pixel is either shown or not, so alpha is rounded: 0x7F336699 becomes 0, and
      // 0x80336699 becomes 0xFF336699. After this the value 0 stands only for a clear pixel.
      pixel = qAlpha(pixel) < 128 ? 0 : pixel | 0xFF000000;
      // Stops growing at 257 entries, which is enough to know that the colours do not fit a
      // palette.
      if (colors.size() <= 256) colors.insert(pixel);
    }
  }
  if (colors.size() > 256) return image.convertToFormat(QImage::Format_Indexed8);
  QList<QRgb> palette = colors.values();
  // A QSet has no dependable order; sorting gives the same palette for the same colours.
  std::ranges::sort(palette);
  return image.convertToFormat(QImage::Format_Indexed8, palette);
}

// Qt reads GIF but does not write it.
void WriteGif(const QImage& image, QBuffer& output) {
  if (image.width() > 0xFFFF || image.height() > 0xFFFF) FailEncoding("gif", "it is too large");
  QImage indexed = ToIndexed(image);

  std::array<GifColorType, 256> colors{};
  // The index is -1 when no entry is fully clear, which is also giflib's value for no transparent
  // colour.
  GraphicsControlBlock control{.TransparentColor = static_cast<int>(indexed.colorTable().indexOf(QRgb{0}))};
  for (int i = 0; i < indexed.colorCount(); ++i) {
    const QRgb color = indexed.color(i);
    colors[i] = {GifByteType(qRed(color)), GifByteType(qGreen(color)), GifByteType(qBlue(color))};
  }
  // The table is written with all 256 entries, as a GIF palette's size must be a power of two;
  // those beyond the image's own colours stay black.
  const ColorMapObject palette{.ColorCount = 256, .BitsPerPixel = 8, .Colors = colors.data()};
  std::array<GifByteType, 4> extension;
  EGifGCBToExtension(&control, extension.data());

  // Closing also writes the trailer, so the output is complete only once WriteGif has returned. It
  // happens on an exception too.
  const auto close = [](GifFileType* file) { EGifCloseFile(file, nullptr); };
  const std::unique_ptr<GifFileType, decltype(close)> gif(EGifOpen(&output, AppendGifBytes, nullptr), close);
  if (!gif) FailEncoding("gif", "out of memory");
  const auto check = [&](int result) {
    if (result != GIF_OK) FailEncoding("gif", Format("error %d", gif->Error));
  };
  // Must precede the screen description, which writes the version into the file. The transparency
  // extension needs GIF89.
  EGifSetGifVersion(gif.get(), true);
  check(EGifPutScreenDesc(gif.get(), indexed.width(), indexed.height(), 8, 0, &palette));
  // A graphics control block applies to the image that follows it, so it goes before the image
  // description.
  check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data()));
  check(EGifPutImageDesc(gif.get(), 0, 0, indexed.width(), indexed.height(), false, nullptr));
  for (int y = 0; y < indexed.height(); ++y) check(EGifPutLine(gif.get(), indexed.scanLine(y), indexed.width()));
}

}  // namespace

std::string EncodeImage(const QImage& image, const char* format, int quality) {
  if (image.isNull()) FailEncoding(format, "it is empty");
  QBuffer output;
  output.open(QIODevice::WriteOnly);
  const std::string_view name = format;
  if (name == "gif") {
    WriteGif(image, output);
  } else {
    QImageWriter writer(&output, format);
    if (name == "jpeg" && quality >= 1 && quality <= 100) writer.setQuality(quality);
    if (!writer.write(image)) FailEncoding(format, writer.errorString().toStdString());
  }
  return output.data().toStdString();
}

QImage DecodeImage(std::string_view bytes, const char* format) {
  // Wraps the caller's bytes without a copy, which works because the reader is done with them
  // before this function returns.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer input(&data);
  QImageReader reader(&input, format);
  // With a format given, detection is off, so data of another format is refused and not quietly
  // accepted.
  reader.setAutoDetectImageFormat(!format);
  QImage image = reader.read();
  if (image.isNull()) throw EInvalidGraphic("The image cannot be read: " + reader.errorString().toStdString());
  return image;
}

}  // namespace qz
