#pragma once

class QWidget;

namespace qz {

/// The density that forms are designed for.
inline constexpr int DesignPixelsPerInch = 96;

/// The density of the primary screen, in its own pixels.
int GetScreenPixelsPerInch();

/// Whether a form grows with the density of its screen, which is Qt's own behaviour and so the default. One that does
/// not keeps the size, the font and the hand-placed children it was designed with, in the screen's own pixels.
bool GetScaled(const QWidget& form);
/// Counts only before the form is first shown.
void SetScaled(QWidget& form, bool scaled);

}  // namespace qz
