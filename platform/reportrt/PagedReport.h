#pragma once

#include "reportrt/layout/PageDocument.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class QThread;

namespace qr::reportrt {

// What a report offers a viewer beyond the runtime's calls: laying it out into pages that are
// kept, so that what is printed or exported afterwards is what was shown. A viewer may lay the
// pages out on a thread of its own: it prepares on the report's thread, hands the report's
// connections to the layout thread, and keeps the pages on the report's thread again.
class PagedReport {
  public:
    // Called after each record; returning false cancels the layout.
    using Progress = std::function<bool(qlonglong records)>;

    virtual ~PagedReport() = default;

    // Forgets the pages kept and settles the parameter values, asking for them when the report
    // prompts: on the report's thread, before layOutPages.
    virtual void prepareLayout() = 0;
    // Lays the report out, handing each page to `sink` as soon as it is complete. May run on
    // another thread while nothing else uses the report, once its connections are handed over.
    // Throws qr::Error with the runtime's numbers; 20545 when `progress` cancels.
    virtual void layOutPages(const PageSink& sink, const Progress& progress) = 0;
    // Print and the page formats of export draw their pages from `document` from now on.
    virtual void keepPages(std::shared_ptr<const PageDocument> document) = 0;
    // Hands the open database connections of the report and its subreports to `thread`: a
    // connection is used on one thread at a time. Called on the thread that holds them.
    virtual void handConnectionsTo(QThread* thread) = 0;

    // All of it on the calling thread: lays the report out into `document` (its page-added
    // callback sees each page as it comes), then keeps it. A failed layout keeps nothing.
    void layOut(const std::shared_ptr<PageDocument>& document, const Progress& progress) {
        prepareLayout();
        layOutPages([&](Page&& page) { document->append(std::move(page)); }, progress);
        document->finish();
        keepPages(document);
    }
};

} // namespace qr::reportrt
