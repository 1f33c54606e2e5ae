#pragma once

#include <string>

#include "Platform/rtl/Component.h"

class QWidget;

// These need the QApplication, and belong to its thread.

namespace qz {

/// The application's display name.
std::string GetApplicationTitle();

/// The oldest of the visible windows that are no dialogs or popups; null when there is none.
QWidget* GetMainForm();

/// An owner for components that live until the QApplication is destroyed.
TComponent& GetApplicationComponent();

/// Handles the events that wait now. Any object may be deleted meanwhile, the caller included.
void ProcessMessages();

}  // namespace qz
