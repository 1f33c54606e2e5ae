#pragma once

#include "Platform/rtl/Component.h"
#include "Platform/ui/Scaling.h"

namespace qz::vcl {

/// Whether the forms that get a TQzFormScaler from now on grow with the screen's density. Initially true.
extern bool AllowScaling;

/// Does its work when it is created, and only if its owner is a form. At run time it applies AllowScaling (see
/// SetScaled). In a designer it hides the form's scroll bars, and turns "MS Sans Serif" into "Tahoma" 8.
class TQzFormScaler : public TComponent {
 public:
  explicit TQzFormScaler(TComponent* owner = nullptr);
};

}  // namespace qz::vcl
