// Times how soon the report viewer shows page 1 of a large grouped report, side by side with the
// time its whole layout takes, then how long scrolling through the pages takes per step.
// Usage: viewer_first_page [records]   (default 100000; run on the offscreen platform)

#include "reportrt/PagedReport.h"
#include "reportrt/ReportApplication.h"
#include "viewer/PagePictures.h"
#include "viewer/PageView.h"
#include "viewer/ReportViewerWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

void makeOrders(const QString& file, int records, bool indexed) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench");
        db.setDatabaseName(file);
        if (!db.open())
            fail(db.lastError().text());
        QSqlQuery query(db);
        const QString statements[] = {
            "CREATE TABLE orders (id INTEGER, region TEXT, customer TEXT, product TEXT, amount REAL)",
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO orders SELECT i, 'Region ' || (i % 12), 'Customer ' || (i * 7 % 5000), "
                "'Product ' || (i % 300), (i % 1000) * 1.25 FROM n")
                .arg(records)};
        for (const QString& sql : statements)
            if (!query.exec(sql))
                fail(query.lastError().text());
        // With an index on the grouping columns the database hands out the first record without
        // sorting them all first.
        if (indexed && !query.exec("CREATE INDEX orders_by_region ON orders (region, id)"))
            fail(query.lastError().text());
    }
    QSqlDatabase::removeDatabase("bench");
}

void writeReport(const QString& file) {
    QFile report(file);
    if (!report.open(QIODevice::WriteOnly))
        fail("cannot write " + file);
    report.write(R"(<report formatVersion="1">
      <summary><title>Orders by region</title></summary>
      <tables><table name="Orders" location="orders" logOnServerName="orders.db"/></tables>
      <sort><field name="Orders.region"/><field name="Orders.id"/></sort>
      <groups><group field="Orders.region"/></groups>
      <page paper="A4" orientation="portrait"/>
      <sections>
        <section kind="pageHeader" height="20">
          <text width="60" height="14" bold="true">Order</text>
          <text x="60" width="150" height="14" bold="true">Customer</text>
          <text x="210" width="150" height="14" bold="true">Product</text>
          <text x="400" width="80" height="14" bold="true" align="right">Amount</text></section>
        <section kind="groupHeader" group="1" height="20">
          <field source="Orders.region" width="200" height="14" bold="true"/></section>
        <section kind="details" height="14">
          <field source="Orders.id" width="60" height="12"/>
          <field source="Orders.customer" x="60" width="150" height="12"/>
          <field source="Orders.product" x="210" width="150" height="12"/>
          <field source="Orders.amount" x="400" width="80" height="12" align="right" format="#,##0.00"/></section>
        <section kind="groupFooter" group="1" height="20">
          <summary function="sum" source="Orders.amount" x="400" width="80" height="12" align="right"
                   format="#,##0.00"/></section>
        <section kind="pageFooter" height="20">
          <special kind="pageNofM" x="400" y="4" width="120" height="12" align="right"/></section>
      </sections></report>)");
}

struct Times {
    double firstPage = 0, whole = 0;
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
    });
    timer.start();
    paged.layOut(document, [](qlonglong) { return true; });
    times.whole = milliseconds(timer);
    times.pages = document->pageCount();
    return times;
}

// Times the first paint of the viewport that shows a page, including the drawing itself.
class FirstPagePaint : public QObject {
  public:
    FirstPagePaint(viewer::PageView& view, const QElapsedTimer& timer) : view_(view), timer_(timer) {
        view.viewport()->installEventFilter(this);
    }
    double at = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || view_.pageCount() == 0)
            return false;
        view_.viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        at = milliseconds(timer_);
        return true;
    }

  private:
    viewer::PageView& view_;
    const QElapsedTimer& timer_;
};

Times viewInViewer(viewer::ReportViewerWidget& viewer, runtime::Application& application,
                   const QString& report) {
    viewer.setReportSource(application.openReport(report.toStdString()));
    QElapsedTimer timer;
    FirstPagePaint firstPaint(viewer.pageView(), timer);
    Times times;
    QObject::connect(&viewer, &viewer::ReportViewerWidget::layoutEnded,
                     [&] { times.whole = milliseconds(timer); });
    viewer.setErrorHandler([](const Error& error) { fail(QString::fromStdString(error.description())); });
    timer.start();
    viewer.viewReport();
    while (viewer.isBusy())
        QCoreApplication::processEvents();
    times.firstPage = firstPaint.at;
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

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const auto runtime = reportrt::createReportApplication();
    viewer::ReportViewerWidget viewer;
    viewer.resize(1000, 800);
    viewer.show();
    // As on the window's Preview tab, the viewer is on screen before it is given the report.
    QCoreApplication::processEvents();

    std::printf("%d records\n", records);
    std::printf("%-44s %12s %12s %8s\n", "", "page 1 (ms)", "whole (ms)", "ratio");
    bool withinATenth = true;
    for (const bool indexed : {false, true}) {
        QTemporaryDir dir;
        makeOrders(dir.filePath("orders.db"), records, indexed);
        const QString report = dir.filePath("orders.rpt");
        writeReport(report);
        const Times alone = layOutAlone(*runtime, report);
        const Times shown = viewInViewer(viewer, *runtime, report);
        const char* data = indexed ? "indexed" : "not indexed";
        std::printf("%-44s %12.1f %12.1f %8.4f\n",
                    qPrintable(QStringLiteral("layout alone, page 1 available (%1)").arg(data)),
                    alone.firstPage, alone.whole, alone.firstPage / alone.whole);
        std::printf("%-44s %12.1f %12.1f %8.4f\n",
                    qPrintable(QStringLiteral("viewer, page 1 painted (%1)").arg(data)), shown.firstPage,
                    shown.whole, shown.firstPage / shown.whole);
        withinATenth = withinATenth && shown.firstPage > 0 && shown.firstPage < shown.whole / 10;
    }
    std::printf("%d pages\n", viewer.pageView().pageCount());
    const double drawing = drawingTime(viewer.pageView(), 50);
    const StepTimes scrolling = scrollSteps(viewer.pageView(), 2000);
    std::printf("drawing a page at %.0f %%: %.1f ms\n", viewer.pageView().zoomPercent(), drawing);
    std::printf("scrolling, 2000 steps of 3 lines: %.2f ms per step, 95 %% within %.1f ms, slowest %.1f ms\n",
                scrolling.mean, scrolling.percentile95, scrolling.slowest);
    return withinATenth ? 0 : 1;
}
