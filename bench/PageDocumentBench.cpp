// Lays one report out into a kept page document and prints, as one line: the seconds until page 1
// was available, the seconds of the whole layout, the page count and the peak memory in MB.
#include "reportrt/PagedReport.h"
#include "reportrt/ReportApplication.h"

#include "api/Error.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_document_bench REPORT\n");
        return 64;
    }
    try {
        const auto report = qr::reportrt::createReportApplication()->openReport(argv[1]);
        auto& paged = dynamic_cast<qr::reportrt::PagedReport&>(*report);
        auto document = std::make_shared<qr::reportrt::PageDocument>();
        QElapsedTimer clock;
        double firstPage = 0;
        document->setPageAdded([&](int page) {
            if (page == 1)
                firstPage = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        });
        clock.start();
        paged.layOut(document, {});
        const double whole = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.3f %.3f %d %ld\n", firstPage, whole, document->pageCount(), usage.ru_maxrss / 1024);
    } catch (const qr::Error& error) {
        std::fprintf(stderr, "page_document_bench: %s\n", error.what());
        return 70;
    }
    return 0;
}
