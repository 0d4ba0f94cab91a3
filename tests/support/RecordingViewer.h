#pragma once

#include "api/ReportViewer.h"

#include <QLabel>

#include <optional>

#include <string>
#include <vector>

namespace qr::testing {

// A report viewer that records the calls made on it and can report an error as the real one does.
class RecordingViewer : public viewer::ReportViewer {
  public:
    explicit RecordingViewer(QWidget* parent) : widget_(new QLabel("viewer", parent)) {}

    QWidget* widget() override { return widget_; }
    void setReportSource(std::shared_ptr<runtime::Report> report) override;
    void activateView(int viewNumber) override {
        calls.push_back("activateView(" + std::to_string(viewNumber) + ")");
    }
    void setRefreshEnabled(bool enabled) override {
        calls.push_back(std::string("setRefreshEnabled(") + (enabled ? "true" : "false") + ")");
    }
    void viewReport() override;
    int viewCount() override {
        calls.push_back("viewCount");
        return views;
    }
    void closeView(int viewNumber) override {
        calls.push_back("closeView(" + std::to_string(viewNumber) + ")");
    }
    void setErrorHandler(ErrorHandler handler) override { handler_ = std::move(handler); }

    // Reports an error to the window as the viewer does when reading data fails.
    void fail(const Error& error) { handler_(error); }

    std::vector<std::string> calls;
    std::shared_ptr<runtime::Report> source;
    int views = 1;
    // Reported during the next viewReport().
    std::optional<Error> failOnView;
    // Reads the shown report's data during viewReport(), as the real viewer lays it out; its
    // errors reach the handler.
    std::function<void(runtime::Report& report)> readData;

  private:
    QLabel* widget_;
    ErrorHandler handler_;
};

} // namespace qr::testing
