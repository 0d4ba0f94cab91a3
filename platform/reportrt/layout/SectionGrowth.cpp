/*
 * Grows a band's text objects to hold all their lines and moves the rest of the band to make room.
 * addLines() pushes one element per wrapped line and records each object's first element, count,
 * original height and growth. apply(), once a band's lines are all added, places the objects,
 * works out each one's push from those above, moves or stretches every element, lengthens the band
 * and notes where it may be cut.
 */
#include "reportrt/layout/SectionGrowth.h"

#include "reportrt/layout/TextWrap.h"

#include <algorithm>

namespace qr::reportrt {

namespace {

constexpr double Tolerance = 0.001;

// What a cut across the page may not pass through.
bool blocksBreaks(const PageElement& element) {
    return element.kind == PageElement::Kind::Text || element.kind == PageElement::Kind::Picture;
}

} // namespace

void SectionGrowth::addLines(Band& band, PageElement&& element) {
    const std::vector<WrappedLine> lines =
        wrapText(element.text, element.rect.width(), element.font, measure_, MostLines);
    Grown grown{&band, band.elements.size(), std::max<std::size_t>(lines.size(), 1), element.rect.height(),
                0};
    // Zero or one line keeps a single element, which grows only when the line is taller than its
    // rect.
    if (lines.size() <= 1) {
        if (!lines.empty()) {
            element.text = lines.front().text;
            grown.growth = std::max(0.0, lines.front().height - element.rect.height());
            element.rect.setHeight(element.rect.height() + grown.growth);
        }
        band.elements.push_back(std::move(element));
        grown_.push_back(grown);
        return;
    }
    // The first line carries the whole text for the formats that show it in one piece.
    if (element.value.isNull())
        element.value = element.text;
    double top = element.rect.top();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        PageElement line = element;
        if (i > 0) {
            line.value.clear();
            line.format.clear();
        }
        line.grown = i == 0 ? GrownLine::First : GrownLine::Next;
        line.text = lines[i].text;
        line.rect = QRectF(element.rect.left(), top, element.rect.width(), lines[i].height);
        top += lines[i].height;
        band.elements.push_back(std::move(line));
    }
    // Each line sits under the one before: a rect at top 10, height 12, wrapped into three
    // 14-point lines ends at 52, so growth is 52 - 22 = 30.
    grown.growth = std::max(0.0, top - element.rect.bottom());
    grown_.push_back(grown);
}

// Objects whose original bottom lies at or above y push it down by their move plus growth, and the
// deepest push wins: A at 0 to 20, grown 10, moves anything at y = 30 by 10.
double SectionGrowth::movedAt(const std::vector<Grown>& grown, double y) const {
    double moved = 0;
    for (const Grown& object : grown)
        if (object.bottom <= y + Tolerance)
            moved = std::max(moved, object.moved + object.growth);
    return moved;
}

void SectionGrowth::apply(Band& band) {
    std::vector<Grown> grown;
    for (Grown& object : grown_)
        if (object.band == &band) {
            object.top = band.elements[object.first].rect.top();
            // The bottom uses the original height, not the grown one, so it marks where the growth
            // starts.
            object.bottom = object.top + object.height;
            grown.push_back(object);
        }
    if (grown.empty())
        return;
    std::sort(grown.begin(), grown.end(), [](const Grown& a, const Grown& b) {
        return std::pair(a.top, a.bottom) < std::pair(b.top, b.bottom);
    });
    // An object moves as far as the lowest-reaching of those above it grew and moved: in order
    // from the top, each learns its own move from those before it.
    for (Grown& object : grown)
        object.moved = movedAt(grown, object.top);
    std::vector<const Grown*> owner(band.elements.size(), nullptr);
    for (const Grown& object : grown)
        for (std::size_t i = object.first; i < object.first + object.count; ++i)
            owner[i] = &object;
    double deepest = 0;
    for (std::size_t i = 0; i < band.elements.size(); ++i) {
        PageElement& element = band.elements[i];
        if (owner[i]) {
            element.rect.translate(0, owner[i]->moved);
            deepest = std::max(deepest, owner[i]->moved + owner[i]->growth);
        } else if (element.kind == PageElement::Kind::Line || element.kind == PageElement::Kind::Box) {
            const double top = element.rect.top(), bottom = element.rect.bottom();
            element.rect.setTop(top + movedAt(grown, top));
            element.rect.setBottom(bottom + movedAt(grown, bottom));
        } else {
            element.rect.translate(0, movedAt(grown, element.rect.top()));
        }
    }
    band.height += deepest;
    noteBreaks(band, grown);
}

void SectionGrowth::noteBreaks(Band& band, const std::vector<Grown>& grown) const {
    // The stretches of the band that text or pictures cover; a cut may touch them but not cross them.
    std::vector<std::pair<double, double>> covered;
    for (const PageElement& element : band.elements)
        if (blocksBreaks(element))
            covered.emplace_back(element.rect.top(), element.rect.bottom());
    std::sort(covered.begin(), covered.end());
    std::vector<std::pair<double, double>> merged;
    for (const auto& [top, bottom] : covered) {
        // Only overlapping stretches merge; two that just touch stay apart, so a cut may fall
        // where they meet.
        if (!merged.empty() && top < merged.back().second - Tolerance)
            merged.back().second = std::max(merged.back().second, bottom);
        else
            merged.emplace_back(top, bottom);
    }
    // Finds the last stretch starting at or above y; since the merged stretches no longer overlap,
    // only it can cross y.
    const auto crossesText = [&](double y) {
        auto after = std::upper_bound(merged.begin(), merged.end(), std::pair(y - Tolerance, 0.0),
                                      [](const auto& a, const auto& b) { return a.first < b.first; });
        return after != merged.begin() && std::prev(after)->second > y + Tolerance;
    };
    for (const Grown& object : grown)
        for (std::size_t i = object.first; i < object.first + object.count; ++i) {
            const double y = band.elements[i].rect.bottom();
            // Candidates are the bottoms of grown lines strictly inside the band, so neither the
            // band's top nor its bottom edge is noted.
            if (y > Tolerance && y < band.height - Tolerance && !crossesText(y))
                band.breaks.push_back(y);
        }
    std::sort(band.breaks.begin(), band.breaks.end());
    band.breaks.erase(std::unique(band.breaks.begin(), band.breaks.end()), band.breaks.end());
}

} // namespace qr::reportrt
