#pragma once

#include "reportrt/layout/PageModel.h"

#include <QFont>
#include <QPainter>

#include <QImage>

#include <map>
#include <memory>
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
    struct Decoded {
        std::weak_ptr<const PagePicture> source;
        QSize size;
        QImage image; // none for an SVG, which is drawn as it is
    };

    const QFont& font(const FontDef& font, bool shaped);
    void picture(QPainter& painter, const PageElement& element);
    const Decoded& decoded(const std::shared_ptr<const PagePicture>& picture);

    std::map<std::tuple<QString, double, bool, bool, bool>, QFont> fonts_;
    // The pictures of the pages painted last, so that a page painted again is not decoded again.
    std::map<const PagePicture*, Decoded> decoded_;
};

} // namespace qr::reportrt
