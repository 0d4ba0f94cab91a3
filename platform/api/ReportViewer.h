#pragma once

#include "api/Error.h"

#include <functional>
#include <memory>

class QWidget;

namespace qr::runtime {
class Report;
}

// The report viewer as the main window drives it: it shows one runtime report, laid out into pages,
// in a widget on the window's Preview tab. Every call is made on the user-interface thread.
namespace qr::viewer {

class ReportViewer {
  public:
    virtual ~ReportViewer() = default;

    // The widget to place on the Preview tab. It is parented to the widget given to
    // createReportViewer and lives as long as that parent; this object lives as long as the widget.
    virtual QWidget* widget() = 0;

    // The report to show at the next viewReport(); the viewer keeps it alive while it shows it.
    virtual void setReportSource(std::shared_ptr<runtime::Report> report) = 0;
    // Makes view number viewNumber the one on screen; view 1 is the report itself, higher numbers
    // are views the user opened inside the viewer (a subreport, for example).
    virtual void activateView(int viewNumber) = 0;
    // Offers the user the viewer's refresh, which reads the report's data again.
    virtual void setRefreshEnabled(bool enabled) = 0;
    // Lays the report out and shows it; returns at once while later pages are still being laid out.
    virtual void viewReport() = 0;

    // The number of views open, at least 1 once a report is shown.
    virtual int viewCount() = 0;
    // Closes view number viewNumber; view 1 stays.
    virtual void closeView(int viewNumber) = 0;

    // Called when reading the report's data or laying it out fails, during viewReport() or any time
    // later (paging on, refresh, print, export from the viewer), with the runtime's error
    // (ReportErrors.h; Cancelled when the user stopped it). No exception leaves the viewer.
    using ErrorHandler = std::function<void(const Error& error)>;
    virtual void setErrorHandler(ErrorHandler handler) = 0;
};

// Provided by the viewer library (platform/viewer).
ReportViewer* createReportViewer(QWidget* parent);

} // namespace qr::viewer
