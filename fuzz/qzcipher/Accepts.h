#pragma once

#include "Platform/rtl/Exception.h"

/// Raising is how a reader refuses its input; anything else that goes wrong is a finding.
bool Accepts(const auto& read) {
  try {
    read();
    return true;
  } catch (const qz::Exception&) {
    return false;
  }
}
