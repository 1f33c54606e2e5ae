#pragma once

#include "controls/shared/LogViewer.h"

namespace qz::vcl {

/// See TQzCustomLogViewer. Sections nest to any depth, and MaxItems counts every node.
class TQzLogViewer final : public TQzCustomLogViewer {
 public:
  explicit TQzLogViewer(TComponent* owner = nullptr);
  ~TQzLogViewer() override { StopListening(); }

  /// The 17 pictures of the entries; see TLogPicture.
  using TQzCustomLogViewer::GetImages;
};

/// Opens a window, which the application owns, with a tab for each logger and thread.
TForm* ShowLogViewer();

}  // namespace qz::vcl
