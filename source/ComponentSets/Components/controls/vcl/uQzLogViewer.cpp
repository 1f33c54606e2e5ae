/*
 * Supplies the shared log viewer with its settings and message box, and opens it in a window.
 */
#include "controls/vcl/uQzLogViewer.h"

#include "controls/shared/logviewer/Pictures.h"
#include "controls/vcl/uQzBoxes.h"

namespace qz::vcl {
namespace {

constinit controls::TLogToolkit toolkit = {.TopLevelOnly = false,
                                           .SelectsNewNode = false,
                                           .FallbackPicture = controls::lpNone,
                                           .SavedIndent = "\t",
                                           .MsgBox = QzMsgBox};

}  // namespace

// Listening starts here and stops in the destructor of this final class, so both happen while the
// object is whole.
TQzLogViewer::TQzLogViewer(TComponent* owner) : TQzCustomLogViewer(owner, toolkit) { StartListening(); }

TForm* ShowLogViewer() {
  return controls::ShowLogForm([](TComponent* form) -> TQzCustomLogViewer* { return new TQzLogViewer(form); });
}

}  // namespace qz::vcl
