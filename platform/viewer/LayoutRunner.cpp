#include "viewer/LayoutRunner.h"

#include "api/ReportErrors.h"
#include "api/ReportRuntime.h"
#include "reportrt/PagedReport.h"
#include "viewer/ViewerErrors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace qr::viewer {

namespace {

// Short enough that the window answers without a felt delay, long enough that layout stays cheap.
constexpr qint64 EventIntervalMs = 30;

} // namespace

LayoutRunner::~LayoutRunner() {
    if (running_)
        running_->cancelled = running_->superseded = true;
}

void LayoutRunner::start(std::shared_ptr<runtime::Report> report, bool readAgain) {
    const bool alreadyRequested = requested_ != nullptr;
    requested_ = std::make_unique<Request>(Request{std::move(report), readAgain});
    if (running_)
        running_->cancelled = running_->superseded = true;
    else if (!alreadyRequested)
        QTimer::singleShot(0, this, &LayoutRunner::runRequested);
}

void LayoutRunner::cancel() {
    if (running_)
        running_->cancelled = true;
}

void LayoutRunner::runRequested() {
    if (running_ || !requested_)
        return;
    const std::unique_ptr<Request> request = std::move(requested_);
    const auto run = std::make_shared<Run>();
    running_ = run;
    const QPointer<LayoutRunner> self(this);
    const std::optional<Error> error = errorOf([&] { layOut(*request, run); });
    if (!self)
        return; // the viewer went away while events ran; nothing is left to tell
    running_.reset();
    if (requested_)
        QTimer::singleShot(0, this, &LayoutRunner::runRequested);
    if (run->superseded)
        return;
    if (error)
        emit failed(*error);
    else
        emit finished();
}

void LayoutRunner::layOut(const Request& request, const std::shared_ptr<Run>& run) {
    auto* paged = dynamic_cast<reportrt::PagedReport*>(request.report.get());
    if (!paged)
        throw Error(runtime::errors::NotAvailable, ViewerSource, "this report cannot be laid out into pages");
    if (request.readAgain)
        request.report->discardSavedData();
    const auto document = std::make_shared<reportrt::PageDocument>();
    const QPointer<LayoutRunner> self(this);
    document->setPageAdded([self, run](int page) {
        if (!self || run->superseded)
            return;
        if (page == 1)
            run->firstPageWaiting = true;
        emit self->pageAdded(page);
    });
    emit started(document);
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    paged->layOut(document, [&](qlonglong records) {
        if (run->firstPageWaiting || sinceEvents.hasExpired(EventIntervalMs)) {
            run->firstPageWaiting = false;
            if (self && !run->superseded)
                emit self->progressed(records, document->pageCount());
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !run->cancelled;
    });
}

} // namespace qr::viewer
