#pragma once

#include "reportrt/layout/PageModel.h"

#include <QFont>
#include <QPainter>

#include <map>
#include <tuple>

namespace qr::reportrt {

// The font an element asks for. Throws qr::Error 20560 when no font can be found at all, which
// would otherwise give pages without text.
QFont pageFont(const FontDef& font);

// Draws pages on a painter whose units are points; keeps the fonts it has looked up.
class PagePainter {
  public:
    void paint(QPainter& painter, const Page& page);

  private:
    const QFont& font(const FontDef& font, bool shaped);

    std::map<std::tuple<QString, double, bool, bool, bool>, QFont> fonts_;
};

} // namespace qr::reportrt
