#pragma once

#include "reportrt/layout/PagePainter.h"

#include <QImage>
#include <QRect>

#include <list>

namespace qr::viewer {

// The part `area` (device pixels from the page's top left corner) of `page` drawn by the painter
// that print and PDF use, at `scale` device pixels per point, on white.
QImage renderPage(reportrt::PagePainter& painter, const reportrt::Page& page, double scale,
                  const QRect& area);

// Pictures of pages for the screen. Recently shown pages are kept, so scrolling back and forth
// draws each page once; pages too large to keep (a high zoom) are drawn only where they are seen.
class PagePictures {
  public:
    // Draws page `number` into `pageRect` (logical pixels of `target`) where it meets `exposed`, at
    // `scale` logical pixels per point.
    void draw(QPainter& target, const QRect& pageRect, const QRect& exposed, int number,
              const reportrt::Page& page, double scale);
    void clear() {
        kept_.clear();
        keptBytes_ = 0;
    }

  private:
    const QImage& kept(int number, const reportrt::Page& page, double scale, double ratio);

    struct Kept {
        int number;
        double scale;
        QImage image;
    };

    reportrt::PagePainter painter_;
    std::list<Kept> kept_; // most recently used first
    double keptBytes_ = 0;
};

} // namespace qr::viewer
