// Times one report in the report viewer or in the runtime's layout alone, and prints one line:
// milliseconds until page 1 was painted (available, alone), until page 10,000 was, until the layout
// ended, the page count and the peak memory in MiB. In the viewer it then times drawing and scrolling.
// Usage: viewer_first_page viewer|alone REPORT   (run on the offscreen platform)

#include "reportrt/PagedReport.h"
#include "reportrt/ReportApplication.h"
#include "viewer/PagePictures.h"
#include "viewer/PageView.h"
#include "viewer/ReportViewerWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

using namespace qr;

double milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "viewer_first_page: %s\n", qPrintable(what));
    std::exit(1);
}

constexpr int FarPage = 10000;

struct Times {
    double firstPage = -1, farPage = -1, whole = 0;
    int pages = 0;
};

// The runtime's layout alone, with no viewer.
Times layOutAlone(runtime::Application& application, const QString& report) {
    const auto opened = application.openReport(report.toStdString());
    auto& paged = dynamic_cast<reportrt::PagedReport&>(*opened);
    const auto document = std::make_shared<reportrt::PageDocument>();
    Times times;
    QElapsedTimer timer;
    document->setPageAdded([&](int page) {
        if (page == 1)
            times.firstPage = milliseconds(timer);
        else if (page == FarPage)
            times.farPage = milliseconds(timer);
    });
    timer.start();
    paged.layOut(document, [](qlonglong) { return true; });
    times.whole = milliseconds(timer);
    times.pages = document->pageCount();
    return times;
}

// Times the first paint of the viewport that shows a page, including the drawing itself: the
// first page of all, then the far page once the viewer has gone to it.
class PagePaint : public QObject {
  public:
    PagePaint(viewer::PageView& view, const QElapsedTimer& timer) : view_(view), timer_(timer) {
        view.viewport()->installEventFilter(this);
    }
    double firstAt = -1, farAt = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || view_.pageCount() == 0 || painting_)
            return false;
        const bool far = view_.currentPage() == FarPage && farAt < 0;
        if (firstAt >= 0 && !far)
            return false;
        painting_ = true;
        QCoreApplication::sendEvent(watched, event);
        painting_ = false;
        (firstAt < 0 ? firstAt : farAt) = milliseconds(timer_);
        return true;
    }

  private:
    viewer::PageView& view_;
    const QElapsedTimer& timer_;
    bool painting_ = false;
};

// Opens the report in the viewer, and asks for the far page at once, as a user typing it would.
Times viewInViewer(viewer::ReportViewerWidget& viewer, runtime::Application& application,
                   const QString& report) {
    viewer.setReportSource(application.openReport(report.toStdString()));
    QElapsedTimer timer;
    PagePaint paints(viewer.pageView(), timer);
    Times times;
    QObject::connect(&viewer, &viewer::ReportViewerWidget::layoutEnded,
                     [&] { times.whole = milliseconds(timer); });
    viewer.setErrorHandler([](const Error& error) { fail(QString::fromStdString(error.description())); });
    auto* pageNumber = viewer.findChild<QLineEdit*>("pageNumber");
    QObject::connect(&viewer.pageView(), &viewer::PageView::currentPageChanged, [&](int page) {
        if (page == 1 && times.farPage < 0 && pageNumber->text() != QString::number(FarPage)) {
            pageNumber->setText(QString::number(FarPage));
            emit pageNumber->returnPressed();
        }
    });
    timer.start();
    viewer.viewReport();
    // Waiting for events, not polling: the window's thread leaves the processors to the layout.
    while (viewer.isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    times.firstPage = paints.firstAt;
    times.farPage = paints.farAt;
    times.pages = viewer.pageView().pageCount();
    return times;
}

struct StepTimes {
    double mean, percentile95, slowest;
};

// Scrolls down through the pages a few lines at a time, drawing each step.
StepTimes scrollSteps(viewer::PageView& view, int steps) {
    view.goToPage(1);
    std::vector<double> taken;
    for (int step = 0; step < steps; ++step) {
        QElapsedTimer timer;
        timer.start();
        QScrollBar& bar = *view.verticalScrollBar();
        bar.setValue(bar.value() + 3 * bar.singleStep());
        view.viewport()->repaint();
        taken.push_back(milliseconds(timer));
    }
    const double total = std::accumulate(taken.begin(), taken.end(), 0.0);
    std::sort(taken.begin(), taken.end());
    return {total / steps, taken[taken.size() * 95 / 100], taken.back()};
}

// Draws pages for the screen as the viewer does at its zoom; the mean milliseconds per page.
double drawingTime(const viewer::PageView& view, int pages) {
    reportrt::PagePainter painter;
    const double scale = view.pageRectInView(1).width() / view.document()->page(1).width;
    QElapsedTimer timer;
    timer.start();
    for (int number = 1; number <= pages; ++number) {
        const reportrt::Page& page = view.document()->page(number);
        viewer::renderPage(
            painter, page, scale,
            QRect(0, 0, static_cast<int>(page.width * scale), static_cast<int>(page.height * scale)));
    }
    return milliseconds(timer) / pages;
}

double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3 || (std::strcmp(argv[1], "viewer") != 0 && std::strcmp(argv[1], "alone") != 0))
        fail("usage: viewer_first_page viewer|alone REPORT");
    const QString report = QString::fromLocal8Bit(argv[2]);
    const auto runtime = reportrt::createReportApplication();
    if (std::strcmp(argv[1], "alone") == 0) {
        const Times alone = layOutAlone(*runtime, report);
        std::printf("%.1f %.1f %.1f %d %.0f\n", alone.firstPage, alone.farPage, alone.whole, alone.pages,
                    peakMiB());
        return 0;
    }
    viewer::ReportViewerWidget viewer;
    viewer.resize(1000, 800);
    viewer.show();
    // As on the window's Preview tab, the viewer is on screen before it is given the report.
    QCoreApplication::processEvents();
    const Times shown = viewInViewer(viewer, *runtime, report);
    std::printf("%.1f %.1f %.1f %d %.0f\n", shown.firstPage, shown.farPage, shown.whole, shown.pages,
                peakMiB());
    const double drawing = drawingTime(viewer.pageView(), 50);
    const StepTimes scrolling = scrollSteps(viewer.pageView(), 2000);
    std::printf("drawing a page at %.0f %%: %.1f ms\n", viewer.pageView().zoomPercent(), drawing);
    std::printf("scrolling, 2000 steps of 3 lines: %.2f ms per step, 95 %% within %.1f ms, slowest %.1f ms\n",
                scrolling.mean, scrolling.percentile95, scrolling.slowest);
    return 0;
}
