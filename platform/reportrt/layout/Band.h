#pragma once

#include "reportrt/layout/PageModel.h"

#include <vector>

namespace qr::reportrt {

// One laid-out instance of a section (or a slice of it), positioned relative to its own top.
struct Band {
    double height = 0;
    std::vector<PageElement> elements;
    // Elements whose text depends on the page they land on, with the special field they show.
    std::vector<std::pair<std::size_t, const ObjectDef*>> pageFields;
    // Where the band may be cut across pages, from its top, ascending: between the lines of text
    // that grew. Empty for a band that moves whole.
    std::vector<double> breaks;
    bool breakAfter = false;
    // The report header comes before the page header on the first page.
    bool abovePageHeader = false;
};

// The height of bands placed one under another.
inline double totalHeight(const std::vector<Band>& bands) {
    double height = 0;
    for (const Band& band : bands)
        height += band.height;
    return height;
}

// Takes bands in reading order. A unit of several bands is kept on one page when it fits one.
class BandSink {
  public:
    virtual ~BandSink() = default;
    virtual void place(std::vector<Band>&& unit) = 0;
};

} // namespace qr::reportrt
