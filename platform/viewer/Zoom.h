#pragma once

#include <QSizeF>

namespace qr::viewer {

// How large pages are shown: fitted to the view's width, or whole pages fitted to the view, or a
// fixed percentage, where 100 % shows a page at its printed size on the screen.
struct Zoom {
    enum class Mode { FitWidth, FitPage, Percent };

    static constexpr double MinimumPercent = 25;
    static constexpr double MaximumPercent = 400;

    Mode mode = Mode::FitWidth;
    double percent = 100; // used in Percent mode

    static Zoom fitWidth() { return {Mode::FitWidth, 100}; }
    static Zoom fitPage() { return {Mode::FitPage, 100}; }
    static Zoom at(double percent);

    // The percentage this zoom shows `page` (points) at in a view of `view` logical pixels, where
    // `pixelsPerPoint` is the screen's size of a point at 100 %.
    double effectivePercent(QSizeF page, QSizeF view, double pixelsPerPoint) const;
};

// The next larger or smaller of the usual zoom steps, from the percentage shown now.
double zoomStepIn(double percent);
double zoomStepOut(double percent);

} // namespace qr::viewer
