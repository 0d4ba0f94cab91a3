#pragma once

#include "reportrt/layout/PageModel.h"

namespace qr::reportrt {

// Writes laid-out pages in one format: pages arrive in order, then finish() completes the output.
// Failures are thrown as qr::Error.
class PageExporter {
  public:
    virtual ~PageExporter() = default;
    virtual void addPage(const Page& page) = 0;
    virtual void finish() = 0;
};

} // namespace qr::reportrt
