#pragma once

#include <string_view>

#include "Platform/rtl/StringList.h"
#include "Platform/ui/Graphic.h"
#include "Platform/ui/ImageList.h"

namespace qz::vcl {

/// An image list whose pictures can be found by a word.
class TQzDescriptionImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;

  /// Makes the bitmap Transparent, adds it and returns its index, or -1 when it is too small. A wide bitmap adds
  /// several pictures but one description, after which the two indexes no longer agree.
  int Add(std::string_view description, TBitmap& image);
  /// The index of the first description that matches `code` without blanks around it, -1 when there is none. Case
  /// is ignored in every script, as by Unicode's case folding: "GRÖSSE" finds "Größe". The list's own IndexOf
  /// ignores the case of ASCII letters only.
  int getImageIndex(std::string_view code) const;
  TStringList& GetDescriptions() { return FDescriptions; }

  /// The descriptions, then the pictures. Loading empties the list first, and raises EReadError for malformed data,
  /// which includes a stored count of descriptions that is negative or larger than the bytes that follow it: the count
  /// is not otherwise needed, and believing it could claim any amount of memory.
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);

  /// The two halves on their own.
  void SaveDescriptionsToStream(TStream& stream) const;
  void LoadDescriptionsFromStream(TStream& stream);
  void SaveImageListToStream1(TStream& stream) const { WriteData(stream); }
  void LoadImageListFromStream1(TStream& stream) { ReadData(stream); }

 private:
  TStringList FDescriptions;
};

}  // namespace qz::vcl
