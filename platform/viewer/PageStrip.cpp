/*
 * Lays pages out one below the other in whole logical pixels. append turns a page's size in points
 * into pixels at the current scale and records where the next page begins; pageRect centres a page
 * across the strip's width, which is the widest page plus margins; pagesBetween binary-searches
 * the recorded tops for a range of rows. Sizes are kept in points so that setScale can rebuild
 * every top and the width from them. Once any page is appended, tops_ holds one entry more than
 * there are pages.
 */
#include "viewer/PageStrip.h"

#include <algorithm>
#include <cmath>

namespace qr::viewer {

void PageStrip::clear() {
    sizes_.clear();
    tops_.clear();
    width_ = 0;
}

QSize PageStrip::pixelSize(QSizeF points) const {
    return {static_cast<int>(std::lround(points.width() * scale_)),
            static_cast<int>(std::lround(points.height() * scale_))};
}

void PageStrip::append(QSizeF points) {
    // The first page starts one margin below the strip's top.
    if (tops_.empty())
        tops_.push_back(Margin);
    const QSize size = pixelSize(points);
    sizes_.push_back(points);
    // At scale 1, a page 842 points high starting at 8 puts the next top at 8 + 842 + 8 = 858.
    tops_.push_back(tops_.back() + size.height() + Margin);
    width_ = std::max(width_, size.width() + 2 * Margin);
}

void PageStrip::setScale(double scale) {
    scale_ = scale;
    // The sizes are moved out first because clear empties sizes_.
    const std::vector<QSizeF> sizes = std::move(sizes_);
    clear();
    for (const QSizeF& size : sizes)
        append(size);
}

QRect PageStrip::pageRect(int number) const {
    const QSize size = pixelSize(sizes_.at(static_cast<std::size_t>(number - 1)));
    return {(width_ - size.width()) / 2, tops_[static_cast<std::size_t>(number - 1)], size.width(),
            size.height()};
}

QSize PageStrip::size() const {
    return {width_, tops_.empty() ? 0 : tops_.back()};
}

std::pair<int, int> PageStrip::pagesBetween(int top, int bottom) const {
    if (sizes_.empty() || bottom < top)
        return {0, -1};
    // tops_[i] is where page i + 1 begins; a page reaches down to the next page's top less the margin.
    const auto ends = tops_.begin() + 1;
    // A page reaches row `top` when the next page's top exceeds top + Margin. With tops 8, 858 and
    // 1708, top 855 gives 863, whose first greater end is 1708, so the first page is 2, since page
    // 1 ends at row 849.
    const int first = static_cast<int>(std::upper_bound(ends, tops_.end(), top + Margin) - ends) + 1;
    // The count of page tops at or above `bottom` is the last page. The strip's end entry is left
    // out.
    const int last =
        static_cast<int>(std::upper_bound(tops_.begin(), tops_.end() - 1, bottom) - tops_.begin());
    // A range below the last page gives first > count, and a range lying in a margin gives last <
    // first.
    if (first > count() || last < first)
        return {0, -1};
    return {first, last};
}

} // namespace qr::viewer
