#pragma once

#include "Platform/ui/ImageList.h"
#include "controls/shared/logviewer/NodeData.h"

namespace qz::controls {

/// The places in a viewer's 17 pictures that have a role. The others hold coloured dots.
enum TLogPicture {
  lpNone = -1,
  lpEnter = 0,
  lpLeave = 1,
  lpAll = 2,
  lpInfo = 4,
  lpWarn = 5,
  lpError = 6,
  lpTrace = 15,
  lpFatal = 16,
};

TLogPicture PictureOf(const TLogNodeData& entry);
void AddLogPictures(TCustomImageList& images);

}  // namespace qz::controls
