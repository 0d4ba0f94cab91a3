#pragma once

#include "api/Error.h"
#include "reportrt/layout/PageDocument.h"

#include <QObject>

#include <memory>

namespace qr::runtime {
class Report;
}

namespace qr::viewer {

// Lays reports out into page documents on the user-interface thread, letting pending events run
// every few milliseconds and as soon as the first page is there, so that it is shown at once and the
// window stays live while the rest is laid out. One layout runs at a time: starting another, or
// destroying the runner, stops the running one first without reporting it.
class LayoutRunner : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    ~LayoutRunner() override;

    // Lays `report` out once the events now pending have run; `readAgain` discards its saved data
    // first, so the data is read afresh.
    void start(std::shared_ptr<runtime::Report> report, bool readAgain);
    // Stops the running layout as the user asked; reported as failed() with the runtime's Cancelled.
    void cancel();
    // A layout runs, or waits to run.
    bool isBusy() const { return running_ || requested_; }

  signals:
    void started(std::shared_ptr<const qr::reportrt::PageDocument> document);
    void pageAdded(int page);
    void progressed(qlonglong records, int pages);
    void finished();
    void failed(const qr::Error& error);

  private:
    struct Run {
        bool cancelled = false;
        bool superseded = false;
        bool firstPageWaiting = false; // shown as soon as it is there, not at the next interval
    };
    struct Request {
        std::shared_ptr<runtime::Report> report;
        bool readAgain = false;
    };

    void runRequested();
    void layOut(const Request& request, const std::shared_ptr<Run>& run);

    std::shared_ptr<Run> running_;
    std::unique_ptr<Request> requested_;
};

} // namespace qr::viewer
