#pragma once

class QWidget;

namespace qr {

// Moves a window to the middle of its screen.
void CenterForm(QWidget* window);

} // namespace qr
