#pragma once

#include <QImage>
#include <vector>

#include "Platform/rtl/Component.h"
#include "Platform/rtl/Stream.h"

namespace qz {

/// Pictures of one size, 16 by 16 at the start, found by index. They are masked: a pixel is opaque or left out.
class TCustomImageList : public TComponent {
 public:
  using TComponent::TComponent;

  int GetCount() const { return static_cast<int>(FImages.size()); }
  int GetWidth() const { return FSize.width(); }
  int GetHeight() const { return FSize.height(); }
  /// Raises EListError for a bad index.
  const QImage& GetImage(int index) const;

  /// Adds as many pictures as fit side by side in the strip, and returns the index of the first: -1 if none fits.
  /// Pixels that are less than half opaque are masked.
  int AddMasked(const QImage& strip);
  void Clear() { FImages.clear(); }

  /// The common-controls format: an "IL" header, a bitmap of the pictures and one of their masks.
  void WriteData(TStream& stream) const;
  /// Replaces the pictures and their size, and stops after the data. Raises EReadError.
  void ReadData(TStream& stream);

 private:
  QSize FSize{16, 16};
  std::vector<QImage> FImages;
};

}  // namespace qz
