#pragma once

#include "reportrt/layout/Band.h"

#include <functional>

namespace qr::reportrt {

// The printable frame of a page, in points.
struct PageFrame {
    double width = 0, height = 0;
    double left = 0, top = 0, bottom = 0; // bottom: the y where the bottom margin starts
};

// Throws qr::Error 20525 for a page whose margins leave no room.
PageFrame pageFrame(const PageSetup& setup);

// Places bands top to bottom onto pages, with the page header at the top of each page and the
// page footer at the foot of its frame, and hands every finished page to the sink.
class Paginator : public BandSink {
  public:
    using PageBands = std::function<std::vector<Band>(BandRole)>;

    // The page count is known only after the last page: its fields show "?" and each page lists
    // them as pending.
    Paginator(const PageFrame& frame, PageBands pageBands, double headerHeight, double footerHeight,
              PageSink sink);

    void place(std::vector<Band>&& unit) override;
    // Ends the last page; a report without bands still gets one page.
    void finish();

    // The height bands may fill on one page.
    double bodyCapacity() const;

    // Whether a special field shows the page count.
    static bool showsPageCount(const ObjectDef& field);

  private:
    void startPage();
    void endPage();
    void put(Band&& band, double y);
    void putBody(Band&& band);
    // Places a band that may be cut: as much as fits on each page, the rest on the next.
    void placeCut(Band&& band);
    // Ends the page and starts the next, with its page header.
    void turnPage();
    void placePageHeader();
    QString pageFieldText(const ObjectDef& field) const;

    PageFrame frame_;
    PageBands pageBands_;
    double headerHeight_;
    double footerHeight_;
    PageSink sink_;
    Page page_;
    std::size_t lastPageElements_ = 0; // pages tend to hold as many elements as the one before
    bool pageOpen_ = false;
    bool pageHasBody_ = false;
    bool breakPending_ = false;
    bool headerPending_ = false;
    double y_ = 0;
};

} // namespace qr::reportrt
