#pragma once

#include <QWidget>

#include <cmath>

namespace qr {

// A length given in twips (1440 to the inch) in the widget's logical pixels.
inline int twips(double value, const QWidget* widget) {
    return static_cast<int>(std::lround(value * widget->logicalDpiY() / 1440.0));
}

} // namespace qr
