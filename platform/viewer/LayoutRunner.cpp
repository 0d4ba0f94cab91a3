/*
 * Runs report layouts for the viewer, one at a time, with at most one request waiting. start()
 * records the latest request and schedules runRequested. runRequested settles parameters through
 * prepareAndStart, which may run a nested dialog, and then starts a LayoutThread. A timer and the
 * thread's own calls bring pages over through takePages. layoutEnded reports the result, unless a
 * newer request superseded the layout. requested_, preparing_, running_ and superseded_ together
 * decide whether each event is reported or dropped.
 */
#include "viewer/LayoutRunner.h"

#include "api/ReportErrors.h"
#include "api/ReportRuntime.h"
#include "reportrt/PagedReport.h"
#include "viewer/LayoutThread.h"
#include "viewer/ViewerErrors.h"

#include <QPointer>

namespace qr::viewer {

namespace {

// Short enough that the window follows the layout without a felt delay, long enough that taking
// the pages over stays cheap next to laying them out.
constexpr int HandOverIntervalMs = 30;

} // namespace

LayoutRunner::LayoutRunner(QObject* parent) : QObject(parent) {
    handOver_.setInterval(HandOverIntervalMs);
    // The timer brings pages over between the thread's immediate hand-overs, which come for the
    // first page and when waiting room fills.
    connect(&handOver_, &QTimer::timeout, this, &LayoutRunner::takePages);
}

LayoutRunner::~LayoutRunner() = default;

// The newest request always replaces any waiting one. For example, start(A) then start(B) before
// the posted call runs schedules only one runRequested, and that call lays out B.
void LayoutRunner::start(std::shared_ptr<runtime::Report> report, bool readAgain) {
    const bool alreadyRequested = requested_ != nullptr;
    requested_ = std::make_unique<Request>(Request{std::move(report), readAgain});
    if (running_) {
        running_->cancel();
        // The cancelled layout is not reported. layoutEnded then schedules the waiting request.
        superseded_ = true;
    } else if (!alreadyRequested && !preparing_) {
        QTimer::singleShot(0, this, &LayoutRunner::runRequested);
    }
}

// With nothing running or preparing, this does nothing, and a waiting request still runs.
void LayoutRunner::cancel() {
    if (running_)
        running_->cancel();
    else if (preparing_)
        cancelled_ = true;
}

void LayoutRunner::runRequested() {
    // The request stays waiting if one is in progress. layoutEnded or the end of preparing posts
    // this call again.
    if (preparing_ || running_ || !requested_)
        return;
    const std::unique_ptr<Request> request = std::move(requested_);
    preparing_ = true;
    cancelled_ = false;
    const QPointer<LayoutRunner> self(this);
    // A failure during preparing is caught here and reported below, unless a newer request came
    // in.
    const std::optional<Error> error = errorOf([&] { prepareAndStart(*request); });
    if (!self)
        return; // the viewer went away while the user was asked for the parameters
    preparing_ = false;
    if (requested_) { // asked for again meanwhile: that request replaces this one, unreported
        QTimer::singleShot(0, this, &LayoutRunner::runRequested);
        return;
    }
    if (error)
        emit failed(*error);
}

void LayoutRunner::prepareAndStart(const Request& request) {
    auto* paged = dynamic_cast<reportrt::PagedReport*>(request.report.get());
    if (!paged)
        throw Error(runtime::errors::NotAvailable, ViewerSource, "this report cannot be laid out into pages");
    // This must happen before prepareLayout, so the parameters are settled against data read
    // afresh.
    if (request.readAgain)
        request.report->discardSavedData();
    const QPointer<LayoutRunner> self(this);
    paged->prepareLayout();
    // prepareLayout can run a nested event loop. The runner may be destroyed there, or a newer
    // request may arrive, which runRequested then starts instead.
    if (!self || requested_)
        return;
    if (cancelled_)
        throw Error(runtime::errors::Cancelled, ViewerSource, "the report run was cancelled");
    report_ = request.report;
    document_ = std::make_shared<reportrt::PageDocument>();
    superseded_ = false;
    // The callbacks run on this thread: the first whenever pages wait to be taken, the second once
    // the thread has finished.
    running_ = std::make_unique<LayoutThread>(
        report_, *paged, this, [this] { takePages(); }, [this] { layoutEnded(); });
    handOver_.start();
    emit started(document_);
}

void LayoutRunner::takePages() {
    // Pages of a superseded layout are never added. That thread was cancelled, so it does not wait
    // for room.
    if (!running_ || superseded_)
        return;
    std::vector<reportrt::Page> pages = running_->takePages();
    // Page numbers start at 1. For example, with 4 pages in the document and 3 arriving, the
    // signal is pagesAdded(5, 7).
    const int first = document_->pageCount() + 1;
    for (reportrt::Page& page : pages)
        document_->append(std::move(page));
    if (!pages.empty())
        emit pagesAdded(first, document_->pageCount());
    // A slot connected to pagesAdded may have started another layout meanwhile, so this is checked
    // again.
    if (running_ && !superseded_)
        emit progressed(running_->records(), document_->pageCount());
}

void LayoutRunner::layoutEnded() {
    // The last pages still waiting are taken before the thread object goes away.
    takePages();
    handOver_.stop();
    // The members are moved out, so the runner is already idle before any signal below. The thread
    // object is destroyed at the end of this call, after its thread has finished.
    const std::unique_ptr<LayoutThread> ended = std::move(running_);
    const std::shared_ptr<runtime::Report> report = std::move(report_);
    const std::shared_ptr<reportrt::PageDocument> document = std::move(document_);
    if (requested_)
        QTimer::singleShot(0, this, &LayoutRunner::runRequested);
    if (superseded_)
        return;
    if (ended->error()) {
        emit failed(*ended->error());
        return;
    }
    document->finish();
    // This cast cannot fail, because prepareAndStart started only reports that are PagedReport.
    dynamic_cast<reportrt::PagedReport&>(*report).keepPages(document);
    emit finished();
}

} // namespace qr::viewer
