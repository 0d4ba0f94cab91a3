#pragma once

#include "reportrt/layout/Band.h"
#include "reportrt/layout/TextMeasure.h"

namespace qr::reportrt {

// The objects of one band that grow downwards to show all their text. Each is laid out one text
// element per line at its width; whatever lies below it moves down by as much as it grew.
class SectionGrowth {
  public:
    // A growing object shows at most this many lines, so that one huge value cannot exhaust memory.
    static constexpr std::size_t MostLines = 10000;

    explicit SectionGrowth(TextMeasure& measure) : measure_(measure) {}

    // Adds a text element of a growing object to the band, as many lines as its text needs. Its
    // elements may still move before apply().
    void addLines(Band& band, PageElement&& element);
    // Moves down what lies below each object of the band that grew, stretches the lines and boxes
    // that cross its bottom edge, makes the band taller and notes where it may be cut across pages.
    void apply(Band& band);

  private:
    struct Grown {
        const Band* band;
        std::size_t first, count; // its elements in the band
        double height;            // the object's own
        double growth;
        double top = 0, bottom = 0; // as placed in the section
        double moved = 0;           // how far the objects above it moved it down
    };

    double movedAt(const std::vector<Grown>& grown, double y) const;
    void noteBreaks(Band& band, const std::vector<Grown>& grown) const;

    TextMeasure& measure_;
    std::vector<Grown> grown_;
};

} // namespace qr::reportrt
