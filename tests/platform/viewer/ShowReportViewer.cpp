// Shows a report in the viewer in a window of its own, for desktop tests and screenshots.
// Usage: show_report_viewer REPORT

#include "reportrt/ReportApplication.h"
#include "reportrt/dialogs/QtRuntimeDialogs.h"
#include "viewer/ReportViewerWidget.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Exactly one argument, the report file, is taken. Any other count gives status 64, the usual
    // usage-error code.
    if (argc != 2) {
        std::fprintf(stderr, "usage: show_report_viewer REPORT\n");
        return 64;
    }
    using namespace qr;
    viewer::ReportViewerWidget window;
    window.setWindowTitle(QStringLiteral("%1 - Report viewer").arg(QFileInfo(argv[1]).fileName()));
    window.resize(900, 640);
    // The runtime's dialogs are parented to the window, so they open over it.
    const auto runtime =
        reportrt::createReportApplication(std::make_shared<reportrt::QtRuntimeDialogs>(&window));
    // An error reported while the report is shown is printed, and the event loop then ends with
    // status 1.
    window.setErrorHandler([](const Error& error) {
        std::fprintf(stderr, "show_report_viewer: %ld: %s\n", error.number(), error.description().c_str());
        QApplication::exit(1);
    });
    try {
        window.setReportSource(runtime->openReport(argv[1]));
    } catch (const Error& error) {
        std::fprintf(stderr, "show_report_viewer: %ld: %s\n", error.number(), error.description().c_str());
        return 1;
    }
    window.setRefreshEnabled(true);
    // viewReport starts the layout; the pages arrive once exec runs the event loop.
    window.viewReport();
    window.show();
    return QApplication::exec();
}
