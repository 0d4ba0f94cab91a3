#pragma once

#include "reportrt/common/TemporaryOutput.h"
#include "reportrt/layout/PageModel.h"
#include "reportrt/layout/StoredPage.h"

#include <functional>
#include <string>

namespace qr::reportrt {

// Holds laid-out pages in a temporary file, in their compact form, until they can be handed on:
// a report laid out once can show its page count on every page, and memory stays the same for any
// number of pages. Each page carries how many records had been read when it was complete.
// Making one throws qr::Error 20550 when the temporary file cannot be made.
class PageSpool {
  public:
    // Throws qr::Error 20550 when the page cannot be written.
    void append(const Page& page, qlonglong records);
    // Hands on every page in order, with the page count in the fields that show it. Throws
    // qr::Error 20550 when the file cannot be read back.
    void replay(const std::function<void(Page&&, qlonglong records)>& sink);

  private:
    SpoolFile file_;
    SharedPageParts parts_;
    std::string bytes_; // one page's, reused
    int pages_ = 0;
};

} // namespace qr::reportrt
