/*
 * Sets up the shared log viewer with this namespace's options and message box, and opens it in a
 * window.
 */
#include "controls/fmx/uQzLogViewer.h"

#include "controls/fmx/uQzBoxes.h"
#include "controls/shared/logviewer/Pictures.h"

namespace qz::fmx {
namespace {

// constinit guarantees that this is filled in before any constructor runs at start-up.
constinit controls::TLogToolkit toolkit = {.TopLevelOnly = true,
                                           .SelectsNewNode = true,
                                           .FallbackPicture = controls::lpAll,
                                           .SavedIndent = "  ",
                                           .MsgBox = QzMsgBox};

}  // namespace

// Listening starts only once the base is built, and the destructor stops it before the base goes.
TQzLogViewer::TQzLogViewer(TComponent* owner) : TQzCustomLogViewer(owner, toolkit) { StartListening(); }

TForm* ShowLogViewer() {
  return controls::ShowLogForm([](TComponent* form) -> TQzCustomLogViewer* { return new TQzLogViewer(form); });
}

}  // namespace qz::fmx
