/*
 * Records viewer calls. In viewReport, raises a scripted one-time error, or else runs readData on
 * the shown report, handing any qr::Error to the error handler.
 */
#include "support/RecordingViewer.h"

namespace qr::testing {

void RecordingViewer::setReportSource(std::shared_ptr<runtime::Report> report) {
    calls.push_back(report ? "setReportSource" : "setReportSource(none)");
    source = std::move(report);
}

void RecordingViewer::viewReport() {
    calls.push_back("viewReport");
    if (failOnView) {
        const Error error = *failOnView;
        failOnView.reset();
        fail(error);
        return;
    }
    if (!readData || !source)
        return;
    try {
        readData(*source);
    } catch (const Error& error) {
        fail(error);
    }
}

} // namespace qr::testing
