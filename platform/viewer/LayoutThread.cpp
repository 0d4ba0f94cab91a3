#include "viewer/LayoutThread.h"

#include "reportrt/PagedReport.h"
#include "viewer/ViewerErrors.h"

namespace qr::viewer {

LayoutThread::LayoutThread(std::shared_ptr<runtime::Report> report, reportrt::PagedReport& paged,
                           QObject* receiver, std::function<void()> firstPage, std::function<void()> ended)
    : report_(std::move(report)), paged_(paged), home_(receiver->thread()), receiver_(receiver),
      firstPage_(std::move(firstPage)), thread_(QThread::create([this] { layOut(); })) {
    thread_->setObjectName(QStringLiteral("layout"));
    QObject::connect(thread_.get(), &QThread::finished, receiver, std::move(ended), Qt::QueuedConnection);
    paged_.handConnectionsTo(thread_.get());
    thread_->start();
}

LayoutThread::~LayoutThread() {
    cancel();
    thread_->wait();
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
    bool first = false;
    {
        const std::lock_guard lock(waitingMutex_);
        waiting_.push_back(std::move(page));
        first = !std::exchange(anyPage_, true);
    }
    if (first) // shown at once, not at the next hand-over
        QMetaObject::invokeMethod(receiver_, firstPage_, Qt::QueuedConnection);
}

std::vector<reportrt::Page> LayoutThread::takePages() {
    const std::lock_guard lock(waitingMutex_);
    return std::exchange(waiting_, {});
}

} // namespace qr::viewer
