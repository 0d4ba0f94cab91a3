/*
 * Cuts a laid-out band in two at a height so that the part below can move to the next page.
 * splitBand puts each element in the upper or lower part by where its top is, moves lower elements
 * up by the cut height, and renumbers page-field indexes to the elements' new places. Lines and
 * boxes that cross the cut are split in two by cut. The upper band keeps its original height up to
 * the cut, while its breaks and breakAfter go to the rest.
 */
#include "reportrt/layout/BandSplit.h"

#include <algorithm>
#include <unordered_map>

namespace qr::reportrt {

namespace {

// Within 0.001 of the cut counts as on it, so an edge lying on the cut is not cut off as a sliver.
constexpr double Tolerance = 0.001;

bool drawnAcross(const PageElement& element, double at) {
    if (element.kind != PageElement::Kind::Line && element.kind != PageElement::Kind::Box)
        return false;
    const QRectF r = element.rect.normalized();
    return r.top() < at - Tolerance && r.bottom() > at + Tolerance;
}

// The two parts of a line or box drawn across the cut; the lower one already moved up.
std::pair<PageElement, PageElement> cut(const PageElement& element, double at) {
    PageElement upper = element, lower = element;
    if (element.kind == PageElement::Kind::Box) {
        const QRectF r = element.rect.normalized();
        upper.rect = QRectF(r.left(), r.top(), r.width(), at - r.top());
        // The lower box starts at 0 and is as tall as the part that was below the cut.
        lower.rect = QRectF(r.left(), 0, r.width(), r.bottom() - at);
        return {upper, lower};
    }
    // A line runs from the rectangle's top left to its bottom right corner, either way up.
    QPointF high = element.rect.topLeft(), low = element.rect.bottomRight();
    if (high.y() > low.y())
        std::swap(high, low);
    // The line's x at the cut height, by interpolation; e.g. from (0,0) to (10,20) cut at 5 gives
    // x 2.5. drawnAcross makes the divisor more than twice the tolerance.
    const QPointF across(high.x() + (low.x() - high.x()) * (at - high.y()) / (low.y() - high.y()), at);
    upper.rect = QRectF(high, across);
    // Both ends of the lower piece move up by the cut height.
    lower.rect = QRectF(across - QPointF(0, at), low - QPointF(0, at));
    return {upper, lower};
}

} // namespace

Band splitBand(Band& band, double at) {
    Band rest;
    rest.height = std::max(0.0, band.height - at);
    rest.breakAfter = band.breakAfter;
    rest.abovePageHeader = band.abovePageHeader;
    // Only breaks clearly below the cut carry over, rebased; e.g. breaks 10, 30 and 50 cut at 30
    // leave only 20 in the rest.
    for (const double breakAt : band.breaks)
        if (breakAt > at + Tolerance)
            rest.breaks.push_back(breakAt - at);
    // Looked up by old index, because elements get new indexes in either part.
    const std::unordered_map<std::size_t, const ObjectDef*> pageFields(band.pageFields.begin(),
                                                                       band.pageFields.end());
    band.pageFields.clear();
    std::vector<PageElement> upper;
    for (std::size_t index = 0; index < band.elements.size(); ++index) {
        PageElement& element = band.elements[index];
        if (drawnAcross(element, at)) {
            auto [above, below] = cut(element, at);
            upper.push_back(std::move(above));
            rest.elements.push_back(std::move(below));
            continue;
        }
        // An element whose top is above the cut stays whole in the upper part even if it reaches
        // below it.
        const bool above = element.rect.normalized().top() < at - Tolerance;
        Band& part = above ? band : rest;
        std::vector<PageElement>& elements = above ? upper : rest.elements;
        // The element's new index is the size of its list just before it is added.
        if (const auto field = pageFields.find(index); field != pageFields.end())
            part.pageFields.emplace_back(elements.size(), field->second);
        if (!above)
            element.rect.translate(0, -at);
        elements.push_back(std::move(element));
    }
    band.elements = std::move(upper);
    band.height = at;
    band.breaks.clear();
    band.breakAfter = false;
    return rest;
}

} // namespace qr::reportrt
