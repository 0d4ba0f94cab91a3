#pragma once

#include "reportrt/ReportDocument.h"
#include "reportrt/definition/ReportFileReader.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace qr::viewer::testing {

// A report whose records stop coming at given counts until the test lets them on: a data source
// that is slow exactly where the test wants it.
class HeldReport : public reportrt::ReportDocument {
  public:
    HeldReport(const std::shared_ptr<const reportrt::ReportDefinition>& definition, const QString& folder,
               std::vector<qlonglong> stops)
        : ReportDocument(definition, *definition, folder), stops_(std::move(stops)) {}

    void layOutPages(const reportrt::PageSink& sink, const Progress& progress) override {
        ReportDocument::layOutPages(sink, [&](qlonglong records) {
            holdAt(records);
            return progress(records);
        });
    }

    bool held() {
        const std::lock_guard lock(mutex_);
        return held_;
    }
    void letOn() {
        const std::lock_guard lock(mutex_);
        held_ = false;
        ++next_;
        moved_.notify_all();
    }

  private:
    void holdAt(qlonglong records) {
        std::unique_lock lock(mutex_);
        if (next_ >= stops_.size() || records != stops_[next_])
            return;
        held_ = true;
        // Bounded: a layout on the window's thread would otherwise hold the test for good.
        moved_.wait_for(lock, std::chrono::seconds(20), [&] { return !held_; });
    }

    std::vector<qlonglong> stops_;
    std::size_t next_ = 0;
    bool held_ = false;
    std::mutex mutex_;
    std::condition_variable moved_;
};

// The report file at `file` as a HeldReport that stops at the given record counts.
inline std::shared_ptr<HeldReport> openHeldReport(const QString& file, const QString& folder,
                                                  std::vector<qlonglong> stops) {
    const auto definition = std::make_shared<const reportrt::ReportDefinition>(
        reportrt::readReportDefinition(reportrt::readReportFileText(file), file));
    return std::make_shared<HeldReport>(definition, folder, std::move(stops));
}

} // namespace qr::viewer::testing
