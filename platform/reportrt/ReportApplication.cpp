#include "reportrt/ReportApplication.h"

#include "reportrt/ReportDocument.h"
#include "reportrt/ReportFileReader.h"

#include <QFileInfo>

namespace qr::reportrt {

namespace {

constexpr int RuntimeVersion = 1;

class ReportApplication : public runtime::Application {
  public:
    std::shared_ptr<runtime::Report> openReport(const std::string& path) override {
        const QString file = QString::fromStdString(path);
        auto definition = std::make_shared<const ReportDefinition>(readReportFile(file));
        return std::make_shared<ReportDocument>(definition, *definition, QFileInfo(file).absolutePath());
    }

    int version() override { return RuntimeVersion; }
};

} // namespace

std::unique_ptr<runtime::Application> createReportApplication() {
    return std::make_unique<ReportApplication>();
}

} // namespace qr::reportrt
