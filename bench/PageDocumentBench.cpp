// Lays one report out and keeps its pages in one of three ways, then prints one line:
//   seconds until page 1 was available, seconds of the whole layout, pages, elements, peak memory
//   in KB, seconds to search every page for a text that is not there, seconds to read every page
//   once, seconds to paint every 20th page at 100 %, and the bytes of all texts as UTF-8 and as
//   UTF-16.
// The ways: `floor` keeps nothing (pages stream past), `pages` keeps each page as laid out (a
// vector of Page, as the page document kept them before it went compact), `document` keeps them
// in a PageDocument. Peak memory minus the floor's is what keeping costs.
// Usage: page_document_bench floor|pages|document REPORT
#include "reportrt/ReportApplication.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/layout/PagePainter.h"

#include "api/Error.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace qr::reportrt;

const QString Absent = QStringLiteral("no such text anywhere");

double seconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double timed(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return seconds(clock);
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Pages kept as the layout made them.
class KeepingExporter : public PageExporter {
  public:
    explicit KeepingExporter(std::vector<Page>* pages) : pages_(pages) {}
    void addPage(const Page& page) override {
        if (pages_) {
            pages_->push_back(page);
            pages_->back().elements.shrink_to_fit();
        }
    }
    void finish() override {}

  private:
    std::vector<Page>* pages_;
};

// How a way of keeping pages is read back.
struct KeptPages {
    int count = 0;
    std::function<void(int number, const std::function<void(const Page&)>&)> read;
    std::function<bool()> search;
};

void printFigures(double firstPage, double whole, long peak, const KeptPages& kept) {
    long long elements = 0, utf8 = 0, utf16 = 0;
    const double read = timed([&] {
        for (int number = 1; number <= kept.count; ++number)
            kept.read(number,
                      [&](const Page& page) { elements += static_cast<long long>(page.elements.size()); });
    });
    for (int number = 1; number <= kept.count; ++number)
        kept.read(number, [&](const Page& page) {
            for (const PageElement& element : page.elements) {
                utf8 += element.text.toUtf8().size();
                utf16 += 2 * element.text.size();
            }
        });
    bool found = false;
    const double search = timed([&] { found = kept.search(); });
    PagePainter painter;
    const double paint = timed([&] {
        for (int number = 1; number <= kept.count; number += 20)
            kept.read(number, [&](const Page& page) {
                QImage image(static_cast<int>(page.width), static_cast<int>(page.height),
                             QImage::Format_RGB32);
                QPainter onImage(&image);
                painter.paint(onImage, page);
            });
    });
    if (found)
        std::fprintf(stderr, "page_document_bench: found \"%s\"\n", qPrintable(Absent));
    std::printf("%.3f %.3f %d %lld %ld %.3f %.3f %.3f %lld %lld\n", firstPage, whole, kept.count, elements,
                peak, search, read, paint, utf8, utf16);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const char* mode = argc == 3 ? argv[1] : "";
    if (std::strcmp(mode, "floor") != 0 && std::strcmp(mode, "pages") != 0 &&
        std::strcmp(mode, "document") != 0) {
        std::fprintf(stderr, "usage: page_document_bench floor|pages|document REPORT\n");
        return 64;
    }
    try {
        const auto opened = createReportApplication()->openReport(argv[2]);
        auto& report = dynamic_cast<ReportDocument&>(*opened);
        QElapsedTimer clock;
        double firstPage = 0;
        KeptPages kept;
        if (std::strcmp(mode, "document") == 0) {
            auto document = std::make_shared<PageDocument>();
            document->setPageAdded([&](int page) {
                if (page == 1)
                    firstPage = seconds(clock);
            });
            clock.start();
            report.layOut(document, {});
            const double whole = seconds(clock);
            kept.count = document->pageCount();
            kept.read = [&](int number, const std::function<void(const Page&)>& use) {
                use(document->page(number));
            };
            kept.search = [&] { return !document->findAll(Absent).empty(); };
            printFigures(firstPage, whole, peakKilobytes(), kept);
            return 0;
        }
        std::vector<Page> pages;
        KeepingExporter exporter(std::strcmp(mode, "pages") == 0 ? &pages : nullptr);
        clock.start();
        report.writePages(exporter);
        const double whole = seconds(clock);
        const long peak = peakKilobytes();
        kept.count = static_cast<int>(pages.size());
        kept.read = [&](int number, const std::function<void(const Page&)>& use) {
            use(pages[static_cast<std::size_t>(number - 1)]);
        };
        // The search the page document made before: every text element's text in turn.
        kept.search = [&] {
            for (const Page& page : pages)
                for (const PageElement& element : page.elements)
                    if (element.kind == PageElement::Kind::Text &&
                        element.text.contains(Absent, Qt::CaseInsensitive))
                        return true;
            return false;
        };
        printFigures(firstPage, whole, peak, kept);
    } catch (const qr::Error& error) {
        std::fprintf(stderr, "page_document_bench: %s\n", error.what());
        return 70;
    }
    return 0;
}
