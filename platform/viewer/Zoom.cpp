/*
 * Turns a Zoom into the percentage actually shown, fitting pages to the view when asked, and steps
 * the zoom in or out through a fixed ascending list of percentages. Every result is kept between
 * MinimumPercent and MaximumPercent.
 */
#include "viewer/Zoom.h"

#include <algorithm>
#include <array>

namespace qr::viewer {

namespace {

constexpr std::array<double, 11> Steps{25, 33.33, 50, 66.67, 75, 100, 125, 150, 200, 300, 400};
// A percentage this close to a step counts as that step, so fitted zooms step on evenly.
constexpr double Tolerance = 0.5;

double clampPercent(double percent) {
    return std::clamp(percent, Zoom::MinimumPercent, Zoom::MaximumPercent);
}

} // namespace

Zoom Zoom::at(double percent) {
    return {Mode::Percent, clampPercent(percent)};
}

double Zoom::effectivePercent(QSizeF page, QSizeF view, double pixelsPerPoint) const {
    if (mode == Mode::Percent || page.isEmpty() || view.isEmpty())
        return clampPercent(percent);
    const double widthFit = view.width() / (page.width() * pixelsPerPoint);
    const double heightFit = view.height() / (page.height() * pixelsPerPoint);
    const double fit = mode == Mode::FitWidth ? widthFit : std::min(widthFit, heightFit);
    return clampPercent(fit * 100);
}

double zoomStepIn(double percent) {
    const auto next =
        std::find_if(Steps.begin(), Steps.end(), [&](double step) { return step > percent + Tolerance; });
    return next == Steps.end() ? Zoom::MaximumPercent : *next;
}

double zoomStepOut(double percent) {
    const auto previous =
        std::find_if(Steps.rbegin(), Steps.rend(), [&](double step) { return step < percent - Tolerance; });
    return previous == Steps.rend() ? Zoom::MinimumPercent : *previous;
}

} // namespace qr::viewer
