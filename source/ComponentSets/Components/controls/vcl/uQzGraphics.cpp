/*
 * Loads, converts, resizes, rotates and saves pictures. Every way of loading ends in the stream
 * overload, which picks a class from the leading bytes, creates an instance and lets it read the
 * stream. Saving picks the class from a MIME type instead and converts by way of a bitmap. Both
 * consult the three replaceable class variables, but with a difference: loading falls back on a
 * class registered by name when one is null, while saving requires it to be set.
 */
#include "controls/vcl/uQzGraphics.h"

#include <QTransform>

namespace qz::vcl {
namespace {

// Transparent parts come out white, and the result has the graphic's own size.
QImage OnWhite(const TGraphic& graphic) {
  return controls::DrawOn({graphic.GetWidth(), graphic.GetHeight()}, Qt::white, graphic.Render());
}

TClass FindClass(std::string_view name) {
  if (const TClass registered = GetClass(name)) return registered;
  throw EInvalidGraphic(Format("Class %s not found", name));
}

std::unique_ptr<TGraphic> CreateGraphic(TClass graphicClass) {
  std::unique_ptr<TObject> object = graphicClass->CreateInstance();
  // Checked while the unique_ptr still owns the object, so a wrong class is freed when this
  // raises. Only then is ownership handed to the pointer of the narrower type.
  if (!dynamic_cast<TGraphic*>(object.get())) throw EInvalidCast(Format("%s is not a graphic", object->ClassName()));
  return std::unique_ptr<TGraphic>(static_cast<TGraphic*>(object.release()));
}

// The signature box's type, at offset 4 of the stream itself.
bool IsJpeg2000(TStream& stream) {
  // The position is put back below, because the picture is loaded from this stream after the
  // check.
  const int64_t start = stream.GetPosition();
  std::string type(4, '\0');
  stream.SetPosition(4);
  // Cut to what was really read, so a stream that ends early compares as different.
  type.resize(stream.ReadUpTo(type.data(), type.size()));
  stream.SetPosition(start);
  return type == "jP  ";
}

TClass ClassOfImage(TStream& stream) {
  // The first byte is the low half of the word: a bitmap starts with the letters B (42) and M
  // (4D), which makes 0x4D42.
  switch (controls::PeekWord(stream)) {
    case 0x0000:
      // Two zero bytes begin an icon as well as a JPEG 2000 file, whose first box length has zeros
      // on top, so the box type has to decide.
      if (!IsJpeg2000(stream)) return TypeOf<TIcon>();
      return Jp2ImageClass ? Jp2ImageClass : FindClass("TImagingJpeg");
    case 0x4D42: return TypeOf<TBitmap>();
    case 0x4947: return GifImageClass ? GifImageClass : FindClass("TImagingGraphic");
    case 0x5089: return PngImageClass ? PngImageClass : FindClass("TImagingPNG");
    case 0xD8FF: return TypeOf<TJPEGImage>();
    // Anything unknown is left to a general class; if that is not registered either, FindClass
    // raises EInvalidGraphic.
    default: return FindClass("TImagingGraphic");
  }
}

// The result is null for GIF or PNG while their class variable is unset, which the caller has to
// check.
TClass ClassOfMimeType(std::string_view mimeType) {
  if (mimeType == "image/bmp") return TypeOf<TBitmap>();
  if (mimeType == "image/jpeg") return TypeOf<TJPEGImage>();
  if (mimeType == "image/gif") return GifImageClass;
  if (mimeType == "image/x-png") return PngImageClass;
  controls::FailMimeType(mimeType);
}

QImage Rotated(const QImage& image, TQzRotateDirection direction) {
  switch (direction) {
    case rdNone: break;
    // A positive angle turns clockwise because the y axis points down. Quarter turns swap the
    // sides: 40 by 20 becomes 20 by 40.
    case rdClockWise: return image.transformed(QTransform().rotate(90));
    case rdCounterClockWise: return image.transformed(QTransform().rotate(-90));
    // The arguments are horizontal, then vertical: rdVertical swaps top and bottom, rdHorizontal
    // swaps left and right.
    case rdVertical: return image.mirrored(false, true);
    case rdHorizontal: return image.mirrored(true, false);
  }
  return image;
}

}  // namespace

TClass GifImageClass = nullptr, PngImageClass = nullptr, Jp2ImageClass = nullptr;

std::unique_ptr<TGraphic> QzCreateImage(TStream& stream) {
  auto graphic = CreateGraphic(ClassOfImage(stream));
  graphic->LoadFromStream(stream);
  return graphic;
}

std::unique_ptr<TGraphic> QzCreateImage(const ByteString& text, TQzBinEncoding encoding) {
  TMemoryStream decoded(TQzNetEncoding::GetEncoding(encoding).Decode(text.str()));
  return QzCreateImage(decoded);
}

std::unique_ptr<TGraphic> QzCreateImage(TModuleInstance instance, std::string_view resourceName) {
  TMemoryStream resource(AsBytes(LoadResource(instance, resourceName)));
  return QzCreateImage(resource);
}

std::unique_ptr<TGraphic> QzCreateImage(std::string_view fileName, TFileMode mode) {
  TFileStream file(fileName, mode);
  return QzCreateImage(file);
}

std::unique_ptr<TBitmap> QzCreateBitmap(const ByteString& text, TQzBinEncoding encoding) {
  auto bitmap = std::make_unique<TBitmap>();
  // Assign has to finish within this statement, since the loaded graphic is a temporary that is
  // destroyed at its end.
  bitmap->Assign(*QzCreateImage(text, encoding));
  return bitmap;
}

std::unique_ptr<TBitmap> QzCreateBitmap(const TIcon& icon) { return std::make_unique<TBitmap>(OnWhite(icon)); }

std::unique_ptr<TBitmap> QzCreateBitmap(const TIcon& icon, int width, int height) {
  return std::make_unique<TBitmap>(controls::DrawOn({width, height}, Qt::white, icon.Render()));
}

std::unique_ptr<TJPEGImage> QzCreateJpeg(const TBitmap& bitmap, int quality) {
  auto jpeg = std::make_unique<TJPEGImage>(bitmap.GetImage());
  // Set before Compress, so that the encoding uses this quality.
  jpeg->SetCompressionQuality(quality);
  jpeg->Compress();
  return jpeg;
}

void QzConvertBmpToJpeg(TStream& stream, int quality) {
  controls::ReplaceRest(stream,
                        [&](std::string_view bmp) { return EncodeImage(DecodeImage(bmp, "bmp"), "jpeg", quality); });
}

void QzConvertJpegToBmp(TStream& stream) {
  controls::ReplaceRest(stream, [](std::string_view jpeg) { return EncodeImage(DecodeImage(jpeg, "jpeg"), "bmp"); });
}

// Drawing on white first makes transparent pixels count as white when the grays are computed.
void QzConvertBitmapTo8BitGrayscale(TBitmap& bitmap) {
  // The second step keeps the bytes and adds the palette of 256 grays.
  bitmap.SetImage(OnWhite(bitmap).convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_Indexed8));
}

std::unique_ptr<TBitmap> QzResizeImage(const TGraphic& graphic, int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  QzResizeImage(graphic, *bitmap, width, height);
  return bitmap;
}

void QzResizeImage(const TGraphic& graphic, TBitmap& bitmap, int width, int height) {
  bitmap.SetImage(controls::StretchOn({width, height}, Qt::white, graphic.Render()));
}

// A null target changes the source in place. With a target the source stays as it is, and rdNone
// then simply copies the picture.
void QzRotateImage(TBitmap& source, TBitmap* target, TQzRotateDirection direction) {
  (target ? *target : source).SetImage(Rotated(source.GetImage(), direction));
}

void QzSaveImageToStream(const TGraphic& graphic, TStream& stream, std::string_view mimeType) {
  // The class and the graphic are checked before anything is written, so an unsupported type or an
  // empty graphic leaves the stream untouched.
  const TClass graphicClass = ClassOfMimeType(mimeType);
  QZ_ASSERT(graphicClass, Format(R"(No graphic class is set for "%s")", mimeType));
  if (graphic.GetEmpty()) throw EInvalidGraphic("An empty image cannot be saved");
  const auto converted = CreateGraphic(graphicClass);
  // Every format receives a flattened bitmap, so transparency is lost even when the target is PNG.
  converted->Assign(TBitmap(OnWhite(graphic)));
  converted->SaveToStream(stream);
}

}  // namespace qz::vcl
