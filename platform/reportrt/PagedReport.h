#pragma once

#include "reportrt/layout/PageDocument.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace qr::reportrt {

// What a report offers a viewer beyond the runtime's calls: laying it out into pages that are
// kept, so that what is printed or exported afterwards is what was shown.
class PagedReport {
  public:
    // Called after each record; returning false cancels the layout.
    using Progress = std::function<bool(qlonglong records)>;

    virtual ~PagedReport() = default;

    // Lays the report out into `document`, page by page (its page-added callback sees each page as
    // it comes), then keeps it: print and the page formats of export draw its pages from then on.
    // Throws qr::Error with the runtime's numbers; 20545 when `progress` cancels. A failed layout
    // keeps nothing.
    virtual void layOut(const std::shared_ptr<PageDocument>& document, const Progress& progress) = 0;
};

} // namespace qr::reportrt
