#pragma once

#include <exception>
#include <utility>

#include "Platform/rtl/Event.h"

// Qt cannot be unwound through, so whatever it calls (a slot, an event handler, a timer) runs under Guarded.

namespace qz {

/// Receives what Guarded catches, in place of the error box that is shown otherwise.
extern Event<const std::exception&> OnApplicationException;

/// Reports the exception being handled, from inside a catch block. EAbort is dropped silently.
void HandleApplicationException() noexcept;

/// Runs an action, and reports an exception to the application instead of letting it out.
void Guarded(auto&& action) noexcept {
  try {
    action();
  } catch (...) {
    HandleApplicationException();
  }
}

/// Makes a guarded slot without parameters: `connect(button, &QPushButton::clicked, this, Guard([this] { ... }))`.
auto Guard(auto action) {
  return [action = std::move(action)] { Guarded(action); };
}

}  // namespace qz
