#pragma once

#include "api/Error.h"
#include "reportrt/layout/PageDocument.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace qr::runtime {
class Report;
}

namespace qr::viewer {

class LayoutThread;

// Lays reports out into page documents on a layout thread, while the window stays live: the
// parameter prompt runs on the window's thread first, then the pages come over in batches, the
// first one at once. One layout runs at a time: starting another, or destroying the runner, stops
// the running one first without reporting it.
class LayoutRunner : public QObject {
    Q_OBJECT

  public:
    explicit LayoutRunner(QObject* parent = nullptr);
    ~LayoutRunner() override;

    // Lays `report` out once the events now pending have run; `readAgain` discards its saved data
    // first, so the data is read afresh.
    void start(std::shared_ptr<runtime::Report> report, bool readAgain);
    // Stops the running layout as the user asked; reported as failed() with the runtime's Cancelled.
    void cancel();
    // A layout runs, or waits to run.
    bool isBusy() const { return preparing_ || running_ || requested_; }

  signals:
    void started(std::shared_ptr<const qr::reportrt::PageDocument> document);
    // Pages first to last have been added to the document.
    void pagesAdded(int first, int last);
    void progressed(qlonglong records, int pages);
    void finished();
    void failed(const qr::Error& error);

  private:
    struct Request {
        std::shared_ptr<runtime::Report> report;
        bool readAgain = false;
    };

    void runRequested();
    // Settles the report's parameters (which may ask the user) and starts its layout thread.
    void prepareAndStart(const Request& request);
    void takePages();
    void layoutEnded();

    std::unique_ptr<Request> requested_;
    std::shared_ptr<runtime::Report> report_; // the one laid out now
    std::shared_ptr<reportrt::PageDocument> document_;
    std::unique_ptr<LayoutThread> running_;
    QTimer handOver_;
    bool preparing_ = false;
    bool cancelled_ = false;  // while preparing
    bool superseded_ = false; // the layout running is to end unreported
};

} // namespace qr::viewer
