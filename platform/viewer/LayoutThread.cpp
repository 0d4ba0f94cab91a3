#include "viewer/LayoutThread.h"

#include "reportrt/PagedReport.h"
#include "viewer/ViewerErrors.h"

namespace qr::viewer {

namespace {

// Pages waiting in their full form take about 300 bytes an element: this keeps them to a few
// megabytes, a fraction of a second of layout.
constexpr std::size_t RoomForElements = 50'000;

} // namespace

LayoutThread::LayoutThread(std::shared_ptr<runtime::Report> report, reportrt::PagedReport& paged,
                           QObject* receiver, std::function<void()> takeNow, std::function<void()> ended)
    : report_(std::move(report)), paged_(paged), home_(receiver->thread()), receiver_(receiver),
      takeNow_(std::move(takeNow)), thread_(QThread::create([this] { layOut(); })) {
    thread_->setObjectName(QStringLiteral("layout"));
    QObject::connect(thread_.get(), &QThread::finished, receiver, std::move(ended), Qt::QueuedConnection);
    paged_.handConnectionsTo(thread_.get());
    thread_->start();
}

LayoutThread::~LayoutThread() {
    cancel();
    thread_->wait();
}

void LayoutThread::cancel() {
    {
        const std::lock_guard lock(waitingMutex_);
        cancelled_ = true;
    }
    taken_.notify_all();
}

void LayoutThread::layOut() {
    error_ = errorOf([this] {
        paged_.layOutPages([this](reportrt::Page&& page) { handOver(std::move(page)); },
                           [this](qlonglong records) {
                               records_.store(records, std::memory_order_relaxed);
                               return !cancelled_.load(std::memory_order_relaxed);
                           });
    });
    paged_.handConnectionsTo(home_);
}

void LayoutThread::handOver(reportrt::Page&& page) {
    std::unique_lock lock(waitingMutex_);
    waitingElements_ += page.elements.size();
    waiting_.push_back(std::move(page));
    const bool first = !std::exchange(anyPage_, true);
    const bool full = waitingElements_ >= RoomForElements;
    if (!first && !full)
        return;
    // The first page is shown at once, not at the next hand-over; full room is taken at once too.
    QMetaObject::invokeMethod(receiver_, takeNow_, Qt::QueuedConnection);
    // The layout's own check for cancelling comes after this page.
    taken_.wait(lock, [this] { return waitingElements_ < RoomForElements || cancelled_; });
}

std::vector<reportrt::Page> LayoutThread::takePages() {
    std::vector<reportrt::Page> pages;
    {
        const std::lock_guard lock(waitingMutex_);
        pages = std::exchange(waiting_, {});
        waitingElements_ = 0;
    }
    taken_.notify_all();
    return pages;
}

} // namespace qr::viewer
