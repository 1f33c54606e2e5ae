#pragma once

#include <QImage>
#include <string>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Stream.h"
#include "Platform/ui/ImageCodec.h"

namespace qz {

/// A picture that knows the file format it is stored in. The pixels are a QImage. Loading and saving raise
/// EInvalidGraphic, and then change nothing.
class TGraphic : public TPersistent {
 public:
  /// Fires after the pixels have been replaced.
  TNotifyEvent OnChange;

  const QImage& GetImage() const { return FImage; }
  void SetImage(QImage image) { Replace(std::move(image), {}); }
  /// Takes the pixels of any other graphic.
  void Assign(const TPersistent& source) override;
  /// The pixels as they are drawn.
  virtual QImage Render() const { return FImage; }

  bool GetEmpty() const { return FImage.isNull(); }
  int GetWidth() const { return FImage.width(); }
  int GetHeight() const { return FImage.height(); }

  /// Reads from the position to the end.
  virtual void LoadFromStream(TStream& stream);
  /// A graphic that has not changed since it was loaded in its own format is saved as the same bytes. An empty one
  /// writes nothing.
  virtual void SaveToStream(TStream& stream) const;

 protected:
  /// `format` is one of EncodeImage's.
  explicit TGraphic(const char* format, QImage image = {}) : FFormat(format), FImage(std::move(image)) {}

  virtual std::string Encode() const { return EncodeImage(FImage, FFormat); }
  /// `stored` is the image in this graphic's format, if that is at hand.
  void Replace(QImage image, std::string stored);

 private:
  const char* FFormat;
  QImage FImage;
  std::string FStored;
};

namespace vcl {

class TBitmap : public TGraphic {
 public:
  explicit TBitmap(QImage image = {}) : TGraphic("bmp", std::move(image)) {}

  /// Whether the colour of the bottom-left pixel is left out when the bitmap is drawn.
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  QImage Render() const override;

 private:
  bool FTransparent = false;
};

class TIcon : public TGraphic {
 public:
  explicit TIcon(QImage image = {}) : TGraphic("ico", std::move(image)) {}
};

class TGIFImage : public TGraphic {
 public:
  explicit TGIFImage(QImage image = {}) : TGraphic("gif", std::move(image)) {}
};

class TPNGImage : public TGraphic {
 public:
  explicit TPNGImage(QImage image = {}) : TGraphic("png", std::move(image)) {}
};

class TJPEGImage : public TGraphic {
 public:
  explicit TJPEGImage(QImage image = {}) : TGraphic("jpeg", std::move(image)) {}

  /// 1 to 100; counts the next time the pixels are encoded.
  int GetCompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int value) { FQuality = value; }
  /// Encodes the pixels now, after which they show the loss.
  void Compress();

 protected:
  std::string Encode() const override { return EncodeImage(GetImage(), "jpeg", FQuality); }

 private:
  int FQuality = 90;
};

}  // namespace vcl

namespace fmx {

/// Loads any format that has a decoder, and saves as PNG.
class TBitmap : public TGraphic {
 public:
  explicit TBitmap(QImage image = {}) : TGraphic("png", std::move(image)) {}

  void LoadFromStream(TStream& stream) override { SetImage(DecodeImage(stream.ReadToEnd())); }
};

}  // namespace fmx
}  // namespace qz
