/*
 * Keeps a picture's pixels together with the encoded bytes they came from. Loading and assigning
 * end in Replace, which sets both and then fires OnChange; saving prefers the kept bytes and
 * encodes only when there are none.
 */
#include "Platform/ui/Graphic.h"

namespace qz {

void TGraphic::Assign(const TPersistent& source) {
  const auto* graphic = dynamic_cast<const TGraphic*>(&source);
  if (!graphic) return TPersistent::Assign(source);
  // Compared as text, since equal literals may have different addresses. Bytes of another format
  // are dropped, and the pixels are encoded anew on saving.
  const bool sameFormat = std::string_view(graphic->FFormat) == FFormat;
  Replace(graphic->FImage, sameFormat ? graphic->FStored : std::string());
}

void TGraphic::LoadFromStream(TStream& stream) {
  std::string bytes = stream.ReadToEnd();
  // Decoding comes before Replace, so an exception leaves the old picture in place.
  QImage image = DecodeImage(bytes, FFormat);
  Replace(std::move(image), std::move(bytes));
}

void TGraphic::SaveToStream(TStream& stream) const {
  if (!GetEmpty()) stream.WriteBuffer(FStored.empty() ? Encode() : FStored);
}

void TGraphic::Replace(QImage image, std::string stored) {
  FImage = std::move(image);
  FStored = std::move(stored);
  // Comes last, so that a handler sees the new pixels and bytes.
  OnChange(this);
}

QImage vcl::TBitmap::Render() const {
  if (!FTransparent || GetEmpty()) return GetImage();
  QImage image = GetImage().convertToFormat(QImage::Format_ARGB32);
  // Copied before the loop, which clears this very pixel along with its equals.
  const QRgb background = image.pixel(0, image.height() - 1);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::replace(row, row + image.width(), background, qRgba(0, 0, 0, 0));
  }
  return image;
}

void vcl::TJPEGImage::Compress() {
  // Encode works from the pixels, so the current quality applies even if older bytes are kept.
  // Loading the result keeps its bytes for the next save.
  TMemoryStream compressed(Encode());
  LoadFromStream(compressed);
}

}  // namespace qz
