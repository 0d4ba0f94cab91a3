#pragma once

#include "api/Error.h"
#include "reportrt/layout/PageModel.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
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
// thread that started it takes them; while too many wait, the layout waits for room, so a window
// thread that falls behind does not make the pages pile up in their full form. The report's
// connections go to the layout thread for the layout and back when it ends. Destroying it cancels
// the layout and waits for its end, so the report is never used by two threads.
class LayoutThread {
  public:
    // Starts laying `report` out. On `receiver`'s thread, `takeNow` is called once the first page
    // waits and whenever the pages waiting fill their room, and `ended` once the layout has ended.
    LayoutThread(std::shared_ptr<runtime::Report> report, reportrt::PagedReport& paged, QObject* receiver,
                 std::function<void()> takeNow, std::function<void()> ended);
    ~LayoutThread();

    LayoutThread(const LayoutThread&) = delete;
    LayoutThread& operator=(const LayoutThread&) = delete;

    void cancel();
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
    std::function<void()> takeNow_;
    std::atomic<bool> cancelled_ = false;
    std::atomic<qlonglong> records_ = 0;
    std::mutex waitingMutex_;
    std::condition_variable taken_;
    std::vector<reportrt::Page> waiting_;
    std::size_t waitingElements_ = 0;
    bool anyPage_ = false;
    std::optional<Error> error_;
    std::unique_ptr<QThread> thread_;
};

} // namespace qr::viewer
