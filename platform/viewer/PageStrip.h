#pragma once

#include <QRect>
#include <QSizeF>

#include <vector>

namespace qr::viewer {

// Where each page lies when pages are shown one below the other, centred, with a margin around
// each: whole logical pixels from the strip's top left corner, so pages are drawn on exact pixels.
class PageStrip {
  public:
    static constexpr int Margin = 8;

    void clear();
    void append(QSizeF points);
    // Logical pixels per point.
    void setScale(double scale);
    double scale() const { return scale_; }

    int count() const { return static_cast<int>(sizes_.size()); }
    // Page `number`, counted from 1.
    QRect pageRect(int number) const;
    QSize size() const;
    // The first and last pages that reach into the rows [top, bottom]; 0, -1 when none do.
    std::pair<int, int> pagesBetween(int top, int bottom) const;

  private:
    QSize pixelSize(QSizeF points) const;

    std::vector<QSizeF> sizes_;
    std::vector<int> tops_; // of each page's rectangle; one more entry for the strip's end
    int width_ = 0;
    double scale_ = 1;
};

} // namespace qr::viewer
