#pragma once

#include "reportrt/PageModel.h"

#include <QFont>
#include <QPainter>

namespace qr::reportrt {

// The font an element asks for. Throws qr::Error 20560 when no font can be found at all, which
// would otherwise give pages without text.
QFont pageFont(const FontDef& font);

// Draws a page on a painter whose units are points.
void paintPage(QPainter& painter, const Page& page);

} // namespace qr::reportrt
