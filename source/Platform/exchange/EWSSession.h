#pragma once

#include "Platform/rtl/Component.h"

// The Exchange Web Services session, as far as a designer needs it: a component that can be put on a form. It does
// not talk to a server.

namespace qz {

class TQzEWSSession : public TComponent {
 public:
  using TComponent::TComponent;
  QZ_DECLARE_CLASS(TQzEWSSession);
};

}  // namespace qz
