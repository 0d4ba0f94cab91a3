#pragma once

#include "api/Error.h"
#include "reportrt/layout/PageModel.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qr::runtime {
class Report;
}

namespace qr::reportrt {
class PagedReport;
}

namespace qr::viewer {

// One layout of a report on a thread of its own, prepared already. Its pages wait here until the
// thread that started it takes them; the report's connections go to the layout thread for the
// layout and back when it ends. Destroying it cancels the layout and waits for its end, so the
// report is never used by two threads.
class LayoutThread {
  public:
    // Starts laying `report` out. On `receiver`'s thread, `firstPage` is called once the first page
    // waits, and `ended` once the layout has ended.
    LayoutThread(std::shared_ptr<runtime::Report> report, reportrt::PagedReport& paged, QObject* receiver,
                 std::function<void()> firstPage, std::function<void()> ended);
    ~LayoutThread();

    LayoutThread(const LayoutThread&) = delete;
    LayoutThread& operator=(const LayoutThread&) = delete;

    void cancel() { cancelled_ = true; }
    // The pages laid out since the last call, in order.
    std::vector<reportrt::Page> takePages();
    qlonglong records() const { return records_; }
    // Once ended: why the layout stopped early, if it did.
    const std::optional<Error>& error() const { return error_; }

  private:
    void layOut();
    void handOver(reportrt::Page&& page);

    std::shared_ptr<runtime::Report> report_;
    reportrt::PagedReport& paged_;
    QThread* home_;
    QObject* receiver_;
    std::function<void()> firstPage_;
    std::atomic<bool> cancelled_ = false;
    std::atomic<qlonglong> records_ = 0;
    std::mutex waitingMutex_;
    std::vector<reportrt::Page> waiting_;
    bool anyPage_ = false;
    std::optional<Error> error_;
    std::unique_ptr<QThread> thread_;
};

} // namespace qr::viewer
