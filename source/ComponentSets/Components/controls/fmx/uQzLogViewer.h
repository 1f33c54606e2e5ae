#pragma once

#include "controls/shared/LogViewer.h"

namespace qz::fmx {

/// See TQzCustomLogViewer. Sections go one level deep, MaxItems counts only the top level, and each new entry becomes
/// the selected one.
class TQzLogViewer final : public TQzCustomLogViewer {
 public:
  explicit TQzLogViewer(TComponent* owner = nullptr);
  ~TQzLogViewer() override { StopListening(); }
};

/// Opens a window, which the application owns, with a tab for each logger and thread.
TForm* ShowLogViewer();

}  // namespace qz::fmx
